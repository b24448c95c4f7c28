#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include "chat_bench_window.h"

// Times every event the UI thread handles at the top level (not the events sent from inside another's handling).
class StallTimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth > 0) {
            return QApplication::notify(receiver, event);
        }
        QElapsedTimer timer;
        timer.start();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        m_longestMs = std::max(m_longestMs, timer.elapsed());
        return handled;
    }

    // The longest event handled since the last call.
    qint64 takeLongestMs() { return std::exchange(m_longestMs, 0); }

private:
    int m_depth = 0;
    qint64 m_longestMs = 0;
};

inline StallTimingApplication* stallTiming() {
    return static_cast<StallTimingApplication*>(QCoreApplication::instance());
}

// Runs the event loop until the condition holds; the longest event it handled.
inline qint64 longestEventUntil(const std::function<bool()>& condition) {
    stallTiming()->takeLongestMs();
    if (!waitUntil(condition)) {
        std::fprintf(stderr, "the page did not take what was sent\n");
        std::exit(1);
    }
    return stallTiming()->takeLongestMs();
}

// Runs the event loop for a while; the longest event it handled.
inline qint64 longestEventFor(int ms) {
    stallTiming()->takeLongestMs();
    runFor(ms);
    return stallTiming()->takeLongestMs();
}
