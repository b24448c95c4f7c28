#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "zarurireruda/engine_state.h"

namespace zarurireruda {

// The hatch intro on a loaded world: kHatchIntroSeconds of sim time (it advances with ticks only), during
// which the camera stays in the player view (preset 1, view mode 1) and the construct status lists the
// numbered sound commands that have come due. At the end the preset stays; the application returns to orbit.

// Starts (or restarts) the intro at the current sim time and takes the selected intro animation as played.
void startHatchIntro(EngineState&);
void cancelHatchIntro(EngineState&);
bool hatchIntroActive(const EngineState&);
// 0 at the start to 1 at the end, while the intro plays.
std::optional<double> hatchIntroProgress(const EngineState&);
// The due commands of the last intro, numbered from 1: [{"seq", "action", "cue", "loop", "volume"?}].
nlohmann::ordered_json hatchAudioCommands(const EngineState&);

}  // namespace zarurireruda
