#pragma once

#include <QWidget>

// The shade behind the world's top bar: black at 55 % at the top edge, through 28 %, to clear at the bar's bottom,
// with a faint hairline there. It takes no pointer input; the bar's controls lie over it.
class TopChromeShade : public QWidget {
    Q_OBJECT

public:
    explicit TopChromeShade(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
