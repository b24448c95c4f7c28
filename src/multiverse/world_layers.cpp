/*
 * Works out from the world's state, together with engine facts the caller has already read, which
 * layers, dock slots and HUD parts are present over the viewport. The answers are computed afresh
 * on each call and nothing is stored, so a rebuild can ask for them in any order. applyDockSheet
 * is the exception: it changes the state that the other functions then read. The boot retry delay
 * stands apart and depends on its argument alone.
 */
#include "multiverse/world_layers.h"

#include <algorithm>

namespace {

bool worldReady(const WorldState& state) {
    return state.phase == WorldPhase::ready;
}

}  // namespace

WorldChromeLayers worldChromeLayersFor(const WorldState& state) {
    const bool ready = worldReady(state);
    WorldChromeLayers layers;
    layers.loadingColumn = !ready;
    layers.dock =
        ready && !state.controlsOpen && !state.inPatchScene() && state.dockSheet != MultiverseDockSheet::browse;
    layers.topChrome = !state.inPatchScene();
    // The world mode rules out both the intro and a patch scene. A negative biome, which the state
    // starts with, keeps the bar hidden even while collecting is set.
    layers.collectBar = ready && state.constructRunning && state.surfaceMode() == SurfaceMode::world &&
                        state.collecting && state.collectBiome >= 0;
    layers.browsePanel = state.dockSheet == MultiverseDockSheet::browse;
    layers.pollPanel = state.dockSheet == MultiverseDockSheet::poll;
    layers.constructPanel = state.constructPanelOpen;
    layers.swarmPanel = state.swarmPanel;
    return layers;
}

WorldDockModel worldDockModelFor(const WorldState& state, const WorldEngineFacts& engine) {
    WorldDockModel dock;
    dock.enabled = state.swarmPanel != SwarmPanel::live;
    // During the intro in preset 0 the other branch runs. Walking needs preset 1, so the Play slot
    // is hidden then.
    if (state.viewPreset == 0 && !state.hatching()) {
        dock.showPlay = true;
        dock.play = WorldPlayAction::playOnPlanet;
    } else {
        dock.showPlay = state.playerWalkActive(engine);
        dock.play = WorldPlayAction::openControls;
    }
    return dock;
}

void applyDockSheet(WorldState& state, MultiverseDockSheet sheet, const WorldEngineFacts& engine) {
    // Must be worked out before the next line overwrites the sheet. Asking for none when no sheet
    // was open is not a closing, so it leaves the walk controls as they were.
    const bool closingOne = state.dockSheet != MultiverseDockSheet::none && sheet == MultiverseDockSheet::none;
    state.dockSheet = sheet;
    if (sheet != MultiverseDockSheet::none) {
        state.constructPanelOpen = false;
        state.controlsOpen = false;
    } else if (closingOne && state.playerWalkActive(engine)) {
        state.controlsOpen = true;
    }
}

bool worldShowsSpinRow(const WorldState& state) {
    return worldReady(state) && state.viewPreset == 0 && !state.hatching();
}

bool worldShowsResources(const WorldState& state) {
    return worldReady(state) && state.constructRunning && !state.hatching();
}

bool worldShowsResourceHint(const WorldState& state, const WorldEngineFacts& engine) {
    return state.viewPreset == 1 && state.constructSurfaceActive(engine);
}

WorldHudModel worldHudModelFor(const WorldState& state, const WorldEngineFacts& engine) {
    WorldHudModel hud;
    const bool walking = state.playerWalkActive(engine);
    hud.shown = worldReady(state) && state.constructSurfaceActive(engine) && state.surfaceMode() == SurfaceMode::world;
    hud.controlsShown = state.controlsOpen || (walking && state.dockSheet == MultiverseDockSheet::none &&
                                               !state.constructPanelOpen && state.swarmPanel == SwarmPanel::none);
    hud.orbitOffered = state.controlsOpen || walking;
    hud.atBottom = state.controlsOpen;
    return hud;
}

bool worldSurfaceGuideVisible(const WorldState& state, const WorldEngineFacts& engine) {
    return worldReady(state) && state.constructRunning && !state.hatching() &&
           (state.constructSurfaceActive(engine) || state.inPatchScene() || state.viewPreset == 0);
}

bool worldShowsEchoGuide(const WorldState& state, const WorldEngineFacts& engine) {
    return !state.inPatchScene() &&
           (state.constructSurfaceActive(engine) || (worldReady(state) && state.viewPreset == 0 && !state.hatching()));
}

// Counts of 0 and 1 both give 2000 ms. Five failures double it four times to 32000, and six reach
// 64000, which the final min cuts to 60000. The loop stops once the delay reaches the cap, so a
// large count cannot overflow the int.
int worldBootRetryDelayMs(int failedBoots) {
    constexpr int kFirstMs = 2'000;
    constexpr int kMostMs = 60'000;
    int delay = kFirstMs;
    for (int attempt = 1; attempt < failedBoots && delay < kMostMs; ++attempt) {
        delay *= 2;
    }
    return std::min(delay, kMostMs);
}
