#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "multiverse/world_layers.h"

namespace {

// Baseline for the tests below: a ready world with a running construct and every other field at
// its default. A test or table row then states only what differs from it.
WorldState layersReadyWorld() {
    WorldState state;
    state.phase = WorldPhase::ready;
    state.constructRunning = true;
    return state;
}

// The engine facts of a walk on the surface, and of the orbit view.
constexpr WorldEngineFacts kLayersOnSurface{true, 1};
// Differs from the surface facts only in the second value, 0 here and 1 there. The functions under
// test take these facts as an argument, so no engine is needed.
constexpr WorldEngineFacts kLayersInOrbit{true, 0};

// One row: `change` edits a fresh ready world and `layers` is the expected result. The rows fill
// `layers` by position, and trailing values left out keep their defaults, so a field inserted in
// the middle of WorldChromeLayers would shift every row.
struct LayersCase {
    const char* name;
    std::function<void(WorldState&)> change;
    WorldChromeLayers layers;
};

TEST(WorldChromeLayers, EachLayerShowsUnderItsCondition) {
    const std::vector<LayersCase> cases = {
        {"before the first boot", [](WorldState& s) { s.phase = WorldPhase::idle; }, {true, false, true, false}},
        {"ready in orbit", [](WorldState&) {}, {false, true, true, false}},
        {"walk controls open", [](WorldState& s) { s.controlsOpen = true; }, {false, false, true, false}},
        {"in a patch scene",
         [](WorldState& s) { s.moveSurface(SurfaceMove::patchSceneEntered); },
         {false, false, false, false}},
        {"Browse open",
         [](WorldState& s) { s.dockSheet = MultiverseDockSheet::browse; },
         {false, false, true, false, true, false}},
        {"poll open",
         [](WorldState& s) { s.dockSheet = MultiverseDockSheet::poll; },
         {false, true, true, false, false, true}},
        {"collecting",
         [](WorldState& s) {
             // The fourth layer needs both fields: collecting with biome 2 shows it, while
             // collecting with biome -1 in the last row does not.
             s.collecting = true;
             s.collectBiome = 2;
         },
         {false, true, true, true}},
        {"collecting during the intro",
         [](WorldState& s) {
             s.collecting = true;
             s.collectBiome = 2;
             // Same collecting state as the row above, but a started intro takes the fourth layer
             // away and leaves the second and third alone.
             s.moveSurface(SurfaceMove::hatchStarted);
         },
         {false, true, true, false}},
        {"construct panel open",
         [](WorldState& s) { s.constructPanelOpen = true; },
         {false, true, true, false, false, false, true}},
        {"collecting a node of no biome",
         [](WorldState& s) {
             s.collecting = true;
             s.collectBiome = -1;
         },
         {false, true, true, false}},
    };
    // Each row gets its own world, so a change cannot leak into the next one. EXPECT_EQ goes on
    // after a failure, and the printed name tells which row broke.
    for (const LayersCase& c : cases) {
        WorldState state = layersReadyWorld();
        c.change(state);
        EXPECT_EQ(worldChromeLayersFor(state), c.layers) << c.name;
    }
}

// Walks the play slot through its outcomes: play from orbit, reopen the controls while walking,
// hidden during the intro, and a disabled dock while the swarm panel is live.
TEST(WorldChromeLayers, ThePlaySlotPlaysFromOrbitAndBringsBackClosedWalkControls) {
    WorldState orbit = layersReadyWorld();
    EXPECT_EQ(worldDockModelFor(orbit, kLayersInOrbit), (WorldDockModel{true, true, WorldPlayAction::playOnPlanet}));

    WorldState walking = layersReadyWorld();
    // The controls stay closed here, which is why the slot offers openControls instead of
    // playOnPlanet.
    walking.viewPreset = 1;
    EXPECT_EQ(worldDockModelFor(walking, kLayersOnSurface),
              (WorldDockModel{true, true, WorldPlayAction::openControls}));

    WorldState hatching = layersReadyWorld();
    hatching.moveSurface(SurfaceMove::hatchStarted);
    EXPECT_FALSE(worldDockModelFor(hatching, kLayersInOrbit).showPlay) << "no Play while the intro plays";

    WorldState voting = layersReadyWorld();
    voting.swarmPanel = SwarmPanel::live;
    EXPECT_FALSE(worldDockModelFor(voting, kLayersInOrbit).enabled);
}

// Opening a sheet clears both panel flags. Closing it has to work out from the preset and the
// engine facts whether the walk controls return, as the open sheet left `controlsOpen` false.
TEST(WorldChromeLayers, ASheetClosesThePanelsAndClosingItWhileWalkingReopensTheControls) {
    WorldState state = layersReadyWorld();
    state.viewPreset = 1;
    state.controlsOpen = true;
    state.constructPanelOpen = true;
    applyDockSheet(state, MultiverseDockSheet::browse, kLayersOnSurface);
    EXPECT_EQ(state.dockSheet, MultiverseDockSheet::browse);
    EXPECT_FALSE(state.controlsOpen);
    EXPECT_FALSE(state.constructPanelOpen);

    applyDockSheet(state, MultiverseDockSheet::none, kLayersOnSurface);
    EXPECT_TRUE(state.controlsOpen) << "the walk controls come back";

    // Same closing step with the orbit facts and the default preset: the controls must stay
    // closed, so closing a sheet alone is not enough to open them.
    WorldState orbit = layersReadyWorld();
    orbit.dockSheet = MultiverseDockSheet::browse;
    applyDockSheet(orbit, MultiverseDockSheet::none, kLayersInOrbit);
    EXPECT_FALSE(orbit.controlsOpen) << "not in orbit";
}

// Routes are checked one by one, so a new route is covered only once it gets its own line here.
TEST(WorldChromeLayers, OnlyTheThreeEnginePagesReleaseTheWorldsGpu) {
    EXPECT_TRUE(hubRouteReleasesWorldGpu(MultiverseHubRoute::sceneGallery));
    EXPECT_TRUE(hubRouteReleasesWorldGpu(MultiverseHubRoute::creator));
    EXPECT_TRUE(hubRouteReleasesWorldGpu(MultiverseHubRoute::morvi));
    EXPECT_FALSE(hubRouteReleasesWorldGpu(MultiverseHubRoute::aiModels));
    EXPECT_FALSE(hubRouteReleasesWorldGpu(MultiverseHubRoute::inferReport));
    EXPECT_FALSE(hubRouteReleasesWorldGpu(MultiverseHubRoute::modelSync));
}

TEST(WorldChromeLayers, AFailedBootIsRetriedLaterEachTimeUpToAMinute) {
    // The delay doubles from 2,000 ms: failure 3 gives 8,000. Failure 6 would give 64,000 and is
    // held at 60,000. Failure 40 guards the cap for long runs of failures, where plain doubling
    // would overflow an int.
    const std::vector<std::pair<int, int>> delays = {{1, 2'000}, {2, 4'000}, {3, 8'000}, {6, 60'000}, {40, 60'000}};
    for (const auto& [failures, delayMs] : delays) {
        EXPECT_EQ(worldBootRetryDelayMs(failures), delayMs) << failures;
    }
}

TEST(WorldChromeLayers, TheSurfaceHudAndTheGuideFollowTheWalk) {
    // Each row checks two functions against the same world and engine facts, since the HUD and the
    // guide do not always hide together.
    struct HudCase {
        const char* name;
        std::function<void(WorldState&)> change;
        WorldEngineFacts engine;
        WorldHudModel hud;
        bool guide;
    };
    const std::vector<HudCase> cases = {
        {"orbit", [](WorldState&) {}, kLayersInOrbit, {false, false, false, false}, true},
        {"walking with the controls open",
         [](WorldState& s) {
             s.viewPreset = 1;
             s.controlsOpen = true;
         },
         kLayersOnSurface,
         {true, true, true, true},
         true},
        {"walking with the controls closed",
         [](WorldState& s) { s.viewPreset = 1; },
         kLayersOnSurface,
         {true, true, true, false},
         true},
        {"walking under Browse",
         [](WorldState& s) {
             s.viewPreset = 1;
             // With Browse open the second HUD value drops while the first and third stay, so a
             // sheet hides part of the HUD and not the whole walk display.
             s.dockSheet = MultiverseDockSheet::browse;
         },
         kLayersOnSurface,
         {true, false, true, false},
         true},
        {"in a patch scene",
         [](WorldState& s) {
             s.viewPreset = 1;
             // A patch scene clears the whole HUD although preset and engine facts still say
             // walking. The guide stays visible, unlike during the intro in the next row.
             s.moveSurface(SurfaceMove::patchSceneEntered);
         },
         kLayersOnSurface,
         {false, false, false, false},
         true},
        {"during the intro",
         [](WorldState& s) {
             s.viewPreset = 1;
             s.moveSurface(SurfaceMove::hatchStarted);
         },
         kLayersOnSurface,
         {false, false, false, false},
         false},
    };
    for (const HudCase& c : cases) {
        WorldState state = layersReadyWorld();
        c.change(state);
        EXPECT_EQ(worldHudModelFor(state, c.engine), c.hud) << c.name;
        EXPECT_EQ(worldSurfaceGuideVisible(state, c.engine), c.guide) << c.name;
    }
    // worldShowsEchoGuide is a separate question from worldSurfaceGuideVisible: in a patch scene
    // the table above expects the guide to be visible, yet this one answers false.
    WorldState scene = layersReadyWorld();
    scene.moveSurface(SurfaceMove::patchSceneEntered);
    EXPECT_FALSE(worldShowsEchoGuide(scene, kLayersOnSurface)) << "inside a scene the guide points at the instance";
    EXPECT_TRUE(worldShowsEchoGuide(layersReadyWorld(), kLayersInOrbit));
}

}  // namespace
