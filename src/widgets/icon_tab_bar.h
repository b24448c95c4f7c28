#pragma once

#include <QTabBar>

// A tab bar that draws each tab's icon above its label and underlines the selected tab in cyan.
class IconTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit IconTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};
