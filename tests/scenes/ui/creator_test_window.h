#pragma once

#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "app/audio_store.h"
#include "app/fake_sound_player.h"
#include "scenes/ui/hatch_reveal_timer.h"
#include "support/temp_save_folder.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_route_observer.h"

// The application's window in small over a temporary save folder: a notice host (its notices never time out) over a
// navigator with one base page, and an audio store that plays on fake players.
class CreatorTestWindow {
public:
    static constexpr int kWaitMs = 15000;

    CreatorTestWindow()
        : audio(folder.documents(), players.factory()),
          host(nullptr, nullptr, [](auto, auto) { return std::function<void()>([] {}); }) {
        audio.load();
        navigator = new AppNavigator(&observer);
        host.setChild(navigator);
        host.resize(800, 600);
        base = new QWidget;
        navigator->push(RouteKind::Page, base, AppNavigator::Transition::None, QStringLiteral("base"));
        host.show();
    }

    QString notice() {
        const auto& current = host.controller().current();
        return current ? current->message : QString();
    }
    // The content of the top route as a T (or the T inside it); null when it is none.
    template <typename T>
    T* top() const {
        QWidget* content = navigator->top()->content();
        auto* found = qobject_cast<T*>(content);
        return found != nullptr ? found : content->findChild<T*>();
    }
    // Lets deletions and queued continuations run.
    static void settle() {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    TempSaveFolder folder;
    FakeSoundPlayers players;
    AudioStore audio;
    AppRouteObserver observer;
    AppNoticeHost host;
    AppNavigator* navigator;
    QWidget* base;
};

// A reveal timer on a clock the test moves: advanceTo(ms) runs every tick due up to that time.
class SteppedRevealTimer final : public HatchRevealTimer {
public:
    struct Clock {
        int nowMs = 0;
        int intervalMs = 0;
        int nextMs = 0;
        bool running = false;
        std::function<void()> tick;

        void advanceTo(int ms) {
            while (running && nextMs <= ms) {
                nowMs = nextMs;
                nextMs += intervalMs;
                tick();
            }
            nowMs = ms;
        }
    };

    explicit SteppedRevealTimer(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {}
    void start(int intervalMs, std::function<void()> tick) override {
        m_clock->intervalMs = intervalMs;
        m_clock->nextMs = m_clock->nowMs + intervalMs;
        m_clock->tick = std::move(tick);
        m_clock->running = true;
    }
    void stop() override { m_clock->running = false; }

private:
    std::shared_ptr<Clock> m_clock;
};
