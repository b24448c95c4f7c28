/*
 * Runs a step on a repeating timer until it asks for no more waiting or throws, then finishes the
 * future its caller holds. The first step comes one interval after the start, not at once.
 */
#include "chat/timed_wait.h"

#include <exception>
#include <utility>

#include <QPromise>
#include <QTimer>

namespace {

class TimedWait : public QObject {
public:
    TimedWait(QObject* context, int stepMs, std::function<WaitStep()> step)
        : QObject(context), m_timer(this), m_step(std::move(step)) {
        m_promise.start();
        m_timer.setInterval(stepMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { runStep(); });
        m_timer.start();
    }

    QFuture<void> future() { return m_promise.future(); }

private:
    void runStep() {
        try {
            if (m_step() == WaitStep::keepWaiting) {
                return;
            }
        } catch (const ChatWaitError&) {
            m_promise.setException(std::current_exception());
        } catch (const std::exception& error) {
            // Other standard exceptions are wrapped, so the future carries a ChatWaitError for
            // them too.
            m_promise.setException(std::make_exception_ptr(ChatWaitError(error.what())));
        }
        m_timer.stop();
        m_promise.finish();
        // Deferred because this runs inside the timer's own signal, and the timer is a member.
        deleteLater();
    }

    QTimer m_timer;
    QPromise<void> m_promise;
    std::function<WaitStep()> m_step;
};

}  // namespace

QFuture<void> runTimedWait(QObject* context, int stepMs, std::function<WaitStep()> step) {
    // Owned by the context, whose end also ends the wait; otherwise it deletes itself when done.
    auto* wait = new TimedWait(context, stepMs, std::move(step));
    return wait->future();
}
