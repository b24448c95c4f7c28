#pragma once

#include <functional>

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route_observer.h"

// The application's window in small: a notice host (whose notices never time out) over a navigator whose one
// page holds a button.
class EchoUiWindow {
public:
    EchoUiWindow() : host(nullptr, nullptr, [](auto, auto) { return std::function<void()>([] {}); }) {
        navigator = new AppNavigator(&observer);
        host.setChild(navigator);
        host.resize(480, 640);
        page = new QWidget;
        auto* column = new QVBoxLayout(page);
        button = new QPushButton("Under the effect");
        column->addWidget(button);
        navigator->push(RouteKind::Page, page, AppNavigator::Transition::None);
        host.show();
    }

    // The text of the notice on show; empty when none.
    QString notice() {
        const auto& current = host.controller().current();
        return current ? current->message : QString();
    }
    bool noticeIsError() {
        const auto& current = host.controller().current();
        return current && current->error;
    }

    AppRouteObserver observer;
    AppNoticeHost host;
    AppNavigator* navigator;
    QWidget* page;
    QPushButton* button;
};
