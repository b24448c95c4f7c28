/*
 * Checks when the gate puts the onboarding screen over the world page, using a real navigator and
 * looking at its depth and top route. The gate remembers across calls that it has shown the
 * screen, so that state is reset around each test and between table cases.
 */
#include "onboarding/ui/onboarding_gate.h"

#include "onboarding/setup_fixture.h"
#include "onboarding/ui/lite_brain_onboarding_screen.h"
#include "widgets/app_navigator.h"

namespace {

class OnboardingGateTest : public SetupFixture {
protected:
    void SetUp() override {
        SetupFixture::SetUp();
        // The shown state outlives a test, so it is cleared before and after.
        OnboardingGate::resetForTesting();
        navigator.resize(800, 600);
        navigator.push(RouteKind::Page, world, AppNavigator::Transition::None);
    }
    void TearDown() override {
        OnboardingGate::resetForTesting();
        SetupFixture::TearDown();
    }

    AppNavigator navigator;
    QWidget* world = new QWidget;
};

TEST_F(OnboardingGateTest, AcceptedUserWithAReadyModelIsNeverShownTheScreen) {
    preinstall();
    storeAccepted(OnboardingStore::instance(), true);
    // Asked twice, because not showing the screen must not count as having shown it.
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(OnboardingGate::maybeShow(world, engine).isFinished());
    }
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_FALSE(OnboardingGate::shownThisRun()) << "the next call tests again";
}

TEST_F(OnboardingGateTest, UserLackingTheDisclaimerOrTheModelSeesTheScreenOncePerRun) {
    struct Case {
        const char* name;
        bool accepted;
        bool modelReady;
    };
    const Case cases[] = {
        {"disclaimer not accepted", false, true},
        {"model not ready", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder caseFolder;
        OnboardingGate::resetForTesting();
        if (c.modelReady) {
            preinstall();
        } else {
            standin::reset();
        }
        // The gate is handed no store, so the flags go into the shared instance.
        storeAccepted(OnboardingStore::instance(), c.accepted);

        QFuture<void> first = OnboardingGate::maybeShow(world, engine);
        ASSERT_EQ(navigator.depth(), 2);
        EXPECT_EQ(navigator.top()->kind(), RouteKind::FullscreenDialog);
        EXPECT_NE(qobject_cast<LiteBrainOnboardingScreen*>(navigator.top()->content()), nullptr);
        EXPECT_FALSE(first.isFinished()) << "the gate waits for the screen";

        EXPECT_TRUE(OnboardingGate::maybeShow(world, engine).isFinished());
        EXPECT_EQ(navigator.depth(), 2) << "a second call pushes nothing";

        // Closing the screen finishes the first future at once, without running the event loop.
        navigator.pop();
        EXPECT_TRUE(first.isFinished());
        EXPECT_TRUE(OnboardingGate::maybeShow(world, engine).isFinished());
        EXPECT_EQ(navigator.depth(), 1) << "nor a call after the screen closed";
    }
}

}  // namespace
