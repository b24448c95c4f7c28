#pragma once

#include <QLabel>

// One line of plain text cut at the right with an ellipsis where it does not fit. text() keeps the whole text;
// the label can shrink to the ellipsis alone.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as drawn at the label's current width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
};
