#include "multiverse/world_state.h"

#include <gtest/gtest.h>

#include "engine/kessal_engine.h"
#include "support/standin_control.h"

namespace {

TEST(WorldState, StartsAsTheWorldBeforeItsFirstBoot) {
    const WorldState state;
    EXPECT_EQ(state.phase, WorldPhase::idle);
    EXPECT_EQ(state.surfaceMode(), SurfaceMode::world);
    EXPECT_EQ(state.status, QStringLiteral("starting…"));
    EXPECT_EQ(state.collectBiome, -1);
    EXPECT_FALSE(state.presetBeforePause.has_value());
    EXPECT_EQ(state.towerPoll, TowerTransitPoll::empty());
    EXPECT_EQ(state.patchPoll, PatchClaimPoll::empty());
    // This poll is optional, unlike the other three, so that having no reply yet can be told from
    // a reply that says nothing.
    EXPECT_EQ(state.echoPoll, std::nullopt) << "no echo poll received yet";
    EXPECT_EQ(state.guidePoll, SurfaceGuidePoll::empty());
    EXPECT_EQ(state.homeCell.kind(), 0);
}

TEST(WorldState, DerivedFlagsFollowTheSessionTheViewAndTheEngine) {
    // The fields up to engine are the inputs; the four flags after it are the expected results.
    struct Case {
        const char* name;
        WorldPhase phase;
        bool constructRunning, inPatchScene, hatching;
        std::int32_t viewPreset;
        WorldEngineFacts engine;
        bool surface, walk, orbit, music;
    };
    const WorldEngineFacts walkView{true, 1};
    const WorldEngineFacts orbitMode{true, 0};
    // In these rows the surface needs a handle, a running construct, and either view mode 1 or 3,
    // a patch scene or the hatching. The orbit flag looks at the phase, the preset and the
    // hatching, so it holds without a session, while the music also needs the session. In the last
    // row the engine's mode 1 makes the surface active and the state's preset 0 makes orbit
    // active, so both hold and walking does not. Pausing stops the music but leaves surface and
    // walk on.
    const Case cases[] = {
        {"walking", WorldPhase::ready, true, false, false, 1, walkView, true, true, false, true},
        {"first person", WorldPhase::ready, true, false, false, 1, {true, 3}, true, true, false, true},
        {"an unknown view mode", WorldPhase::ready, true, false, false, 1, {true, 4}, false, false, false, false},
        {"no handle", WorldPhase::ready, true, false, false, 1, {false, 1}, false, false, false, false},
        {"no session", WorldPhase::ready, false, false, false, 1, walkView, false, false, false, false},
        {"a patch scene in orbit mode", WorldPhase::ready, true, true, false, 1, orbitMode, true, false, false, true},
        {"hatching", WorldPhase::ready, true, false, true, 1, walkView, true, false, false, false},
        {"orbit view", WorldPhase::ready, true, false, false, 0, orbitMode, false, false, true, true},
        {"orbit view without the session", WorldPhase::ready, false, false, false, 0, orbitMode, false, false, true,
         false},
        {"orbit view while hatching", WorldPhase::ready, true, false, true, 0, orbitMode, false, false, false, false},
        {"orbit view not ready", WorldPhase::idle, true, false, false, 0, orbitMode, false, false, false, false},
        {"orbit view while resuming", WorldPhase::resuming, true, false, false, 0, orbitMode, false, false, false,
         false},
        {"paused", WorldPhase::paused, true, false, false, 1, walkView, true, true, false, false},
        {"surface in orbit preset", WorldPhase::ready, true, false, false, 0, walkView, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState state;
        state.phase = c.phase;
        state.constructRunning = c.constructRunning;
        // The mode is reached through moves, not assigned. The order matters only for a row with
        // both flags, which would end in hatching; no row here sets both.
        if (c.inPatchScene) {
            state.moveSurface(SurfaceMove::patchSceneEntered);
        }
        if (c.hatching) {
            state.moveSurface(SurfaceMove::hatchStarted);
        }
        state.viewPreset = c.viewPreset;
        EXPECT_EQ(state.constructSurfaceActive(c.engine), c.surface);
        EXPECT_EQ(state.playerWalkActive(c.engine), c.walk);
        EXPECT_EQ(state.orbitViewActive(), c.orbit);
        EXPECT_EQ(state.gameplayBackgroundMusicActive(c.engine), c.music);
    }
}

TEST(WorldState, TheEngineFactsAskForTheViewModeOnlyWithAHandle) {
    // The call log must start empty, because the check below reads it to show that no export was
    // called.
    standin::reset();
    // Handle 0 gives an engine object without a handle. Reading its facts must stop there and not
    // ask for the view mode.
    const auto none = KessalEngine::fromHandle(0);
    EXPECT_EQ(WorldEngineFacts::read(*none).hasHandle, false);
    EXPECT_TRUE(standin::calledExports().empty());

    auto engine = KessalEngine::create();
    ASSERT_EQ(engine->init(64, 48, 1.0), 0);
    ASSERT_EQ(engine->loadMultiverse(), 0);
    // The preset is set after the multiverse is loaded, and the view mode read back below must
    // follow it.
    engine->multiverseSetViewPreset(1);
    const WorldEngineFacts facts = WorldEngineFacts::read(*engine);
    EXPECT_TRUE(facts.hasHandle);
    EXPECT_EQ(facts.constructViewMode, 1);
    engine->destroy();
}

}  // namespace
