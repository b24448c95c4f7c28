/*
 * Pins the pop-in's scale and opacity over its time from 0 to 1, at known points and by sampling
 * the shape of the scale curve.
 */
#include "persona/emoji_pop_in_curve.h"

#include <algorithm>

#include <optional>

#include <gtest/gtest.h>

namespace emoji_pop_in_curve_test {

TEST(EmojiPopInCurve, KnownPointsOfTheScaleAndOpacity) {
    struct Case {
        double t;
        // Empty where only the opacity is checked.
        std::optional<double> scale;
        double opacity;
    };
    // The opacity is full from 0.2 to 0.8 and half way at 0.1 and 0.9. The scale overshoots to
    // 1.25 at half time and ends at 1.
    const Case cases[] = {
        {0.0, 0.0, 0.0},          {0.1, std::nullopt, 0.5}, {0.2, std::nullopt, 1.0}, {0.5, 1.25, 1.0},
        {0.8, std::nullopt, 1.0}, {0.9, std::nullopt, 0.5}, {1.0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        if (c.scale) {
            EXPECT_NEAR(emoji_pop_in::scaleAt(c.t), *c.scale, 1e-9);
        }
        EXPECT_NEAR(emoji_pop_in::opacityAt(c.t), c.opacity, 1e-9);
    }
    // Times outside 0 to 1 are held at the nearer end.
    EXPECT_DOUBLE_EQ(emoji_pop_in::scaleAt(-1), 0.0);
    EXPECT_DOUBLE_EQ(emoji_pop_in::scaleAt(2), 1.0);
}

TEST(EmojiPopInCurve, GrowsFastAndSteadilyThenSwingsAroundItsSize) {
    double previous = 0;
    for (int i = 1; i <= 50; ++i) {
        const double scale = emoji_pop_in::scaleAt(i / 100.0);
        EXPECT_GT(scale, previous) << i;
        previous = scale;
    }
    // Steady growth to 1.25 at 0.5 would give exactly 0.625 here.
    EXPECT_GT(emoji_pop_in::scaleAt(0.25), 0.625) << "ease-out: past half way at half the time";
    // Starts above the 1.25 peak, so the first sample replaces it.
    double lowest = 2;
    for (int i = 50; i <= 100; ++i) {
        lowest = std::min(lowest, emoji_pop_in::scaleAt(i / 100.0));
    }
    EXPECT_LT(lowest, 1.0) << "the elastic settle dips below full size";
    EXPECT_GT(lowest, 0.9);
}

}  // namespace emoji_pop_in_curve_test
