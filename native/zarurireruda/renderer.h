#pragma once

#include <cstdint>

#include "zarurireruda/engine_state.h"

namespace zarurireruda {

// Renders the next frame of the engine at its render size: the picture of the loaded scene at its sim time,
// the crosshair at the last pointer position, and pixel (0, 0) = (frame counter & 0xFF, scene id & 0xFF,
// view preset, 255) so that tests can follow progress.
void renderFrame(EngineState& engine);

// Physics bodies in a scene, one square per body drawn (a few at most).
int32_t sceneBodyCount(int32_t scene);

}  // namespace zarurireruda
