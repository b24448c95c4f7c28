#pragma once

#include <functional>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route.h"
#include "widgets/app_route_observer.h"

// The application's window in small for the scene screens, over a reset stand-in engine and a temporary save
// folder: a notice host (whose notices never time out) over a navigator with a home page.
class SceneUiTest : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 15000;

    SceneUiTest() : host(nullptr, nullptr, [](auto, auto) { return std::function<void()>([] {}); }) {
        standin::reset();
        navigator = new AppNavigator(&observer);
        host.setChild(navigator);
        host.resize(1200, 720);
        home = new QLabel("home");
        navigator->push(RouteKind::Page, home, AppNavigator::Transition::None, "home");
        host.show();
    }

    void TearDown() override {
        while (navigator->depth() > 1) {
            navigator->pop();
        }
        runPostedWork();
        EXPECT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kWaitMs))
            << "an engine was left running";
    }

    // Lets deletions and the work they post run.
    static void runPostedWork() {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QString notice() {
        const auto& current = host.controller().current();
        return current ? current->message : QString();
    }

    template <typename T>
    T* topContent() const {
        QWidget* content = navigator->top()->content();
        if (auto* direct = qobject_cast<T*>(content)) {
            return direct;
        }
        return content->findChild<T*>();
    }

    TempSaveFolder folder;
    AppRouteObserver observer;
    AppNoticeHost host;
    AppNavigator* navigator;
    QWidget* home;
};
