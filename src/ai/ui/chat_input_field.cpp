#include "ai/ui/chat_input_field.h"

#include <algorithm>

#include <QKeyEvent>
#include <QTextBlock>

namespace {

constexpr int kMaxLines = 4;
constexpr int kPad = 10;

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

void ChatInputField::fitLines() {
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && lines < kMaxLines; block = block.next()) {
        lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
    }
    lines = std::clamp(lines, 1, kMaxLines);
    setFixedHeight(fontMetrics().lineSpacing() * lines + 2 * kPad + 2 * frameWidth());
    setVerticalScrollBarPolicy(lines >= kMaxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
