#pragma once

#include <QTabBar>

// The chat home's tab bar: each tab's icon above its label, the selected tab underlined in cyan.
class ChatHomeTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit ChatHomeTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};
