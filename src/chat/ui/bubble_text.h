#pragma once

#include <QColor>
#include <QString>
#include <QTextDocument>
#include <QWidget>

class QLabel;

// A finished bubble's text: plain, wrapped at word boundaries, selectable and copied as a selectable label's, read
// by a screen reader as a label's text. Until the user presses on it or focuses it, it is painted from one document
// laid out once per width (a selectable label lays its text out several times a measure and a resize); then a
// selectable label, laid out the same, takes over and selects, copies and takes the keys. Asked for a menu (a right
// press, the menu key, Shift+F10), it offers the label's own, or where the label has none for plain text (Qt 6.4
// offers it only on a link) the same menu: Copy and Select All.
class BubbleText : public QWidget {
    Q_OBJECT

public:
    explicit BubbleText(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setInk(const QColor& ink);
    // The selectable label once the user has reached for the text, else null.
    QLabel* label() const { return m_label; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Makes the selectable label over the text, once.
    QLabel* takeOver();
    // Hands a mouse event that reached this widget (the press that made the label, and the moves and release of
    // that press) on to the label.
    void forward(QMouseEvent* event);
    void send(QEvent& copy);
    // Hands a menu request on to the label, and opens the copy menu when nothing took it.
    void askForMenu(const QContextMenuEvent& request);
    void openCopyMenu(const QPoint& globalAt);
    void copySelection();
    void selectAll();
    void layOutAt(int width) const;

    // Laid out at the width last asked for.
    mutable QTextDocument m_document;
    // Whether the document holds the text.
    mutable bool m_filled = true;
    QString m_text;
    QColor m_ink = Qt::white;
    QLabel* m_label = nullptr;
    bool m_forwarding = false;
};
