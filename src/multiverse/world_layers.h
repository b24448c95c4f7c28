#pragma once

#include "multiverse/multiverse_dock_sheet.h"
#include "multiverse/multiverse_hub_route.h"
#include "multiverse/world_state.h"

// Which of the world's chrome layers are present over the viewport, from the state alone.
struct WorldChromeLayers {
    bool loadingColumn = false;   // not ready
    bool dock = false;            // ready, walk controls closed, not in a patch scene, Browse not open
    bool topChrome = false;       // not in a patch scene (also while loading)
    bool collectBar = false;      // ready, the surface game runs, no intro, not in a patch scene, collecting
    bool browsePanel = false;     // the dock's sheet is Browse
    bool pollPanel = false;       // the dock's sheet is the poll
    bool constructPanel = false;  // the construct host panel is open
    SwarmPanel swarmPanel = SwarmPanel::none;  // the swarm overlay over everything else

    bool operator==(const WorldChromeLayers&) const = default;
};
WorldChromeLayers worldChromeLayersFor(const WorldState& state);

// What the dock shows and what its Play slot does.
enum class WorldPlayAction { playOnPlanet, openControls };
struct WorldDockModel {
    bool enabled = true;  // not while the live swarm vote runs
    bool showPlay = false;
    WorldPlayAction play = WorldPlayAction::playOnPlanet;

    bool operator==(const WorldDockModel&) const = default;
};
WorldDockModel worldDockModelFor(const WorldState& state, const WorldEngineFacts& engine);

// The dock asked for a sheet (none closes the open one): a sheet closes the construct panel and the walk
// controls; closing a sheet while the player walks brings the walk controls back.
void applyDockSheet(WorldState& state, MultiverseDockSheet sheet, const WorldEngineFacts& engine);

// The spin row under the top bar shows in the orbit view while ready, without the intro.
bool worldShowsSpinRow(const WorldState& state);

// The top bar's resources show while ready with the surface game running and no intro; the chips' hint in the
// player view on an active surface.
bool worldShowsResources(const WorldState& state);
bool worldShowsResourceHint(const WorldState& state, const WorldEngineFacts& engine);

// The planet-surface HUD: shown on an active surface of a ready world, without the intro, outside a patch scene;
// its walk controls while they are open, or while the player walks with no sheet, panel or swarm over the world;
// its Orbit button while the controls are open or the player walks.
struct WorldHudModel {
    bool shown = false;
    bool controlsShown = false;
    bool orbitOffered = false;
    bool atBottom = false;  // with the walk controls open the dock is gone and the HUD sits at the bottom edge

    bool operator==(const WorldHudModel&) const = default;
};
WorldHudModel worldHudModelFor(const WorldState& state, const WorldEngineFacts& engine);

// The guide arrows: over a ready world with the surface game running and no intro, on an active surface, inside
// a patch scene or in orbit view; they point at wild echoes outside a patch scene, at the instance inside one.
bool worldSurfaceGuideVisible(const WorldState& state, const WorldEngineFacts& engine);
bool worldShowsEchoGuide(const WorldState& state, const WorldEngineFacts& engine);

// The pages whose routes release the world engine's GPU first: those that boot a 3D engine of their own.
constexpr bool hubRouteReleasesWorldGpu(MultiverseHubRoute route) {
    return route == MultiverseHubRoute::sceneGallery || route == MultiverseHubRoute::creator ||
           route == MultiverseHubRoute::morvi;
}

// How long the world waits before it boots again after a failed boot: 2 s, doubling up to a minute.
int worldBootRetryDelayMs(int failedBoots);
