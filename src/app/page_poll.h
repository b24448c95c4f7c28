#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QTimer>

#include "engine/edge_failure_log.h"

// The lifetime and poll of a page's controller without widgets: the boot queued on the event loop, a poll timer
// parented to the controller, a tick that polls only while the page is mounted (a failing one is logged once per
// kind of exception and skipped) and close().
class PagePoll {
public:
    struct Config {
        const char* edge;            // names a failing tick in the log
        int intervalMs;              // 0: no timer (tests call tick())
        std::function<void()> poll;  // one poll; may throw
        // Whether the page is still on screen; none: until close().
        std::function<bool()> shown = nullptr;
    };

    PagePoll(QObject* owner, Config config);
    PagePoll(const PagePoll&) = delete;
    PagePoll& operator=(const PagePoll&) = delete;

    // Runs `boot` on the owner's event loop.
    void queueBoot(std::function<void()> boot);
    // The timer ticks from now on while the page is mounted and the interval is not 0.
    void startTimer();
    void tick();
    // Runs `step` at `edge` (a boot's, an action's) as the tick runs the poll: a throw is logged and its text
    // returned; none when the step went through.
    std::optional<std::string> attempt(const char* edge, const std::function<void()>& step);
    // Stops the timer; the page is no longer mounted.
    void close();
    bool mounted() const { return m_open && (!m_config.shown || m_config.shown()); }
    bool timerRunning() const { return m_timer.isActive(); }
    // The log of the page's failures at its timer, event and engine edges; the tick logs in it.
    EdgeFailureLog& failures() { return m_failures; }

private:
    QObject* m_owner;
    Config m_config;
    QTimer m_timer;
    EdgeFailureLog m_failures;
    bool m_open = true;
};
