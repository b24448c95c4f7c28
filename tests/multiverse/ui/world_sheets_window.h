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
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/wait_for_animations.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route_observer.h"

// The application's window in small for the world's sheets and panels: a notice host (whose notices never time
// out) over a navigator with a home page, a temporary save folder, an audio store on fake players, the developer
// and onboarding stores reset, and a stand-in world engine with its multiverse loaded.
class WorldSheetsTest : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 10'000;

    WorldSheetsTest()
        : audio(QString(), players.factory()),
          host(nullptr, nullptr, [](auto, auto) { return std::function<void()>([] {}); }) {
        navigator = new AppNavigator(&observer);
        host.setChild(navigator);
        host.resize(800, 900);
        home = new QLabel("home");
        navigator->push(RouteKind::Page, home, AppNavigator::Transition::None);
        host.show();
    }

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
        while (navigator->depth() > 1) {
            navigator->pop();
        }
        settle();
        engine->destroy();
    }

    // The content of the top route, or the first widget of the type inside it.
    template <typename T>
    T* top() const {
        QWidget* content = navigator->top()->content();
        if (auto* direct = qobject_cast<T*>(content)) {
            return direct;
        }
        return content != nullptr ? content->findChild<T*>() : nullptr;
    }
    // The child of the top route with the object name.
    template <typename T>
    T* topChild(const QString& name) const {
        return navigator->top()->content()->findChild<T*>(name);
    }
    // Clicks the button of the top route (a dialog) that carries the label.
    void chooseInDialog(const QString& label) {
        for (QAbstractButton* button : navigator->top()->content()->findChildren<QAbstractButton*>()) {
            if (button->text() == label) {
                button->click();
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no dialog button " << label.toStdString();
    }
    // The text of the notice on show; empty when none.
    QString notice() {
        const auto& current = host.controller().current();
        return current ? current->message : QString();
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

    TempSaveFolder folder;
    FakeSoundPlayers players;
    AudioStore audio;
    std::shared_ptr<KessalEngine> engine;
    AppRouteObserver observer;
    AppNoticeHost host;
    AppNavigator* navigator;
    QLabel* home;
};
