#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "app/audio_store.h"
#include "app/dev_tools_store.h"
#include "app/fake_sound_player.h"
#include "engine/kessal_engine.h"
#include "onboarding/onboarding_store.h"
#include "support/find_button.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/test_window.h"
#include "support/wait_for_animations.h"

// The stores and the engine the sheets use, declared before the window so that the pages go first.
struct WorldSheetsState {
    WorldSheetsState() : audio(QString(), players.factory()) {}

    TempSaveFolder folder;
    FakeSoundPlayers players;
    AudioStore audio;
    std::shared_ptr<KessalEngine> engine;
};

// The application's window in small for the world's sheets and panels, with a home page, over a temporary save
// folder, an audio store on fake players, the developer and onboarding stores reset, and a stand-in world engine
// with its multiverse loaded.
class WorldSheetsTest : public ::testing::Test, protected WorldSheetsState, protected TestWindow {
protected:
    static constexpr int kWaitMs = 10'000;

    WorldSheetsTest() : TestWindow({800, 900}, new QLabel("home")) {}

    void SetUp() override {
        standin::reset();
        audio.load();
        DevToolsStore::instance().setShowFpsOverlay(false);
        OnboardingStore::instance().setHatchIntroSeen(true);
        engine = KessalEngine::create();
        ASSERT_EQ(engine->init(64, 48, 1.0), 0);
        ASSERT_EQ(engine->loadMultiverse(), 0);
    }
    void TearDown() override {
        popToHome();
        settle();
        engine->destroy();
    }

    // The child of the top route with the object name.
    template <typename T>
    T* topChild(const QString& name) const {
        return navigator->top()->content()->findChild<T*>(name);
    }
    // Clicks the button of the top route (a dialog) that carries the label.
    void chooseInDialog(const QString& label) {
        QAbstractButton* button = support::findButton(*navigator->top()->content(), label);
        if (button == nullptr) {
            ADD_FAILURE() << "no dialog button " << label.toStdString();
            return;
        }
        button->click();
        settle();
    }
    // Lets queued continuations, deferred deletes and route animations run.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        waitForAnimations(*navigator);
    }
    // Waits for the condition, with the event loop running.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }
};
