/*
 * Pins the arithmetic of the space kept free at the top of the screen and the rule for which
 * resource parts show.
 */
#include "multiverse/world_top_chrome_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(WorldTopChromeRules, OverlaysStartUnderTheBarAndUnderTheSpinRowWhenItShows) {
    EXPECT_EQ(topChromeReserveHeight(0), 52);
    EXPECT_EQ(topChromeReserveHeight(24), 76);
    // The overlay starts 6 below the reserved height, and 32 lower again with the spin row: 24 +
    // 52 + 6 + 32 gives 114.
    EXPECT_EQ(topChromeOverlayTop(0, false), 58);
    EXPECT_EQ(topChromeOverlayTop(0, true), 90);
    EXPECT_EQ(topChromeOverlayTop(24, true), 114);
}

TEST(WorldTopChromeRules, TheChipsShowOnlyWhileResourcesShowAndTheUserUnfoldedThem) {
    EXPECT_EQ(topChromeResourceParts(false, false), (TopChromeResourceParts{false, false}));
    // Being unfolded counts for nothing while resources are hidden, so both parts stay off.
    EXPECT_EQ(topChromeResourceParts(false, true), (TopChromeResourceParts{false, false}));
    EXPECT_EQ(topChromeResourceParts(true, false), (TopChromeResourceParts{true, false}));
    EXPECT_EQ(topChromeResourceParts(true, true), (TopChromeResourceParts{true, true}));
}

}  // namespace
