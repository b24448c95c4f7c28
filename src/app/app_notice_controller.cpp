/*
 * Holds at most one notice and dismisses it when its time is up. show() replaces the notice and
 * its timer, and changed() tells listeners to read the state again. The timer source can be passed
 * in; m_cancelTimer stops whichever timer is running.
 */
#include "app/app_notice_controller.h"

#include <QPointer>
#include <QTimer>

namespace {

// A one-shot QTimer parented to the controller; cancelling deletes it.
AppNoticeController::TimerStart qtTimerStart(QObject* owner) {
    return [owner](std::chrono::milliseconds duration, std::function<void()> fire) {
        // Becomes null if the owner deletes the timer first, so a late cancel does nothing.
        QPointer<QTimer> timer = new QTimer(owner);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, owner, std::move(fire));
        timer->start(duration);
        return std::function<void()>([timer] {
            if (timer) {
                timer->stop();
                // Cancelling can happen inside this timer's own timeout, through dismiss(), so the
                // timer must not be deleted on the spot.
                timer->deleteLater();
            }
        });
    };
}

}  // namespace

AppNoticeController::AppNoticeController(TimerStart startTimer, QObject* parent)
    : QObject(parent), m_startTimer(startTimer ? std::move(startTimer) : qtTimerStart(this)) {}

AppNoticeController::~AppNoticeController() {
    // A passed-in timer source may outlive the controller, and its callback holds `this`.
    cancelTimer();
}

void AppNoticeController::show(AppNotice notice) {
    // Otherwise the old notice's timer would dismiss the new one early.
    cancelTimer();
    ++m_serial;
    const std::chrono::milliseconds duration = notice.duration;
    m_current = std::move(notice);
    emit changed();
    m_cancelTimer = m_startTimer(duration, [this] { dismiss(); });
}

void AppNoticeController::dismiss() {
    cancelTimer();
    if (m_current) {
        m_current.reset();
        emit changed();
    }
}

void AppNoticeController::runAction() {
    if (!m_current || !m_current->hasAction()) {
        return;
    }
    // The action may show a new notice; only the notice whose button was pressed is dismissed.
    const std::function<void()> action = m_current->action;
    // If the serial is 4 and the action shows another notice, it becomes 5 and that notice stays.
    const quint64 shown = m_serial;
    action();
    if (m_serial == shown) {
        dismiss();
    }
}

void AppNoticeController::cancelTimer() {
    if (m_cancelTimer) {
        // Emptied before the call, so a nested cancelTimer() finds nothing and each cancel runs
        // once.
        std::function<void()> cancel = std::move(m_cancelTimer);
        m_cancelTimer = nullptr;
        cancel();
    }
}

#include "moc_app_notice_controller.cpp"
