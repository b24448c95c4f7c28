/*
 * Drives the frame rate overlay with a fake engine library and checks its text and its polling
 * timer. The overlay sits in an engine scope, reads the rate through KessalGetFPS at each poll and
 * shows it as a whole number. Progress is measured by counting calls, lookups or timer ticks, not
 * by sleeping for a fixed time.
 */
#include "app/ui/fps_overlay.h"

#include <cmath>
#include <limits>
#include <memory>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/dev_tools_store.h"
#include "engine/fake_library.h"
#include "engine/kessal_engine.h"
#include "engine/ui/kessal_engine_scope.h"
#include "support/temp_save_folder.h"
#include "support/wait_until.h"

namespace {

// An overlay inside an engine scope whose engine reports the rate the test sets.
class FpsOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        devTools.setShowFpsOverlay(true);
        overlay = new FpsOverlay(devTools);
        scope = std::make_unique<KessalEngineScope>(KessalEngine::fromHandle(fake.library(), 7), overlay);
        scope->show();
    }

    // Sets the engine's rate and waits until the overlay has read it twice.
    void reportFps(double fps) {
        fake.setDouble("KessalGetFPS", fps);
        const int before = fake.callCount("KessalGetFPS");
        ASSERT_TRUE(support::waitUntil([&] { return fake.callCount("KessalGetFPS") >= before + 2; }));
    }

    bool ticking() const { return overlay->findChild<QTimer*>()->isActive(); }

    TempSaveFolder folder;
    DevToolsStore devTools;
    FakeLibrary fake;
    FpsOverlay* overlay = nullptr;
    // Declared last and so destroyed first, while the store and the fake library behind it still
    // exist.
    std::unique_ptr<KessalEngineScope> scope;
};

TEST_F(FpsOverlayTest, ShowsZeroUntilTheRateMovesByHalfAFrameAndIgnoresNonNumbers) {
    // The overlay starts at 0, and 0.4 is less than half a frame away.
    reportFps(0.4);
    EXPECT_EQ(overlay->text(), "0 FPS");

    struct Step {
        double reported;
        const char* shown;
    };
    // The steps build on each other. After 60.0, the values 59.8 and 60.2 are too close to count,
    // and the two that are not finite are ignored. 59.4 is 0.6 away and is taken, rounded to 59.
    const Step steps[] = {
        {60.0, "60 FPS"},
        {59.8, "60 FPS"},
        {60.2, "60 FPS"},
        {std::nan(""), "60 FPS"},
        {std::numeric_limits<double>::infinity(), "60 FPS"},
        {59.4, "59 FPS"},
        {59.0, "59 FPS"},
        {144.0, "144 FPS"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.reported);
        reportFps(step.reported);
        EXPECT_EQ(overlay->text(), step.shown);
    }
}

TEST_F(FpsOverlayTest, SwitchingOffHidesTheTextAtOnceAndStopsPollingAndOnAgainShowsTheLastRate) {
    reportFps(30.0);
    ASSERT_EQ(overlay->text(), "30 FPS");
    ASSERT_TRUE(ticking());

    devTools.setShowFpsOverlay(false);
    // Checked without waiting, so the switch has to act within the setter call. The empty size
    // hint keeps a hidden overlay from taking up room.
    EXPECT_EQ(overlay->text(), "");
    EXPECT_EQ(overlay->sizeHint(), QSize(0, 0));
    EXPECT_FALSE(ticking());

    fake.setDouble("KessalGetFPS", 30.3);
    const int before = fake.callCount("KessalGetFPS");
    devTools.setShowFpsOverlay(true);
    EXPECT_EQ(fake.callCount("KessalGetFPS"), before + 1);  // one poll at once
    // 30.3 is within half a frame of the 30 held from before the switch, so the last rate outlives
    // being off.
    EXPECT_EQ(overlay->text(), "30 FPS");
    EXPECT_TRUE(ticking());
}

TEST_F(FpsOverlayTest, PollsOnlyWhileShown) {
    scope->hide();
    EXPECT_FALSE(ticking());
    scope->show();
    EXPECT_TRUE(ticking());
}

TEST(FpsOverlayEdgeTest, WithoutAScopeOrWithAFailingEngineItKeepsItsLastValue) {
    TempSaveFolder folder;
    DevToolsStore devTools;
    devTools.setShowFpsOverlay(true);

    FpsOverlay alone(devTools);
    alone.show();
    ASSERT_TRUE(support::waitUntil([&] { return alone.findChild<QTimer*>()->isActive(); }));
    // With no engine there are no library calls to count, so the timer's own ticks show that polls
    // have passed.
    const QSignalSpy ticks(alone.findChild<QTimer*>(), &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 2; }, 10'000));
    EXPECT_EQ(alone.text(), "0 FPS");

    FakeLibrary fake;
    fake.setMissing("KessalGetFPS");
    auto* overlay = new FpsOverlay(devTools);
    KessalEngineScope scope(KessalEngine::fromHandle(fake.library(), 3), overlay);
    scope.show();
    // A missing function can be looked up but not called. The second lookup shows that polling
    // goes on after the first failure.
    ASSERT_TRUE(support::waitUntil([&] { return fake.lookupCount("KessalGetFPS") >= 2; }));
    EXPECT_EQ(overlay->text(), "0 FPS");
}

}  // namespace
