#pragma once

#include <QPlainTextEdit>

// A multi-line plain text field that only ever inserts text. Every paste (the paste keys, the context menu, the
// middle button, a drop) comes here with the clipboard's mime data, which is read first: data without text, as an
// empty clipboard gives, inserts nothing (Qt 6.4 crashes when it is handed such data).
// Given a line range, the field's height follows its text from the first to the last line of the range, and it
// scrolls beyond; without one it keeps the height it is given.
class PlainTextField : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit PlainTextField(QWidget* parent = nullptr);
    explicit PlainTextField(const QString& text, QWidget* parent = nullptr);

    void setLineRange(int minLines, int maxLines);
    // A paste or drop that would make the text longer than `maxChars` UTF-16 units inserts nothing and reports
    // pasteRefused; 0 (the default) takes any length.
    void setMaxLength(qsizetype maxChars) { m_maxChars = maxChars; }

signals:
    // The length the field's text would have had with the refused paste.
    void pasteRefused(qsizetype length);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitLines();

    int m_minLines = 0;
    int m_maxLines = 0;
    qsizetype m_maxChars = 0;
};
