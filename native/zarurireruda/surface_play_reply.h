#pragma once

#include <cstdint>

#include "zarurireruda/engines.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/surface_play.h"

namespace zarurireruda {

// The JSON that `read(play, engine)` makes of the handle's surface game, as an owned text; null after "no engine".
template <typename Read>
char* surfacePlayReply(uint64_t handle, Read&& read) {
    const Held held = lockState();
    EngineState* engine = engineOrNoEngine(held, handle);
    if (engine == nullptr) {
        return nullptr;
    }
    SurfacePlay& play = surfacePlayOf(held, handle, *engine);
    return makeOwnedText(held, read(play, *engine).dump(), TextOwner::Engine);
}

}  // namespace zarurireruda
