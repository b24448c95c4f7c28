#include "engine/kessal_boot_worker.h"

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QPromise>
#include <QTimer>

#include "engine/kessal_engine.h"
#include "engine/kessal_workers.h"

namespace kessal_boot_worker {
namespace {

// The promise that the worker and the time-out race to settle; whichever comes first wins.
class Outcome {
public:
    Outcome() { m_promise.start(); }

    QFuture<int> future() { return m_promise.future(); }

    void settle(int status) {
        if (!m_settled.exchange(true)) {
            m_promise.addResult(status);
            m_promise.finish();
        }
    }

    void fail(std::exception_ptr error) {
        if (!m_settled.exchange(true)) {
            m_promise.setException(std::move(error));
            m_promise.finish();
        }
    }

private:
    QPromise<int> m_promise;
    std::atomic<bool> m_settled = false;
};

void armTimeOut(const std::shared_ptr<Outcome>& outcome, int limitMs) {
    QObject* const context = QCoreApplication::instance();
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [outcome] { outcome->settle(KessalEngine::kBootTimedOut); });
    // The timer goes once the outcome is settled, by either side.
    outcome->future().then(context, [timer](const QFuture<int>&) { timer->deleteLater(); });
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
    if (kessal_workers::leave(handle) && onAbandon == OnAbandon::ShutDown) {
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
