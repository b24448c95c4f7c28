/*
 * Keeps a text field as tall as its wrapped lines, within a range, and turns Enter into a signal.
 * Changes of text, style, font, size or range all end in fitLines(), which sets the height. The
 * field does not clear itself on submit.
 */
#include "ai/ui/chat_input_field.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QTextBlock>

namespace {

constexpr int kPad = 8;

}  // namespace

ChatInputField::ChatInputField(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(kPad);
    connect(this, &QPlainTextEdit::textChanged, this, &ChatInputField::fitLines);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &ChatInputField::fitLines);
    fitLines();
}

void ChatInputField::setLineRange(int minLines, int maxLines) {
    // Keeps the range valid for std::clamp in fitLines(): (3, 2) becomes 3 to 3, and (0, 0)
    // becomes 1 to 1.
    m_minLines = std::max(1, minLines);
    m_maxLines = std::max(m_minLines, maxLines);
    fitLines();
}

void ChatInputField::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        emit submitted();
        return;
    }
    if (enter) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool ChatInputField::event(QEvent* event) {
    // The base class applies the new style or font first, so that fitLines() measures with it.
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::FontChange) {
        fitLines();
    }
    return handled;
}

void ChatInputField::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // A new width can wrap the text differently. Setting the same fixed height again changes
    // nothing, so this does not loop.
    fitLines();
}

void ChatInputField::fitLines() {
    int lines = 0;
    // Counts wrapped lines, not just blocks, and stops at the maximum, so long text costs no more
    // than a few steps.
    for (QTextBlock block = document()->begin(); block.isValid() && lines < m_maxLines; block = block.next()) {
        lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
    }
    lines = std::clamp(lines, m_minLines, m_maxLines);
    // What the style puts around the viewport (a style sheet's border and padding are not in frameWidth()).
    const int chrome = std::max(2 * frameWidth(), height() - viewport()->height());
    // With a line spacing of 16, two lines and a chrome of 2, the height is 32 + 16 + 2 = 50.
    setFixedHeight(fontMetrics().lineSpacing() * lines + 2 * kPad + chrome);
    setVerticalScrollBarPolicy(lines >= m_maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
