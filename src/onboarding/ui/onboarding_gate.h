#pragma once

#include <memory>

#include <QFuture>

class KessalEngine;
class QWidget;

// Decides once the world is up whether the first-run setup screen has to cover it: it does when the AI risk
// disclaimer was never accepted or the small default model is not ready. The screen is shown at most once per
// run; a user who has both is never shown it, and is checked again on every call.
class OnboardingGate {
public:
    OnboardingGate() = delete;

    // Pushes LiteBrainOnboardingScreen with the engine as a full-screen dialog on the context's navigator.
    // Completes at once, or when the screen is popped.
    static QFuture<void> maybeShow(const QWidget* context, std::shared_ptr<KessalEngine> engine);

    static bool shownThisRun();
    // Forgets that the screen was shown in this run.
    static void resetForTesting();
};
