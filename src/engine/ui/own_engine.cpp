/*
 * Runs a view's own engine from creation to shutdown as chains of futures. boot() waits for
 * earlier engines to hand back the GPU, then for the primary viewport to release it, and only then
 * starts the boot; close() waits for workers to leave the engine, releases its GPU and destroys
 * it. The handback token links the two: it is held from close() until the shutdown ends, and
 * boot() waits on it.
 */
#include "engine/ui/own_engine.h"

#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QWidget>

#include "base/when_finished.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_gpu_handback.h"
#include "engine/kessal_workers.h"
#include "engine/ui/kessal_engine_scope.h"

namespace {

// Whether a step after a wait may still touch the view.
bool stillMounted(const QPointer<QWidget>& view, const OwnEngineBoot& boot) {
    // The QPointer is tested first, so mounted() is not called for a deleted view; a boot without
    // that callback counts as mounted.
    return view && (!boot.mounted || boot.mounted());
}

void startBoot(QWidget* view, const std::shared_ptr<OwnEngineBoot>& boot) {
    QFuture<int> booting;
    // An exception from start() itself reaches failed() before this function returns; one stored
    // in the future arrives later, through result() below.
    try {
        booting = boot->start();
    } catch (const std::exception& error) {
        boot->failed(QString::fromStdString(error.what()));
        return;
    }
    whenFinished(booting, view, [view = QPointer<QWidget>(view), boot](QFuture<int> done) {
        // A view already closed does nothing more; its engine goes when it does.
        if (!stillMounted(view, *boot)) {
            return;
        }
        try {
            boot->finished(done.result());
        } catch (const std::exception& error) {
            boot->failed(QString::fromStdString(error.what()));
        }
    });
}

}  // namespace

// Goes straight to the start, without the two GPU waits of OwnEngine::boot(). The callbacks move
// into a shared object because they are needed after this call returns.
void bootRunningEngine(QWidget* view, OwnEngineBoot boot) {
    startBoot(view, std::make_shared<OwnEngineBoot>(std::move(boot)));
}

OwnEngine::~OwnEngine() {
    close();
}

void OwnEngine::create() {
    std::shared_ptr<KessalEngine> engine = KessalEngine::create();
    // Done on the local pointer, so if this throws, m_engine is left as it was.
    engine->bindJoltLibForNativeBoot();
    m_engine = std::move(engine);
}

void OwnEngine::boot(QWidget* view, OwnEngineBoot boot) const {
    auto shared = std::make_shared<OwnEngineBoot>(std::move(boot));
    // The engines of views closed just before still hold the GPU until they are released.
    whenFinished(
        kessal_gpu_handback::whenDone(), view, [view = QPointer<QWidget>(view), who = m_who, shared](QFuture<void>) {
            if (!stillMounted(view, *shared)) {
                return;
            }
            // Asked for only after the handbacks are done, and the view is checked again after
            // this wait, as it may have closed meanwhile.
            whenFinished(KessalEngineScope::releasePrimaryViewportGpu(), view,
                         [view, who, shared](QFuture<KessalGpuRelease> release) {
                             if (!stillMounted(view, *shared)) {
                                 return;
                             }
                             try {
                                 if (release.result() == KessalGpuRelease::refused) {
                                     // A refusal ends the boot without calling start(); the view
                                     // gets the timed-out code through finished(), as a boot
                                     // result.
                                     shared->finished(KessalEngine::kBootTimedOut);
                                     return;
                                 }
                             } catch (const std::exception& error) {
                                 // A release that throws is only logged, and the boot still goes
                                 // ahead.
                                 qWarning().noquote() << who << "the world's GPU release failed:" << error.what();
                             }
                             startBoot(view, shared);
                         });
        });
}

void OwnEngine::close() {
    // Emptying the member first makes a repeated call, such as the destructor's after an explicit
    // close(), return just below.
    const std::shared_ptr<KessalEngine> engine = std::exchange(m_engine, nullptr);
    if (!engine || engine->handle() == 0) {
        return;
    }
    // Ends once the engine is destroyed (or when a step is dropped with the application).
    kessal_gpu_handback::Token handback = kessal_gpu_handback::begin();
    // The application is the context here, not a view, so the shutdown can go on after the view is
    // gone. The captured pointer keeps the engine alive until then.
    whenFinished(kessal_workers::whenLeft(engine->handle()), QCoreApplication::instance(),
                 [engine, who = m_who, handback = std::move(handback)](QFuture<void>) mutable {
                     // The handle is read again after the wait; zero means there is nothing left
                     // to release.
                     if (engine->handle() == 0) {
                         handback.reset();
                         return;
                     }
                     whenFinished(
                         engine->releaseGpu(), QCoreApplication::instance(),
                         [engine, who, handback = std::move(handback)](QFuture<KessalGpuRelease> done) mutable {
                             try {
                                 // Rethrows an exception stored by the release, in which case
                                 // destroy() is skipped and the error logged.
                                 done.waitForFinished();
                                 if (engine->handle() != 0) {
                                     engine->destroy();
                                 }
                             } catch (const std::exception& error) {
                                 qWarning().noquote() << who << "the engine could not be shut down:" << error.what();
                             }
                             // Reached after success and after a caught error alike, so a failed
                             // shutdown does not keep later boots waiting.
                             handback.reset();
                         });
                 });
}
