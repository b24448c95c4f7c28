#include "engine/ui/frame_ticker.h"

#include <utility>

#include <QPointer>

FrameTicker::FrameTicker(QObject* parent) : QObject(parent), m_timer(this) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kFrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FrameTicker::fire);
}

void FrameTicker::start() {
    m_clock.start();
    m_timer.start();
}

void FrameTicker::stop() {
    m_timer.stop();
}

std::chrono::microseconds FrameTicker::elapsed() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(m_clock.nsecsElapsed()));
}

void FrameTicker::afterFrame(std::function<void()> work) {
    m_afterFrame.push_back(std::move(work));
}

void FrameTicker::fire() {
    const QPointer<FrameTicker> alive(this);
    emit frame(elapsed());
    if (!alive) {
        return;
    }
    // Taken before running, so work scheduled by this work goes to the next frame.
    std::vector<std::function<void()>> due = std::exchange(m_afterFrame, {});
    for (auto& work : due) {
        if (!alive) {
            return;  // the owner went away inside the frame; its work goes with it
        }
        work();
    }
}

#include "moc_frame_ticker.cpp"
