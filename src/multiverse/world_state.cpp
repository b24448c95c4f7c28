/*
 * Answers yes-or-no questions about the world from its fields and the engine facts passed in,
 * without caching a result. The questions build on one another: walking and the background music
 * both go through constructSurfaceActive, so a change there reaches them too. The surface mode is
 * written only through moveSurface.
 */
#include "multiverse/world_state.h"

#include "engine/kessal_engine.h"

WorldEngineFacts WorldEngineFacts::read(const KessalEngine& engine) {
    WorldEngineFacts facts;
    facts.hasHandle = engine.handle() != 0;
    // Without a handle the view mode stays 0, which is orbit.
    if (facts.hasHandle) {
        facts.constructViewMode = engine.constructViewMode();
    }
    return facts;
}

bool WorldState::moveSurface(SurfaceMove move) {
    const SurfaceMode after = surfaceModeAfter(m_surfaceMode, move);
    if (after == m_surfaceMode) {
        return false;
    }
    m_surfaceMode = after;
    return true;
}

bool WorldState::constructSurfaceActive(const WorldEngineFacts& engine) const {
    // A patch scene counts as an active surface whatever view mode the engine reports.
    return constructRunning && engine.hasHandle &&
           (inPatchScene() || KessalEngine::isSurfaceViewMode(engine.constructViewMode));
}

bool WorldState::playerWalkActive(const WorldEngineFacts& engine) const {
    return viewPreset == 1 && constructSurfaceActive(engine) && m_surfaceMode == SurfaceMode::world;
}

bool WorldState::orbitViewActive() const {
    return phase == WorldPhase::ready && viewPreset == 0 && !hatching();
}

bool WorldState::gameplayBackgroundMusicActive(const WorldEngineFacts& engine) const {
    return phase == WorldPhase::ready && !hatching() && constructRunning &&
           (constructSurfaceActive(engine) || orbitViewActive());
}
