#pragma once

#include <functional>
#include <memory>

#include <QTimer>

// What drives the hatch training dialog's reveal: a tick every HatchTrainingReveal::kIntervalMs from start() until
// stop(). The dialog owns one; tests hand it one they step themselves.
class HatchRevealTimer {
public:
    virtual ~HatchRevealTimer() = default;
    virtual void start(int intervalMs, std::function<void()> tick) = 0;
    virtual void stop() = 0;
};

// The timer of the running application.
class QtHatchRevealTimer final : public HatchRevealTimer {
public:
    void start(int intervalMs, std::function<void()> tick) override {
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, std::move(tick));
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};
