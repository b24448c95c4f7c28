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
#include "support/test_window.h"

// The stores the creator's pages use, declared before the window so that the pages go first: a temporary save
// folder and an audio store that plays on fake players.
struct CreatorTestStores {
    CreatorTestStores() : audio(folder.documents(), players.factory()) { audio.load(); }

    TempSaveFolder folder;
    FakeSoundPlayers players;
    AudioStore audio;
};

// The application's window in small over the creator's stores, with one base page (`home`).
class CreatorTestWindow : public CreatorTestStores, public TestWindow {
public:
    static constexpr int kWaitMs = 15000;

    CreatorTestWindow() : TestWindow({800, 600}, new QWidget, QStringLiteral("base")) {}

    // Lets deletions and queued continuations run.
    static void settle() {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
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
