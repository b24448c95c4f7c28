/*
 * Keeps a text field's height in step with its laid-out lines and filters what is pasted into it.
 * Text changes, block count changes, resizes and style or font changes all lead to fitLines(),
 * which does nothing until setLineRange() has set a range.
 */
#include "widgets/plain_text_field.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QMimeData>
#include <QTextBlock>

namespace {

constexpr int kPad = 8;

}  // namespace

PlainTextField::PlainTextField(QWidget* parent) : PlainTextField(QString(), parent) {}

PlainTextField::PlainTextField(const QString& text, QWidget* parent) : QPlainTextEdit(text, parent) {
    connect(this, &QPlainTextEdit::textChanged, this, &PlainTextField::fitLines);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &PlainTextField::fitLines);
}

void PlainTextField::setLineRange(int minLines, int maxLines) {
    // Both ends are at least 1 and the upper is never below the lower: (0, 0) becomes 1 to 1 and
    // (4, 2) becomes 4 to 4. A maximum of 0 therefore only means that no range was set.
    m_minLines = std::max(1, minLines);
    m_maxLines = std::max(m_minLines, maxLines);
    document()->setDocumentMargin(kPad);
    fitLines();
}

bool PlainTextField::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText() && !source->text().isEmpty();
}

void PlainTextField::insertFromMimeData(const QMimeData* source) {
    if (!canInsertFromMimeData(source)) {
        return;
    }
    const QString text = source->text();
    if (m_maxChars > 0) {
        // characterCount() includes the final paragraph separator, hence the 1, and the selection
        // is left out because the paste replaces it. With a limit of 10, 8 characters and 3 of
        // them selected, 5 are kept: a paste of 5 goes in, one of 6 is refused and reports 11.
        const qsizetype kept = document()->characterCount() - 1 - textCursor().selectedText().size();
        if (kept + text.size() > m_maxChars) {
            emit pasteRefused(kept + text.size());
            return;
        }
    }
    insertPlainText(text);
    ensureCursorVisible();
}

bool PlainTextField::event(QEvent* event) {
    // The base class goes first, so that fitLines() measures with the new font and style.
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::FontChange) {
        fitLines();
    }
    return handled;
}

void PlainTextField::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fitLines();
}

void PlainTextField::fitLines() {
    if (m_maxLines == 0) {
        return;
    }
    int lines = 0;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    // Counting wrapped lines stops at the maximum, so a long text is not laid out to its end here.
    for (QTextBlock block = document()->begin(); block.isValid() && lines < m_maxLines; block = block.next()) {
        // Lays the block out first: after a paste of several lines the new blocks still wait for theirs.
        layout->blockBoundingRect(block);
        lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
    }
    lines = std::clamp(lines, m_minLines, m_maxLines);
    // What the style puts around the viewport (a style sheet's border and padding are not in frameWidth()).
    const int chrome = std::max(2 * frameWidth(), height() - viewport()->height());
    setFixedHeight(fontMetrics().lineSpacing() * lines + 2 * kPad + chrome);
    setVerticalScrollBarPolicy(lines >= m_maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

#include "moc_plain_text_field.cpp"
