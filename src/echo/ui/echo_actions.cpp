#include "echo/ui/echo_actions.h"

#include <exception>

#include <QPointer>
#include <QtDebug>

#include "echo/echo_codex_store.h"
#include "echo/echo_party_rules.h"
#include "echo/ui/echo_assign_sheet.h"
#include "echo/ui/echo_codex_page.h"
#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "widgets/app_navigator.h"
#include "widgets/widget_mounted.h"

QFuture<void> openEchoCodexPage(QWidget* context, std::shared_ptr<KessalEngine> engine, std::function<void()> onChanged,
                                EchoPoll poll) {
    AppNavigator* navigator = AppNavigator::of(context);
    if (navigator == nullptr || !engine) {
        return QtFuture::makeReadyFuture();
    }
    try {
        EchoCodexStore::instance().mergeFromEngineJSON(engine->echoCodexJSON());
    } catch (const std::exception& error) {
        // The page's first refresh tries again.
        qWarning() << "echo codex merge:" << error.what();
    }
    auto* page = new EchoCodexPage(std::move(poll), std::move(onChanged));
    return navigator
        ->push(RouteKind::Page, new KessalEngineScope(std::move(engine), page), AppNavigator::Transition::Default,
               "echo_codex")
        .then([](const QVariant&) {});
}

QFuture<void> openEchoAssignPanel(QWidget* context, std::shared_ptr<KessalEngine> engine, std::function<void()> onDone,
                                  EchoPoll poll) {
    if (echoPendingAssignShown(poll)) {
        const EchoTrait trait = *poll.pendingTrait;
        return showEchoAssignSheet(context, std::move(engine), trait, true, std::move(onDone), std::move(poll));
    }
    if (!widgetMounted(context)) {
        return QtFuture::makeReadyFuture();
    }
    return openEchoCodexPage(context, std::move(engine), std::move(onDone), std::move(poll));
}
