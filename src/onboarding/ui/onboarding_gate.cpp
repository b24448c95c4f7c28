/*
 * Keeps one flag for the whole process, which maybeShow checks before it pushes the setup screen
 * and sets once the screen is due.
 */
#include "onboarding/ui/onboarding_gate.h"

#include <QVariant>

#include "onboarding/lite_brain_check.h"
#include "onboarding/onboarding_store.h"
#include "onboarding/ui/lite_brain_onboarding_screen.h"
#include "widgets/app_navigator.h"

namespace {

bool g_shownThisRun = false;

}  // namespace

QFuture<void> OnboardingGate::maybeShow(const QWidget* context, std::shared_ptr<KessalEngine> engine) {
    // The flag is tested first, so once it is set a call completes at once without checking the
    // setup again.
    if (g_shownThisRun || liteBrainSetupDone(OnboardingStore::instance(), engineCatalogReader(engine))) {
        return QtFuture::makeReadyFuture();
    }
    g_shownThisRun = true;
    AppNavigator* navigator = AppNavigator::of(context);
    if (navigator == nullptr) {
        return QtFuture::makeReadyFuture();
    }
    // The continuation drops the popped route's result, leaving callers a future without a value.
    return navigator
        ->push(RouteKind::FullscreenDialog, new LiteBrainOnboardingScreen(std::move(engine)),
               AppNavigator::Transition::Default, "lite_brain_onboarding")
        .then([](const QVariant&) {});
}

bool OnboardingGate::shownThisRun() {
    return g_shownThisRun;
}

void OnboardingGate::resetForTesting() {
    g_shownThisRun = false;
}
