/*
 * Checks the on-screen move stick in three steps: a drag changes the deflection, the deflection
 * decides which movement keys are down, and the geometry gives the boxes of the stick and its two
 * buttons. A deflection is a point whose length is at most 1, with negative y pointing up. The
 * drag is measured in units of the travel, which the geometry derives, so the 37 used in the drag
 * test is the travel of the regular size.
 */
#include "multiverse/move_stick_rules.h"

#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

// The keys held down by a deflection, as "w+d"; "" when none.
std::string moveStickHeld(QPointF stick) {
    std::string held;
    // The names are joined in the order the list gives them, which is why the expected texts read
    // "w+d" but "s+a".
    for (const MoveStickKey& key : moveStickKeys(stick)) {
        if (key.down) {
            // The std::string on the right makes this a text concatenation; two plain character
            // pointers could not be added.
            held += (held.empty() ? "" : "+") + std::string(key.name);
        }
    }
    return held;
}

// Each axis is compared with the dead zone by itself, not by the length of the deflection: (0.22,
// -0.22) is about 0.31 long and still holds nothing, while 0.23 on one axis is enough for "d".
TEST(MoveStickKeysTest, HoldsTheKeysOfTheAxesPastTheDeadZone) {
    const double diagonal = std::sqrt(0.5);
    const struct {
        QPointF stick;
        const char* held;
    } cases[] = {
        {{0, 0}, ""},
        {{0, -1}, "w"},
        {{0, 1}, "s"},
        {{-1, 0}, "a"},
        {{1, 0}, "d"},
        {{diagonal, -diagonal}, "w+d"},
        {{-diagonal, diagonal}, "s+a"},
        {{0.2, -0.2}, ""},
        {{0.22, -0.22}, ""},
        {{0.23, 0.1}, "d"},
        {{-0.1, -0.9}, "w"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(moveStickHeld(c.stick), c.held) << c.stick.x() << ", " << c.stick.y();
    }
}

// Keys that are up are listed too, with down false, so a receiver can learn of a release from the
// list alone.
TEST(MoveStickKeysTest, SendsAllFourKeysInOrderEveryTime) {
    const auto keys = moveStickKeys({0, 0});
    // Stops the test on a wrong size, since the lines below index the list.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_STREQ(keys[0].name, "w");
    EXPECT_STREQ(keys[1].name, "s");
    EXPECT_STREQ(keys[2].name, "a");
    EXPECT_STREQ(keys[3].name, "d");
}

// The new deflection is the old one plus delta / travel, and anything longer than 1 is scaled back
// along its own direction. From (0, -1) a drag of 370 adds 10 to x, and (10, -1) is divided by its
// length, the square root of 101.
TEST(MoveStickDragTest, AddsTheDragOverTheTravelAndStopsAtTheRim) {
    const struct {
        QPointF stick;
        QPointF delta;
        QPointF expected;
    } cases[] = {
        {{0, 0}, {0, -37}, {0, -1}},                                          // a full travel up
        {{0, 0}, {18.5, 0}, {0.5, 0}},                                        // half the travel right
        {{0.5, 0}, {0, 18.5}, {0.5, 0.5}},                                    // adds to the deflection
        {{0, 0}, {0, -400}, {0, -1}},                                         // far beyond the rim
        {{0, -1}, {370, 0}, {10 / std::sqrt(101.0), -1 / std::sqrt(101.0)}},  // (10, -1) back onto the rim
    };
    for (const auto& c : cases) {
        const QPointF moved = moveStickDragged(c.stick, c.delta, 37);
        // The small allowance covers rounding, as a vector scaled to the rim may come out slightly
        // longer than 1.
        EXPECT_LE(std::hypot(moved.x(), moved.y()), 1.0 + 1e-12);
        EXPECT_NEAR(moved.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(moved.y(), c.expected.y(), 1e-9);
    }
}

// Expected measures for one stick size. They depend on each other: the travel is half of base
// minus knob, so (118 - 44) / 2 = 37 and (104 - 40) / 2 = 32.
struct MoveStickGeometryCase {
    bool compact;
    double base, knob, button, travel;
    QRectF upBox, downBox;
    QSizeF size;
    friend void PrintTo(const MoveStickGeometryCase& c, std::ostream* out) {
        *out << (c.compact ? "compact" : "regular");
    }
};

class MoveStickGeometryTest : public testing::TestWithParam<MoveStickGeometryCase> {};

// For the regular size the buttons start at 118 + 10 = 128, the lower one ends at 72 + 46 = 118
// like the base, and the upper one ends 8 above it. The total width is then 128 + 46 = 174.
TEST_P(MoveStickGeometryTest, ButtonsStandRightOfTheStickAlignedWithItsBottom) {
    const MoveStickGeometryCase& c = GetParam();
    const MoveStickGeometry geometry = moveStickGeometry(c.compact);
    EXPECT_EQ(geometry.base, c.base);
    EXPECT_EQ(geometry.knob, c.knob);
    EXPECT_EQ(geometry.button, c.button);
    EXPECT_EQ(geometry.travel(), c.travel);
    EXPECT_EQ(geometry.baseBox, QRectF(0, 0, c.base, c.base));
    EXPECT_EQ(geometry.upBox, c.upBox);
    EXPECT_EQ(geometry.downBox, c.downBox);
    EXPECT_EQ(geometry.size, c.size);
    // At full deflection the knob touches the base's rim from inside.
    EXPECT_EQ(geometry.knobCentre({1, 0}), QPointF(c.base - c.knob / 2, c.base / 2));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MoveStickGeometryTest,
                         testing::Values(MoveStickGeometryCase{false, 118, 44, 46, 37, QRectF(128, 18, 46, 46),
                                                               QRectF(128, 72, 46, 46), QSizeF(174, 118)},
                                         MoveStickGeometryCase{true, 104, 40, 42, 32, QRectF(114, 12, 42, 42),
                                                               QRectF(114, 62, 42, 42), QSizeF(156, 104)}));

}  // namespace
