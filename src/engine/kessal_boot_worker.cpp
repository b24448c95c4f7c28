#include "engine/kessal_boot_worker.h"

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>
#include <QTimer>

#include "engine/kessal_engine.h"
#include "engine/kessal_workers.h"

namespace kessal_boot_worker {
namespace {

// The promise that the worker and the time-out race to settle; whichever comes first wins. The side that wins
// also ends the time-out timer, on the UI thread.
class Outcome {
public:
    Outcome() { m_promise.start(); }

    QFuture<int> future() { return m_promise.future(); }

    // UI thread, before the worker starts. Deleted on the UI thread once the outcome is settled.
    void setTimer(QTimer* timer) { m_timer = timer; }

    void settle(int status) {
        if (!m_settled.exchange(true)) {
            m_promise.addResult(status);
            m_promise.finish();
            dropTimer();
        }
    }

    void fail(std::exception_ptr error) {
        if (!m_settled.exchange(true)) {
            m_promise.setException(std::move(error));
            m_promise.finish();
            dropTimer();
        }
    }

private:
    // On the winning side's thread; the guard is followed only on the UI thread.
    void dropTimer() {
        // Without the application object its children, the timer among them, are gone already.
        QObject* const ui = QCoreApplication::instance();
        if (m_timer.isNull() || ui == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            ui, [timer = m_timer] { delete timer.data(); }, Qt::QueuedConnection);
    }

    QPromise<int> m_promise;
    std::atomic<bool> m_settled = false;
    QPointer<QTimer> m_timer;
};

void armTimeOut(const std::shared_ptr<Outcome>& outcome, int limitMs) {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [outcome] { outcome->settle(KessalEngine::kBootTimedOut); });
    outcome->setTimer(timer);
    timer->start(limitMs);
}

void workerMain(std::shared_ptr<const KessalLibrary> library, std::uint64_t handle, OnAbandon onAbandon, Work work,
                std::shared_ptr<Outcome> outcome) {
    std::shared_ptr<KessalEngine> engine;
    std::exception_ptr error;
    int status = 0;
    try {
        engine = KessalEngine::fromHandle(library, handle);
        status = work(*engine);
    } catch (...) {
        error = std::current_exception();
    }
    // Shut down while still inside, so that a waiter for the worker's leave finds the engine gone.
    if (kessal_workers::finishing(handle) && onAbandon == OnAbandon::ShutDown) {
        try {
            if (!engine) {
                engine = KessalEngine::fromHandle(library, handle);
            }
            engine->shutdown();
        } catch (...) {
            if (!error) {
                error = std::current_exception();
            }
        }
    }
    kessal_workers::leave(handle);
    if (error) {
        outcome->fail(std::move(error));
    } else {
        outcome->settle(status);
    }
}

}  // namespace

QFuture<int> run(std::shared_ptr<const KessalLibrary> library, std::uint64_t handle, int limitMs, OnAbandon onAbandon,
                 Work work) {
    if (!kessal_workers::enter(handle)) {
        return QtFuture::makeReadyFuture(int{KessalEngine::kBootTimedOut});
    }
    auto outcome = std::make_shared<Outcome>();
    QFuture<int> future = outcome->future();
    if (limitMs > kNoLimit) {
        armTimeOut(outcome, limitMs);
    }
    try {
        // Detached: a worker hung in the engine must not hold up the process at exit.
        std::thread(workerMain, std::move(library), handle, onAbandon, std::move(work), outcome).detach();
    } catch (...) {
        kessal_workers::leave(handle);
        outcome->fail(std::current_exception());
    }
    return future;
}

}  // namespace kessal_boot_worker
