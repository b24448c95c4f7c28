#pragma once

#include <functional>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "support/test_window.h"
#include "support/wait_for_animations.h"

// The application's window in small for the chat's widgets, with a home page.
class ChatUiTest : public ::testing::Test, protected TestWindow {
protected:
    ChatUiTest() : TestWindow({800, 900}, new QLabel("home")) {}
    void TearDown() override {
        popToHome();
        settle();
    }

    // Lets queued continuations, deferred deletes and route animations run.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        waitForAnimations(*navigator);
    }
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }
};
