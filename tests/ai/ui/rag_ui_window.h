#pragma once

#include <functional>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "support/temp_save_folder.h"
#include "support/wait_for_animations.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route_observer.h"

// The text of the sheet's label with the object name.
inline QString sheetLabel(const QWidget& sheet, const char* name) {
    return sheet.findChild<QLabel*>(name)->text();
}

// The application's window in small for the chat's sheets: a notice host (whose notices never time out) over a
// navigator with one page, and a temporary save folder.
class RagUiTest : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 10'000;

    RagUiTest() : host(nullptr, nullptr, [](auto, auto) { return std::function<void()>([] {}); }) {
        navigator = new AppNavigator(&observer);
        host.setChild(navigator);
        host.resize(480, 720);
        page = new QLabel("chat");
        navigator->push(RouteKind::Page, page, AppNavigator::Transition::None);
        host.show();
    }
    void TearDown() override {
        while (navigator->depth() > 1) {
            navigator->pop();
        }
        settle();
    }

    // The content of the top route, or the first widget of the type inside it; null when none.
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
        return current ? current->message : QString();
    }
    bool noticeIsError() {
        const auto& current = host.controller().current();
        return current && current->error;
    }
    // Lets queued continuations, deferred deletes and route animations run.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        waitForAnimations(*navigator);
    }
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

    TempSaveFolder folder;
    AppRouteObserver observer;
    AppNoticeHost host;
    AppNavigator* navigator;
    QLabel* page;
};
