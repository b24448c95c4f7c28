#pragma once

#include "zarurireruda/engine_state.h"
#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// What a core load starts beyond setting the scene: once a load has set engine.scene, the scene's own play
// starts afresh, and the world's surface session starts (the multiverse) or ends (any other scene).
void sceneLoaded(const Held&, EngineState&);

}  // namespace zarurireruda
