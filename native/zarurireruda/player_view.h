#pragma once

#include "zarurireruda/canvas.h"
#include "zarurireruda/engine_state.h"

namespace zarurireruda {

// The player view of a planet surface: ground in the planet's biome colour, the plane's edges, the patches
// (claimed, building, built), the transit tower, the resource nodes, the wild echoes and the player; inside a
// patch scene, the scene's grid with squares falling while it plays. False (nothing drawn) outside the surface
// views. The caller holds the state lock.
bool drawPlayerView(Canvas& canvas, const EngineState& engine);

}  // namespace zarurireruda
