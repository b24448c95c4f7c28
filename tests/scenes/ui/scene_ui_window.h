#pragma once

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/test_window.h"

// The temporary save folder, declared before the window so that the pages go first.
struct SceneUiFolder {
    TempSaveFolder folder;
};

// The application's window in small for the scene screens, over a reset stand-in engine and a temporary save
// folder, with a home page.
class SceneUiTest : public ::testing::Test, protected SceneUiFolder, protected TestWindow {
protected:
    static constexpr int kWaitMs = 15000;

    SceneUiTest() : TestWindow({1200, 720}, new QLabel("home"), "home") { standin::reset(); }

    void TearDown() override {
        popToHome();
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
};
