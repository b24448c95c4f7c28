#pragma once

#include <functional>
#include <source_location>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "chat/chat_background_runner.h"
#include "support/test_window.h"
#include "support/wait_for_animations.h"
#include "support/wait_until.h"

// The application's window in small for the chat's widgets, with a home page.
class ChatUiTest : public ::testing::Test, protected TestWindow {
protected:
    ChatUiTest() : TestWindow({800, 900}, new QLabel("home")) {}
    void TearDown() override {
        popToHome();
        settle();
        // The jobs a closed chat page left to its worker end before the next test moves the save folder.
        ChatBackgroundRunner::waitForLeftWorkers();
    }

    // Lets queued continuations, deferred deletes and route animations run.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        waitForAnimations(*navigator);
    }
    // Runs the event loop until the condition holds; the test fails at the caller's line when it never does.
    static bool waitFor(const std::function<bool()>& condition,
                        const std::source_location where = std::source_location::current()) {
        return support::waitUntil(condition, support::kWaitLimitMs, where);
    }
};
