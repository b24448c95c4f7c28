#pragma once

#include <cstdint>
#include <string>

// The feed's 3D view: its phase and the texts of its status line.
enum class MorviView3DPhase {
    starting,  // the engine is made, the boot waits for the first frame
    booting,   // the world gives up the GPU, then the boot worker runs
    ready,     // lines are forwarded, frames shown
    failed,    // the boot's error stays until the page closes
};

inline constexpr const char* kMorviViewStarting = "starting…";
inline constexpr const char* kMorviViewBooting = "KessalInit…";
inline constexpr const char* kMorviViewWaitingForFeed = "3D · waiting for UDP feed…";

// The status after a frame was shown: "<fps> fps · waiting…" before the engine took a line, else
// "<fps> fps · <events> pkts · <bodies> nodes"; the frame rate rounded half away from zero.
std::string morviViewFrameStatus(double fps, std::int32_t eventCount, std::int32_t bodyCount);
