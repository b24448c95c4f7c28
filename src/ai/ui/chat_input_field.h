#pragma once

#include <QPlainTextEdit>

// The message field: Enter submits, Shift+Enter adds a line; it grows from one to four lines (or the range it is
// given).
class ChatInputField : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ChatInputField(QWidget* parent = nullptr);

    void setLineRange(int minLines, int maxLines);

signals:
    void submitted();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitLines();

    int m_minLines = 1;
    int m_maxLines = 4;
};
