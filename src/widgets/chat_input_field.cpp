/*
 * Turns Enter without Shift into submitted() and leaves the text in place for the receiver.
 */
#include "widgets/chat_input_field.h"

#include <QKeyEvent>

ChatInputField::ChatInputField(QWidget* parent) : PlainTextField(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineRange(1, 4);
}

void ChatInputField::keyPressEvent(QKeyEvent* event) {
    // Key_Return is the main key, Key_Enter the one on the keypad.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        emit submitted();
        return;
    }
    if (enter) {
        // Like typing, this replaces a selection.
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

#include "moc_chat_input_field.cpp"
