#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// A per-frame ticker: about sixty times a second it reports the time since it started, then runs the work that was
// scheduled for the end of that frame. Work scheduled while the after-frame work runs waits for the next frame.
// Destroying the ticker drops the work that has not run. UI thread only.
class FrameTicker : public QObject {
    Q_OBJECT

public:
    static constexpr int kFrameIntervalMs = 16;

    explicit FrameTicker(QObject* parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    // Time since start().
    std::chrono::microseconds elapsed() const;

    // Runs the work once, after the next frame's callbacks.
    void afterFrame(std::function<void()> work);

signals:
    void frame(std::chrono::microseconds elapsed);

private:
    void fire();

    QTimer m_timer;
    QElapsedTimer m_clock;
    std::vector<std::function<void()>> m_afterFrame;
};
