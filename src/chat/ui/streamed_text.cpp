/*
 * Keeps a growing text and a trailing cursor mark in one QTextDocument and paints it. setText
 * either inserts the new tail before the mark or, when the text no longer starts with the old one,
 * has rebuild refill the document. Measuring and painting both go through layOutAt, because they
 * share the document's single text width.
 */
#include "chat/ui/streamed_text.h"

#include <cmath>

#include <QEvent>
#include <QPaintEvent>
#include <QTextCursor>

#include "chat/ui/chat_theme.h"
#include "chat/ui/wrapped_document.h"

namespace {

const QString kStreamCursor = QStringLiteral(" ▍");

}  // namespace

StreamedText::StreamedText(QWidget* parent) : QWidget(parent) {
    wrapped_document::setUp(m_document, font());
    setContextMenuPolicy(Qt::NoContextMenu);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
}

void StreamedText::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    if (!text.startsWith(m_text)) {
        m_text = text;
        rebuild();
    } else {
        // The new part goes in before the cursor, which stays the last fragment.
        QTextCursor at(&m_document);
        // characterCount() includes the closing paragraph separator, hence the 1. For "Hi" the
        // document holds 2 + 2 + 1 = 5 characters, and 5 - 1 - 2 = 2 is the position right after
        // "Hi". This holds only while the mark stays last.
        at.setPosition(m_document.characterCount() - 1 - static_cast<int>(kStreamCursor.size()));
        at.insertText(text.mid(m_text.size()), m_textFormat);
        m_text = text;
    }
    updateGeometry();
    update();
}

void StreamedText::rebuild() {
    QTextCursor at(&m_document);
    at.select(QTextCursor::Document);
    at.removeSelectedText();
    // The text format sets no colour, so this text takes the ink given at paint time and setInk
    // needs only a repaint. The mark carries its own colour.
    at.insertText(m_text, m_textFormat);
    QTextCharFormat cursor;
    cursor.setForeground(QColor::fromRgba(AppColors::kChatAmberAccent));
    cursor.setFontWeight(QFont::Light);
    at.insertText(kStreamCursor, cursor);
}

QString StreamedText::shownText() const {
    return m_document.toPlainText();
}

void StreamedText::setInk(const QColor& ink) {
    if (ink != m_ink) {
        m_ink = ink;
        update();
    }
}

void StreamedText::layOutAt(int width) const {
    // Setting the width lays the document out again, so an unchanged width is skipped.
    if (m_document.textWidth() != width) {
        m_document.setTextWidth(width);
    }
}

int StreamedText::heightForWidth(int width) const {
    layOutAt(width);
    // Rounded up so that a fractional height does not cut off the last line.
    return static_cast<int>(std::ceil(m_document.size().height()));
}

QSize StreamedText::sizeHint() const {
    const int width = 400;
    return {width, heightForWidth(width)};
}

void StreamedText::paintEvent(QPaintEvent* event) {
    // A layout may have last measured another width, so the document is brought back to the real
    // one before drawing.
    layOutAt(width());
    wrapped_document::paint(*this, m_document, m_ink, event->rect());
}

void StreamedText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_document.setDefaultFont(font());
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

#include "moc_streamed_text.cpp"
