/*
 * Clears the scene play first, then starts or ends the world session by the scene now in
 * engine.scene.
 */
#include "zarurireruda/load_hooks.h"

#include "zarurireruda/world_session.h"

namespace zarurireruda {

void sceneLoaded(const Held& held, EngineState& engine) {
    engine.scenes = ScenePlay{};
    if (engine.scene == static_cast<int32_t>(SceneId::Multiverse)) {
        startWorldSession(held, engine);
    } else {
        endWorldSession(engine);
    }
}

}  // namespace zarurireruda
