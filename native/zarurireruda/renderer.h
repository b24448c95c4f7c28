#pragma once

#include <cstdint>

#include "zarurireruda/engine_state.h"

namespace zarurireruda {

// Renders the next frame of the engine at its render size: the picture of the loaded scene at its sim time,
// the crosshair at the last pointer position, and pixel (0, 0) = (frame counter & 0xFF, scene id & 0xFF,
// view, 255) so that tests can follow progress; the view is the construct view mode on the surface, else the
// view preset.
void renderFrame(EngineState& engine);

}  // namespace zarurireruda
