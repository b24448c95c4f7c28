#pragma once

#include "widgets/plain_text_field.h"

// The message field: Enter submits, Shift+Enter adds a line; it grows from one to four lines (or the range it is
// given).
class ChatInputField : public PlainTextField {
    Q_OBJECT

public:
    explicit ChatInputField(QWidget* parent = nullptr);

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
