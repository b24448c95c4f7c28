/*
 * Builds the frame status text, leaving out both counts until the engine has taken a line.
 */
#include "morvi/morvi_view_status.h"

#include <cmath>
#include <cstdio>

namespace {

std::string roundedFps(double fps) {
    char text[32];
    // Rounds before printing because "%.0f" takes halves to even: 2.5 shows as 3, not 2.
    std::snprintf(text, sizeof text, "%.0f", std::round(fps));
    return text;
}

}  // namespace

std::string morviViewFrameStatus(double fps, std::int32_t eventCount, std::int32_t bodyCount) {
    if (eventCount < 1) {
        return roundedFps(fps) + " fps · waiting…";
    }
    return roundedFps(fps) + " fps · " + std::to_string(eventCount) + " pkts · " + std::to_string(bodyCount) + " nodes";
}
