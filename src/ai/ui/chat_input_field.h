#pragma once

#include <QPlainTextEdit>

// The message field: Enter submits, Shift+Enter adds a line; it grows from one to four lines.
class ChatInputField : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ChatInputField(QWidget* parent = nullptr);

signals:
    void submitted();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitLines();
};
