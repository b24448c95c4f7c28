/*
 * Builds a 480 by 640 window whose page holds one button in a column, and keeps pointers to both
 * for tests.
 */
#pragma once

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "support/test_window.h"

// The application's window in small, whose one page holds a button.
class EchoUiWindow : public TestWindow {
public:
    EchoUiWindow() : EchoUiWindow(new QPushButton("Under the effect")) {}

    QWidget* page = home;
    QPushButton* button;

private:
    // The base is built before the members, so pageWith() receives the parameter, not the unset
    // member.
    explicit EchoUiWindow(QPushButton* button) : TestWindow({480, 640}, pageWith(button)), button(button) {}

    static QWidget* pageWith(QPushButton* button) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addWidget(button);
        return page;
    }
};
