#pragma once

#include <array>
#include <optional>

namespace zarurireruda {

// The hatch intro's sound cues. The packaged cue list (assets/audio/scene_cues.json) must name each of them.
inline constexpr const char* kHatchWindCue = "hatch_wind";
inline constexpr const char* kHatchCrackCue = "hatch_crack";
inline constexpr std::array<const char*, 2> kHatchCueNames = {kHatchWindCue, kHatchCrackCue};

inline constexpr double kHatchIntroSeconds = 6.0;

// One numbered sound command of the intro, due that many seconds of sim time after the intro began.
struct HatchCommand {
    int seq;
    double atSeconds;
    const char* action;  // "play" or "stop"
    const char* cue;
    bool loop;
    std::optional<double> volume;
};

inline constexpr std::array<HatchCommand, 3> kHatchCommands = {{
    {1, 0.0, "play", kHatchWindCue, true, 0.8},
    {2, 3.0, "play", kHatchCrackCue, false, std::nullopt},
    {3, 5.5, "stop", kHatchWindCue, false, std::nullopt},
}};

}  // namespace zarurireruda
