#include "engine/kessal_boot_worker.h"

#include <exception>
#include <stdexcept>
#include <thread>
#include <utility>

#include <QPointer>
#include <QPromise>
#include <QTimer>

#include "engine/kessal_engine.h"
#include "engine/kessal_ui_handoff.h"
#include "engine/kessal_workers.h"

namespace kessal_boot_worker {
namespace {

// The promise the callers' future belongs to, on the UI thread: the worker's posted result and the time-out race
// to settle it there, and whichever comes first wins. It goes once settled, its timer with it, so a later result
// finds it gone and is dropped.
class Outcome : public QObject {
public:
    explicit Outcome(QObject* home) : QObject(home) { m_promise.start(); }

    QFuture<int> future() { return m_promise.future(); }

    void armTimeOut(int limitMs) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] { settle(KessalEngine::kBootTimedOut); });
        timer->start(limitMs);
    }

    void settle(int status) {
        if (!m_settled) {
            m_promise.addResult(status);
            end();
        }
    }

    void fail(std::exception_ptr error) {
        if (!m_settled) {
            m_promise.setException(std::move(error));
            end();
        }
    }

private:
    void end() {
        m_settled = true;
        m_promise.finish();
        deleteLater();
    }

    QPromise<int> m_promise;
    bool m_settled = false;
};

void workerMain(std::shared_ptr<const KessalLibrary> library, std::uint64_t handle, OnAbandon onAbandon, Work work,
                QPointer<Outcome> outcome) {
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
    // The outcome is only followed on the UI thread, after the waiters for the leave were told.
    kessal_ui_handoff::post([outcome = std::move(outcome), status, error = std::move(error)] {
        if (outcome.isNull()) {
            return;
        }
        if (error) {
            outcome->fail(error);
        } else {
            outcome->settle(status);
        }
    });
}

}  // namespace

QFuture<int> run(std::shared_ptr<const KessalLibrary> library, std::uint64_t handle, int limitMs, OnAbandon onAbandon,
                 Work work) {
    QObject* const home = kessal_ui_handoff::home();
    if (home == nullptr) {
        return QtFuture::makeExceptionalFuture<int>(
            std::make_exception_ptr(std::logic_error("engine workers need the application object")));
    }
    if (!kessal_workers::enter(handle)) {
        return QtFuture::makeReadyFuture(int{KessalEngine::kBootTimedOut});
    }
    auto* outcome = new Outcome(home);
    QFuture<int> future = outcome->future();
    if (limitMs > kNoLimit) {
        outcome->armTimeOut(limitMs);
    }
    try {
        // Detached: a worker hung in the engine must not hold up the process at exit.
        std::thread(workerMain, std::move(library), handle, onAbandon, std::move(work), QPointer<Outcome>(outcome))
            .detach();
    } catch (...) {
        kessal_workers::leave(handle);
        outcome->fail(std::current_exception());
    }
    return future;
}

}  // namespace kessal_boot_worker
