/*
 * Checks how a preferred window size is shrunk and centred in a screen's available area, including
 * areas that do not start at the origin.
 */
#include "app/window_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowFit, PreferredSizeShrinksToTheAvailableAreaLessItsMarginAndIsCentred) {
    struct Case {
        const char* name;
        QRect available;
        QRect expected;
    };
    const QSize preferred(1280, 800);
    const int margin = 40;
    // For {0, 27, 800, 473} the limits are 800 - 80 = 720 and 473 - 80 = 393, centred at x = 40
    // and y = 27 + 40 = 67. In 60x50 the margins of 80 leave nothing, so the window takes the
    // whole area.
    const Case cases[] = {
        {"large screen", {0, 0, 2560, 1400}, {640, 300, 1280, 800}},
        {"exactly room for it", {0, 0, 1360, 880}, {40, 40, 1280, 800}},
        {"1600x1000 at 200 % with a top panel", {0, 27, 800, 473}, {40, 67, 720, 393}},
        {"narrow only", {0, 0, 1000, 1200}, {40, 200, 920, 800}},
        {"second screen to the right", {1920, 0, 1600, 900}, {2080, 50, 1280, 800}},
        {"screen left of and above the primary", {-1440, -900, 1440, 900}, {-1360, -850, 1280, 800}},
        {"too small for the margins", {0, 0, 60, 50}, {0, 0, 60, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect fitted = fitWindowToScreen(preferred, c.available, margin);
        EXPECT_EQ(fitted, c.expected);
        EXPECT_TRUE(c.available.contains(fitted));
    }
}

}  // namespace
