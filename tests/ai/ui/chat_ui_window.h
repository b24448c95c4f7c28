#pragma once

#include <functional>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "support/wait_for_animations.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route_observer.h"

// The application's window in small for the chat's widgets: a notice host over a navigator with a home page.
class ChatUiTest : public ::testing::Test {
protected:
    ChatUiTest() : host(nullptr, nullptr, [](auto, auto) { return std::function<void()>([] {}); }) {
        navigator = new AppNavigator(&observer);
        host.setChild(navigator);
        host.resize(800, 900);
        home = new QLabel("home");
        navigator->push(RouteKind::Page, home, AppNavigator::Transition::None);
        host.show();
    }
    void TearDown() override {
        while (navigator->depth() > 1) {
            navigator->pop();
        }
        settle();
    }

    // The first widget of the type inside the top route.
    template <typename T>
    T* top() const {
        QWidget* content = navigator->top()->content();
        if (auto* direct = qobject_cast<T*>(content)) {
            return direct;
        }
        return content != nullptr ? content->findChild<T*>() : nullptr;
    }
    // Lets queued continuations, deferred deletes and route animations run.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        waitForAnimations(*navigator);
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
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

    AppRouteObserver observer;
    AppNoticeHost host;
    AppNavigator* navigator;
    QLabel* home;
};
