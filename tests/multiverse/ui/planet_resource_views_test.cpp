// The resource views as widgets: where the collect bar sits and what it shows.

#include <gtest/gtest.h>

#include "multiverse/ui/planet_resource_collect_bar.h"

namespace {

TEST(PlanetResourceCollectBar, ItSitsALittleAboveTheMiddleAtMost340WideAnd28FromEachSide) {
    struct Case {
        QSize area;
        int width;
    };
    // The width is the area less 28 on both sides, capped at 340 and held at 0 or above: 396 − 56
    // lands exactly on the cap, 300 − 56 gives 244, and 40 − 56 would be negative, so it becomes
    // 0.
    const Case cases[] = {{{1280, 800}, 340}, {{396, 800}, 340}, {{300, 600}, 244}, {{40, 600}, 0}};
    PlanetResourceCollectBar bar;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.area.width() << "x" << c.area.height());
        const QRect placed = bar.geometryIn(c.area);
        EXPECT_EQ(placed.width(), c.width);
        EXPECT_EQ(placed.left(), (c.area.width() - c.width) / 2);
        const double centre = placed.top() + placed.height() / 2.0;
        EXPECT_NEAR(centre, c.area.height() / 2.0 * 0.88, 1.0) << "12 % of the half height above the middle";
    }
}

TEST(PlanetResourceCollectBar, ItShowsTheBiomesResourceAndItsProgressInRange) {
    PlanetResourceCollectBar bar;
    // A value above 1 is clamped, so 1.7 reads back as 1.0; biome 12 has no resource name of its
    // own and gets the plain word "Resource".
    bar.setState(1, 1.7);
    EXPECT_EQ(bar.text(), "Collecting Ember ash…");
    EXPECT_DOUBLE_EQ(bar.value(), 1.0);
    bar.setState(12, 0.25);
    EXPECT_EQ(bar.text(), "Collecting Resource…");
    EXPECT_DOUBLE_EQ(bar.value(), 0.25);
}

}  // namespace
