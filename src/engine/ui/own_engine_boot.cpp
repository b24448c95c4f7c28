/*
 * Boots a view's own engine across two waits: first for the world's GPU release, then for the boot
 * that start() begins. Both continuations come back through whenFinished, queued on the UI thread,
 * and ask widgetMounted before anything else, so a closed view gets no callback. The three
 * callbacks sit in one shared OwnEngineBoot that each wait keeps alive. A refused release reports
 * kBootTimedOut without calling start().
 */
#include "engine/ui/own_engine_boot.h"

#include <exception>
#include <memory>

#include <QDebug>
#include <QPointer>
#include <QWidget>

#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "engine/when_finished.h"
#include "widgets/widget_mounted.h"

namespace {

void startBoot(QWidget* view, const std::shared_ptr<OwnEngineBoot>& boot) {
    QFuture<int> booting;
    try {
        booting = boot->start();
    } catch (const std::exception& error) {
        boot->failed(QString::fromStdString(error.what()));
        return;
    }
    whenFinished(booting, view, [view = QPointer<QWidget>(view), boot](QFuture<int> done) {
        // A view already closed does nothing more; its engine goes when it does.
        if (!widgetMounted(view)) {
            return;
        }
        // result() rethrows what the boot threw, so a failure while running reaches failed() just
        // as one from start() does; an exception out of finished() lands there too.
        try {
            boot->finished(done.result());
        } catch (const std::exception& error) {
            boot->failed(QString::fromStdString(error.what()));
        }
    });
}

}  // namespace

void bootOwnEngineAfterGpuRelease(QWidget* view, const char* who, OwnEngineBoot boot) {
    auto shared = std::make_shared<OwnEngineBoot>(std::move(boot));
    whenFinished(KessalEngineScope::releasePrimaryViewportGpu(), view,
                 [view = QPointer<QWidget>(view), who, shared](QFuture<KessalGpuRelease> release) {
                     if (!widgetMounted(view)) {
                         return;
                     }
                     try {
                         if (release.result() == KessalGpuRelease::refused) {
                             shared->finished(KessalEngine::kBootTimedOut);
                             return;
                         }
                     } catch (const std::exception& error) {
                         qWarning().noquote() << who << "the world's GPU release failed:" << error.what();
                     }
                     startBoot(view, shared);
                 });
}
