#pragma once

#include <QColor>
#include <QString>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QWidget>

// A reply's text while it streams in, followed by the cursor in the amber accent; it cannot be selected. A text
// that goes on from the one shown is appended, so only its last paragraph is laid out again.
class StreamedText : public QWidget {
    Q_OBJECT

public:
    explicit StreamedText(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // What is drawn: the text and the cursor.
    QString shownText() const;
    void setInk(const QColor& ink);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOutAt(int width) const;
    void rebuild();

    // Laid out at the width last asked for.
    mutable QTextDocument m_document;
    QTextCharFormat m_textFormat;
    QString m_text;
    QColor m_ink = Qt::white;
};
