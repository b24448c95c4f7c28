/*
 * Checks the status text made from a frame rate, an event count and a body count.
 */
#include <gtest/gtest.h>

#include "morvi/morvi_view_status.h"

namespace {

TEST(MorviViewStatus, TheFrameStatusRoundsTheFrameRateAndCountsOnlyOnceTheEngineTookALine) {
    // 30.5 rounds up to 31 and 2.49 down to 2; event counts of 0 and -1 both read as waiting.
    const struct {
        double fps;
        std::int32_t events;
        std::int32_t bodies;
        const char* status;
    } cases[] = {
        {59.6, 0, 12, "60 fps · waiting…"},           {0.0, -1, 0, "0 fps · waiting…"},
        {59.4, 1, 3, "59 fps · 1 pkts · 3 nodes"},    {30.5, 42, 0, "31 fps · 42 pkts · 0 nodes"},
        {2.49, 7, 140, "2 fps · 7 pkts · 140 nodes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(morviViewFrameStatus(c.fps, c.events, c.bodies), c.status) << c.fps;
    }
}

}  // namespace
