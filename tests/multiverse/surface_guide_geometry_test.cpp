/*
 * Checks how a guide arrow is chosen and where it is drawn. resolveGuideArrowSpec picks one of two
 * targets, or none, together with its colour; guideGeometry turns a target's fractions of the view
 * into pixels for the anchor, the goal, the badge on a ring round the anchor and the arrow's
 * angle. Both are fed tables of rows built with guideAt, without a widget or an engine. Angles
 * count clockwise from straight up, and y grows downward.
 */
#include "multiverse/surface_guide_geometry.h"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "multiverse/world_palette.h"

namespace {

// The braces fill SurfaceGuideTarget by position, so a change to its field order must be followed
// here: bearing is second in the struct but fifth among the parameters.
SurfaceGuideTarget guideAt(double anchorX, double anchorY, double targetX, double targetY, double bearing = 0,
                           bool active = true) {
    return {active, bearing, anchorX, anchorY, targetX, targetY};
}

void expectGuidePoint(QPointF actual, QPointF expected, const char* what) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

TEST(SurfaceGuideGeometry, TheInstanceTargetWinsInAPatchSceneAndAnUnusableTargetIsNotDrawn) {
    // NaN compares false with every number, so a bare test for values below 0 would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SurfaceGuideTarget usable = guideAt(0.5, 0.6, 0.2, 0.1);
    struct Case {
        const char* name;
        SurfaceGuideTarget echo, instance;
        bool showEcho, showInstance;
        std::optional<QRgb> color;  // none: nothing drawn
    };
    // The two rows with target x at -0.1 differ in showEcho: with it the echo stands in, without
    // it nothing is drawn, although the echo itself is usable.
    const Case cases[] = {
        {"echo outside a scene", usable, usable, true, false, AppColors::kWorldCyan},
        {"instance in a scene", usable, usable, false, true, AppColors::kHudOrange},
        {"instance over echo", usable, usable, true, true, AppColors::kHudOrange},
        {"unusable instance falls back to a shown echo", usable, guideAt(0.5, 0.6, -0.1, 0.1), true, true,
         AppColors::kWorldCyan},
        {"unusable instance in a scene draws nothing", usable, guideAt(0.5, 0.6, -0.1, 0.1), false, true, std::nullopt},
        {"inactive echo", guideAt(0.5, 0.6, 0.2, 0.1, 0, false), usable, true, false, std::nullopt},
        {"anchor x below 0", guideAt(-0.01, 0.6, 0.2, 0.1), usable, true, false, std::nullopt},
        {"anchor y below 0", guideAt(0.5, -1, 0.2, 0.1), usable, true, false, std::nullopt},
        {"target y NaN", guideAt(0.5, 0.6, 0.2, nan), usable, true, false, std::nullopt},
        {"zeros are usable", guideAt(0, 0, 0, 0), usable, true, false, AppColors::kWorldCyan},
        {"neither shown", usable, usable, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<GuideArrowSpec> spec =
            resolveGuideArrowSpec({c.echo, c.instance}, c.showEcho, c.showInstance);
        // A mismatch ends the test here, because the lines below read c.color whenever spec has a
        // value.
        ASSERT_EQ(spec.has_value(), c.color.has_value());
        if (spec) {
            EXPECT_EQ(spec->color, *c.color);
            EXPECT_EQ(spec->target, *c.color == AppColors::kHudOrange ? c.instance : c.echo);
        }
    }
}

TEST(SurfaceGuideGeometry, TheRingIsAFractionOfTheShorterSideButNeverBelow38) {
    struct Case {
        double width, height, radius;
    };
    // The fraction is 0.052: a shorter side of 760 gives 39.52, while 600 gives 31.2 and is lifted
    // to 38.
    const Case cases[] = {{1000, 600, 38}, {2000, 1000, 52}, {600, 2000, 38}, {1280, 760, 39.52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        EXPECT_NEAR(guideGeometry(guideAt(0.5, 0.5, 0.9, 0.5), c.width, c.height).ringRadius, c.radius, 1e-9);
    }
}

TEST(SurfaceGuideGeometry, TheGoalTheBadgeAndTheArrowPointFromThePlayerToTheTarget) {
    struct Case {
        const char* name;
        SurfaceGuideTarget target;
        QPointF anchor, goal, ring;
        double arrowDegrees;
    };
    // 1000 × 600: ring radius 38; a goal put out along the bearing lies 0.34 × 600 = 204 away.
    const double kGuideReach = std::hypot(300.0, 240.0);
    // In the third row the target is 300 left and 240 down, about 384.19 away, so the badge lands
    // near (470.33, 323.74). The target at (0.505, 0.51) is about 7.8 pixels off and counts as on
    // the player; one 12 off does not. In that last row the badge at 538 lies beyond the goal at
    // 512, so the way from badge to goal runs left, -90.
    const Case cases[] = {
        {"target to the right", guideAt(0.5, 0.5, 0.9, 0.5), {500, 300}, {900, 300}, {538, 300}, 90},
        {"target straight above", guideAt(0.5, 0.5, 0.5, 0.1), {500, 300}, {500, 60}, {500, 262}, 0},
        {"target below on the left",
         guideAt(0.5, 0.5, 0.2, 0.9),
         {500, 300},
         {200, 540},
         {500 - 38 * 300 / kGuideReach, 300 + 38 * 240 / kGuideReach},
         -(180 - std::atan(300.0 / 240.0) * 180 / std::numbers::pi)},
        {"target on the player, bearing 0", guideAt(0.5, 0.5, 0.505, 0.51, 0), {500, 300}, {500, 96}, {500, 262}, 0},
        {"target on the player, bearing 90", guideAt(0.5, 0.5, 0.5, 0.5, 90), {500, 300}, {704, 300}, {538, 300}, 90},
        {"target on the player, bearing 180",
         guideAt(0.25, 0.5, 0.25, 0.5, 180),
         {250, 300},
         {250, 504},
         {250, 338},
         180},
        {"12 away is already the target", guideAt(0.5, 0.5, 0.512, 0.5, 270), {500, 300}, {512, 300}, {538, 300}, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuideGeometry geometry = guideGeometry(c.target, 1000, 600);
        expectGuidePoint(geometry.anchor, c.anchor, "anchor");
        expectGuidePoint(geometry.goal, c.goal, "goal");
        expectGuidePoint(geometry.ring, c.ring, "ring");
        // The difference is taken modulo 360, so 270 and -90 match.
        EXPECT_NEAR(std::remainder(geometry.arrowDegrees - c.arrowDegrees, 360), 0, 1e-9);
    }
}

TEST(SurfaceGuideGeometry, AGoalOnTheAnchorPutsTheBadgeOnTheRingAlongTheBearing) {
    // A zero-sized view keeps goal and anchor at one point: the badge goes out along the bearing.
    const GuideGeometry geometry = guideGeometry(guideAt(0.5, 0.5, 0.9, 0.1, 90), 0, 0);
    expectGuidePoint(geometry.anchor, {0, 0}, "anchor");
    expectGuidePoint(geometry.goal, {0, 0}, "goal");
    // With a side of 0 the radius is still the floor of 38, and bearing 90 turns it into 38 to the
    // right and 0 down.
    expectGuidePoint(geometry.ring, {38, 0}, "ring");
}

}  // namespace
