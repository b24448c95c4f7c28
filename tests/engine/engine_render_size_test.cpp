/*
 * Checks how a length times a pixel ratio becomes a render side: rounded, then held between 64 and
 * 2048, with NaN going to the minimum.
 */
#include "engine/engine_render_size.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    double width;
    double height;
    double ratio;
    QSizeF expected;
};

TEST(EngineRenderSizeTest, SidesRoundHalfAwayFromZeroThenClamp) {
    // 100.5 must give 101, where rounding half to even would give 100. 10 rises to 64 and 3000
    // drops to 2048, each side on its own.
    const std::vector<SizeCase> cases = {
        {1280, 720, 1.5, {1920, 1080}}, {10, 10, 1, {64, 64}},        {3000, 900, 1, {2048, 900}},
        {100.5, 50, 1, {101, 64}},      {100.49, 64.5, 1, {100, 65}}, {2047.5, 2048.4, 1, {2048, 2048}},
        {-500, 0, 1, {64, 64}},         {800, 600, 0, {64, 64}},      {1024, 768, 2, {2048, 1536}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " @ " << c.ratio);
        EXPECT_EQ(sceneGalleryPixelSize(c.width, c.height, c.ratio), c.expected);
    }
}

// NaN fails every comparison, so a plain clamp could let it through.
TEST(EngineRenderSizeTest, NonFiniteLengthsStayInRange) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(renderSide(nan, 1), kMinRenderSide);
    EXPECT_EQ(renderSide(800, nan), kMinRenderSide);
    EXPECT_EQ(renderSide(inf, 1), kMaxRenderSide);
    EXPECT_EQ(renderSide(-inf, 1), kMinRenderSide);
    EXPECT_EQ(renderSide(inf, 0), kMinRenderSide);  // inf × 0 is NaN
}

}  // namespace
