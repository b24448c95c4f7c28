#pragma once

#include <chrono>
#include <functional>

#include <QSize>
#include <QString>
#include <QWidget>

#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route.h"
#include "widgets/app_route_observer.h"

// The application's window in small: a notice host (whose notices never time out; the last one's duration is kept)
// over a navigator whose first route is `home` (none when it is null), shown at the size. A fixture whose pages use its
// stores or engine holds them in a base declared before this one, so the pages go first.
class TestWindow {
public:
    TestWindow(QSize size, QWidget* home, const QString& homeRoute = {})
        : host(nullptr, nullptr,
               [this](std::chrono::milliseconds duration, auto) {
                   lastNoticeDuration = duration;
                   return std::function<void()>([] {});
               }),
          navigator(new AppNavigator(&observer)),
          home(home) {
        host.setChild(navigator);
        host.resize(size);
        if (home != nullptr) {
            navigator->push(RouteKind::Page, home, AppNavigator::Transition::None, homeRoute);
        }
        host.show();
    }

    // Pops every route above the first.
    void popToHome() {
        while (navigator->depth() > 1) {
            navigator->pop();
        }
    }
    // The content of the top route as a T, or the first T inside it; null when it is none.
    template <typename T>
    T* top() const {
        QWidget* content = navigator->top()->content();
        if (auto* direct = qobject_cast<T*>(content)) {
            return direct;
        }
        return content != nullptr ? content->findChild<T*>() : nullptr;
    }
    // The text of the notice on show; empty when none.
    QString notice() {
        const auto& current = host.controller().current();
        return current ? current->text : QString();
    }
    bool noticeIsError() {
        const auto& current = host.controller().current();
        return current && current->error;
    }

    // How long the last notice was to show.
    std::chrono::milliseconds lastNoticeDuration{0};
    AppRouteObserver observer;
    AppNoticeHost host;
    AppNavigator* navigator;
    QWidget* home;
};
