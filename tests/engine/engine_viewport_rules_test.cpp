/*
 * Checks the functions that the engine viewport bases its decisions on: the time step of a tick,
 * pinch scrolling, pointer coordinates, the render size and the crop of a frame. Each test runs a
 * table of inputs and expected results through one function, with no window, event loop or engine.
 * Where a function may have no answer, the table expects std::nullopt or an empty rectangle.
 */
#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "engine/engine_viewport_rules.h"

namespace {

using std::chrono::microseconds;

// With no previous tick the 5 s elapsed are ignored and the step is 1/60 s. Otherwise it is the
// difference in seconds: 1'016'667 - 1'000'000 = 16'667 microseconds, or 0.016667. A previous tick
// at 0 is a real time, not a missing one, and gives 0.25.
TEST(EngineViewportRules, TheFirstStepIsASixtiethAndLaterOnesTheTimeSinceThePreviousTick) {
    const struct {
        std::optional<microseconds> previous;
        microseconds elapsed;
        double seconds;
    } cases[] = {
        {std::nullopt, microseconds(5'000'000), 1.0 / 60.0},
        {microseconds(1'000'000), microseconds(1'016'667), 0.016667},
        {microseconds(0), microseconds(250'000), 0.25},
        {microseconds(2'000'000), microseconds(2'000'000), 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(frameStepSeconds(c.previous, c.elapsed), c.seconds) << c.elapsed.count();
    }
}

// The scroll is (scale - 1) * factor: 0.8 with the default 30 gives -6, 1.25 with 40 gives 10. A
// scale of exactly 1 and a NaN give no scroll, which is not the same as a scroll of 0.
TEST(EngineViewportRules, APinchScrollsByItsScaleAwayFromOne) {
    const struct {
        double scale;
        double factor;
        std::optional<double> scroll;
    } cases[] = {
        {1.0, kPinchScrollFactor, std::nullopt},
        {1.5, kPinchScrollFactor, 15.0},
        {0.8, kPinchScrollFactor, -6.0},
        {2.0, kPinchScrollFactor, 30.0},
        {std::numeric_limits<double>::quiet_NaN(), kPinchScrollFactor, std::nullopt},
        {1.25, 40, 10.0},
        {1.0, 40, std::nullopt},
        {0.5, 40, -20.0},
    };
    for (const auto& c : cases) {
        const std::optional<double> scroll = pinchScroll(c.scale, c.factor);
        // Stops the test on a mismatch, because the check below dereferences the expected value
        // too.
        ASSERT_EQ(scroll.has_value(), c.scroll.has_value()) << c.scale;
        if (scroll) {
            EXPECT_NEAR(*scroll, *c.scroll, 1e-9) << c.scale;
        }
    }
    EXPECT_NEAR(*pinchScroll(1.5), 15.0, 1e-9);
}

// Device pixels are the local point times the ratio, (7.5, 3) * 2 = (15, 6); for logical pixels
// the ratio must have no effect.
TEST(EngineViewportRules, APointerSendsLogicalOrDevicePixels) {
    const struct {
        QPointF local;
        bool devicePixels;
        double ratio;
        QPointF sent;
    } cases[] = {
        {QPointF(100, 50), true, 1.5, QPointF(150, 75)},
        {QPointF(100, 50), false, 1.5, QPointF(100, 50)},
        {QPointF(7.5, 3), true, 2, QPointF(15, 6)},
        {QPointF(7.5, 3), true, 1, QPointF(7.5, 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(enginePointerPoint(c.local, c.devicePixels, c.ratio), c.sent) << c.ratio;
    }
}

TEST(EngineViewportRules, TheRenderSizeFollowsTheLayoutOnlyWhenReadyAndChanged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        bool ready;
        QSize sent;
        QSizeF logical;
        double ratio;
        std::optional<QSize> due;
    } cases[] = {
        {"ratio and rounding", true, QSize(0, 0), QSizeF(1280, 374.5), 1.5, QSize(1920, 562)},
        {"clamped both ways", true, QSize(0, 0), QSizeF(3000, 10), 1, QSize(2048, 64)},
        {"the same size again", true, QSize(640, 360), QSizeF(320, 180), 2, std::nullopt},
        {"not ready", false, QSize(0, 0), QSizeF(320, 180), 1, std::nullopt},
        {"no layout yet", true, QSize(0, 0), QSizeF(0, 180), 1, std::nullopt},
        {"not a number", true, QSize(0, 0), QSizeF(nan, 180), 1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(renderResizeDue(c.ready, c.sent, c.logical, c.ratio), c.due) << c.name;
    }
}

// The scale is the larger of the two view-to-image ratios. For 64x64 in 440x800 that is 800 / 64 =
// 12.5, so the source is 440 / 12.5 = 35.2 wide, and half of the remaining 28.8 puts x at 14.4.
TEST(EngineViewportRules, AFrameCoversTheViewWithItsAspectKeptAndTheOverflowCutEvenly) {
    const struct {
        const char* name;
        QSizeF image;
        QSizeF view;
        QRectF source;
    } cases[] = {
        {"the same size", QSizeF(320, 180), QSizeF(320, 180), QRectF(0, 0, 320, 180)},
        {"the same aspect, scaled", QSizeF(1920, 1080), QSizeF(640, 360), QRectF(0, 0, 1920, 1080)},
        {"booted at the window, shown in its left half", QSizeF(1280, 800), QSizeF(640, 800), QRectF(320, 0, 640, 800)},
        {"a wide frame in a square view", QSizeF(200, 100), QSizeF(50, 50), QRectF(50, 0, 100, 100)},
        {"a square frame in a wide view", QSizeF(400, 400), QSizeF(800, 400), QRectF(0, 100, 400, 200)},
        {"a small frame in a larger, taller view", QSizeF(64, 64), QSizeF(440, 800), QRectF(14.4, 0, 35.2, 64)},
        {"no view yet", QSizeF(320, 180), QSizeF(0, 0), QRectF()},
        {"no frame", QSizeF(0, 0), QSizeF(320, 180), QRectF()},
    };
    for (const auto& c : cases) {
        const QRectF source = coverSourceRect(c.image, c.view);
        // Compared with a tolerance, as values like 35.2 and 14.4 have no exact binary form.
        EXPECT_NEAR(source.x(), c.source.x(), 1e-9) << c.name;
        EXPECT_NEAR(source.y(), c.source.y(), 1e-9) << c.name;
        EXPECT_NEAR(source.width(), c.source.width(), 1e-9) << c.name;
        EXPECT_NEAR(source.height(), c.source.height(), 1e-9) << c.name;
    }
}

}  // namespace
