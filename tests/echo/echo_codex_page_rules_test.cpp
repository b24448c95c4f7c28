/*
 * Pins the exact wording of the codex stats line, with zeros written out and eight as the fixed
 * total.
 */
#include <gtest/gtest.h>

#include "echo/echo_codex_page_rules.h"

namespace {

TEST(EchoCodexPageRules, TheStatsLineCountsSpeciesCapturesAndTheEightPlaces) {
    EXPECT_EQ(echoCodexStatsLine(0, 0, 0), "0 species · 0 captures · 0/8 active");
    EXPECT_EQ(echoCodexStatsLine(3, 12, 3), "3 species · 12 captures · 3/8 active");
}

}  // namespace
