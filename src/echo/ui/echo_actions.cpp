/*
 * Connects the engine, the codex store and the widgets for the echo actions. The magnet action
 * runs in two stages: the engine call and the recording happen at once, then the effect plays and
 * its end triggers the notice and the caller's callback. The other two actions open a page or a
 * sheet and hand the callback on to it. The context widget can die while the effect runs, so the
 * magnet action holds it through a QPointer and tests it before use.
 */
#include "echo/ui/echo_actions.h"

#include <exception>
#include <optional>

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QPromise>
#include <QWidget>

#include "base/kessal_json.h"
#include "base/when_finished.h"
#include "echo/echo_absorb_result.h"
#include "echo/echo_codex_store.h"
#include "echo/echo_party_rules.h"
#include "echo/ui/echo_assign_sheet.h"
#include "echo/ui/echo_codex_page.h"
#include "echo/ui/echo_magnet_feedback.h"
#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/widget_mounted.h"

namespace {

// The caller's callback, last; what it throws stops here (it may run from the event loop).
void runDone(const std::function<void()>& onDone) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (!onDone) {
        return;
    }
    try {
        onDone();
    } catch (const std::exception& error) {
        qWarning().noquote() << "echo action: the caller's completion failed:" << error.what();
    }
}

// The engine's magnet call and the store's update: the absorbed result, or none after a failure (its error
// notice shown while the context is mounted).
std::optional<EchoAbsorbResult> absorbAndRecord(KessalEngine& engine, const QPointer<QWidget>& context) {
    const EchoAbsorbResult result = EchoAbsorbResult::fromJson(engine.echoTryMagnet());
    if (!result.absorbed()) {
        if (result.error && widgetMounted(context)) {
            showAppNotice(context, AppNotice{.text = QString::fromStdString(*result.error), .error = true});
        }
        return std::nullopt;
    }
    EchoCodexStore& store = EchoCodexStore::instance();
    // Relies on absorbed() being true only when a trait is set; echoTryMagnetAbsorb() dereferences
    // it too.
    store.recordAbsorb(*result.trait, result.count);
    // Saving comes before the merge so that a throwing merge does not cost the capture. The
    // exception then leaves the caller without a result: no effect or notice follows, but onDone
    // still runs.
    store.save();
    // Saved with the store's next save.
    store.mergeFromEngineJSON(engine.echoCodexJSON());
    return result;
}

}  // namespace

QFuture<void> echoTryMagnetAbsorb(std::shared_ptr<KessalEngine> engine, QWidget* context,
                                  std::function<void()> onDone) {
    const QPointer<QWidget> guard(context);
    std::optional<EchoAbsorbResult> absorbed;
    try {
        absorbed = absorbAndRecord(*engine, guard);
    } catch (const std::exception& error) {
        qWarning().noquote() << "echoTryMagnetAbsorb:" << error.what();
    }
    // Also taken when the capture succeeded but the context is gone: the record stays, and just
    // the effect and notice are dropped.
    if (!absorbed || !widgetMounted(guard)) {
        runDone(onDone);
        return QtFuture::makeReadyFuture();
    }

    // QPromise can be moved but not copied; the shared pointer lets the callback own it and stay
    // copyable.
    auto finished = std::make_shared<QPromise<void>>();
    finished->start();
    const QString notice = QString::fromStdString(echoAbsorbNotice(*absorbed->trait, absorbed->firstUnlock));
    // The application is the receiver, not the context, because onDone has to run even if that
    // widget is destroyed during the effect.
    whenFinished(showEchoMagnetAbsorbFX(context, *absorbed->trait, absorbed->firstUnlock), QCoreApplication::instance(),
                 [guard, notice, onDone = std::move(onDone), finished](QFuture<void>) {
                     if (widgetMounted(guard)) {
                         showAppNotice(guard, notice);
                     }
                     // runDone() holds back the callback's standard exceptions, so finish() below
                     // is still reached.
                     runDone(onDone);
                     finished->finish();
                 });
    return finished->future();
}

QFuture<void> openEchoCodexPage(QWidget* context, std::shared_ptr<KessalEngine> engine, std::function<void()> onChanged,
                                EchoPoll poll) {
    AppNavigator* navigator = AppNavigator::of(context);
    // On this early way out onChanged is not called.
    if (navigator == nullptr || !engine) {
        return QtFuture::makeReadyFuture();
    }
    try {
        EchoCodexStore::instance().mergeFromEngineJSON(engine->echoCodexJSON());
    } catch (const std::exception& error) {
        // The page's first refresh tries again.
        qWarning().noquote() << "echo codex merge:" << error.what();
    }
    auto* page = new EchoCodexPage(std::move(poll), std::move(onChanged));
    // The continuation drops the value the page is popped with, turning the result into a
    // QFuture<void>.
    return navigator
        ->push(RouteKind::Page, new KessalEngineScope(std::move(engine), page), AppNavigator::Transition::Default,
               "echo_codex")
        .then([](const QVariant&) {});
}

QFuture<void> openEchoAssignPanel(QWidget* context, std::shared_ptr<KessalEngine> engine, std::function<void()> onDone,
                                  EchoPoll poll) {
    if (echoPendingAssignShown(poll)) {
        // Copied before the call: the poll is moved in the same argument list, whose evaluation
        // order is unspecified.
        const EchoTrait trait = *poll.pendingTrait;
        return showEchoAssignSheet(context, std::move(engine), trait, true, std::move(onDone), std::move(poll));
    }
    if (!widgetMounted(context)) {
        return QtFuture::makeReadyFuture();
    }
    return openEchoCodexPage(context, std::move(engine), std::move(onDone), std::move(poll));
}
