#pragma once

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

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

    static StallTimingApplication* instance() {
        return static_cast<StallTimingApplication*>(QCoreApplication::instance());
    }

private:
    int m_depth = 0;
    qint64 m_longestMs = 0;
};
