/*
 * Checks how the world state is brought in line with what the engine reports. Two table tests feed
 * made-up engine answers to applyConstructSurfaceSync and applyIntroAnimState, which work on the
 * state alone. The fixture tests then run the sync functions against an engine, where a sync reads
 * the engine, updates the state and returns whether something changed. They also pin which engine
 * calls are made, and that the end of the intro leads back to orbit and is stored as seen.
 */
#include "multiverse/world_mode_sync.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/failing_files.h"
#include "world_test_support.h"

namespace {

// One sync as a row: the state before, the engine's answers, and the expected outcome. Rows are
// filled by position and hold many neighbouring bools, so a swapped pair would still compile.
struct SurfaceCase {
    const char* name;
    // Before.
    bool running;
    std::int32_t preset;
    bool controls;
    bool inPatchScene;
    MultiverseDockSheet dock;
    bool constructPanel;
    SwarmPanel swarm;
    // The engine's answers.
    bool engineRunning;
    std::int32_t enginePreset;
    // Kept apart from the preset because the two can disagree: with the preset staying at 1, a
    // view mode of 0 closes open controls, and a mode of 2 opens closed ones when no sheet or
    // panel is up.
    std::int32_t viewMode;
    // After.
    bool controlsAfter;
    // Expected return value. It can be true with the controls untouched: a preset going from 1 to
    // 2 under Browse leaves them closed but still asks for a rebuild.
    bool rebuild;
};

TEST(WorldModeSync, TheSurfaceSyncOpensAndClosesTheWalkControls) {
    using enum MultiverseDockSheet;
    const SurfaceCase cases[] = {
        {"the engine enters player view by itself", true, 0, false, false, none, false, SwarmPanel::none, true, 1, 1,
         true, true},
        {"back to orbit view", true, 1, true, false, none, false, SwarmPanel::none, true, 0, 0, false, true},
        {"the session stops", true, 1, true, false, none, false, SwarmPanel::none, false, 1, 1, false, true},
        {"the session stops as the preset turns 1", true, 0, false, false, none, false, SwarmPanel::none, false, 1, 1,
         false, true},
        {"another preset leaves the controls", true, 1, false, false, browse, false, SwarmPanel::none, true, 2, 1,
         false, true},
        {"walking, nothing changed", true, 1, true, false, none, false, SwarmPanel::none, true, 1, 1, true, false},
        {"walking resumes with nothing open", true, 1, false, false, none, false, SwarmPanel::none, true, 1, 2, true,
         true},
        {"walking under a dock sheet", true, 1, false, false, browse, false, SwarmPanel::none, true, 1, 1, false,
         false},
        {"walking under the construct panel", true, 1, false, false, none, true, SwarmPanel::none, true, 1, 1, false,
         false},
        {"walking under a swarm panel", true, 1, false, false, none, false, SwarmPanel::ask, true, 1, 1, false, false},
        {"the surface goes while the preset stays", true, 1, true, false, none, false, SwarmPanel::none, true, 1, 0,
         false, true},
        {"in a patch scene the controls stay closed", true, 1, false, true, none, false, SwarmPanel::none, true, 1, 1,
         false, false},
        {"in a patch scene open controls stay", true, 1, true, true, none, false, SwarmPanel::none, true, 1, 0, true,
         false},
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState state;
        state.phase = WorldPhase::ready;
        state.constructRunning = c.running;
        state.viewPreset = c.preset;
        state.controlsOpen = c.controls;
        // The patch scene is entered through moveSurface, not a plain field. While it lasts the
        // sync leaves the controls as they were, open or closed.
        if (c.inPatchScene) {
            state.moveSurface(SurfaceMove::patchSceneEntered);
        }
        state.dockSheet = c.dock;
        state.constructPanelOpen = c.constructPanel;
        state.swarmPanel = c.swarm;
        // The running flag and the preset are copied from the engine in every row, even when the
        // result is false. The next sync compares against these copies.
        EXPECT_EQ(applyConstructSurfaceSync(state, c.engineRunning, c.enginePreset, {true, c.viewMode}), c.rebuild);
        EXPECT_EQ(state.constructRunning, c.engineRunning);
        EXPECT_EQ(state.viewPreset, c.enginePreset);
        EXPECT_EQ(state.controlsOpen, c.controlsAfter);
    }
}

// The change comes from comparing the stored hatching state with the engine's answer: off to on is
// started, on to off is ended, and equal values are none. Only an end may touch the status, and
// only if it still reads "hatching…", so "resuming planet…" survives.
TEST(WorldModeSync, TheIntroAnswerSetsHatchingAndEndsTheHatchingStatus) {
    struct Case {
        const char* name;
        bool hatching;
        const char* status;
        bool active;
        IntroChange change;
        const char* statusAfter;
    };
    const Case cases[] = {
        {"starts", false, "ready", true, IntroChange::started, "ready"},
        {"ends", true, "hatching…", false, IntroChange::ended, "ready"},
        {"ends with another status", true, "resuming planet…", false, IntroChange::ended, "resuming planet…"},
        {"keeps playing", true, "hatching…", true, IntroChange::none, "hatching…"},
        {"stays off", false, "hatching…", false, IntroChange::none, "hatching…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState state;
        if (c.hatching) {
            state.moveSurface(SurfaceMove::hatchStarted);
        }
        // The ellipsis takes several bytes in UTF-8, so the text has to be decoded as such to
        // equal the status the code compares with.
        state.status = QString::fromUtf8(c.status);
        EXPECT_EQ(applyIntroAnimState(state, c.active), c.change);
        EXPECT_EQ(state.hatching(), c.active);
        EXPECT_EQ(state.status, QString::fromUtf8(c.statusAfter));
    }
}

// Gives these tests the engine fixture under a suite name of their own, as GoogleTest does not
// allow TEST and TEST_F in one suite.
class WorldModeSyncEngine : public WorldEngineTest {};

TEST_F(WorldModeSyncEngine, NothingIsAskedOfAnEngineWithoutAHandle) {
    const auto none = KessalEngine::fromHandle(0);
    WorldState state;
    state.phase = WorldPhase::ready;
    // Hatching is switched on first so that a missing engine could be mistaken for a finished
    // intro. The state must still be hatching at the end, with no engine call recorded.
    state.moveSurface(SurfaceMove::hatchStarted);
    const std::size_t mark = callMark();
    EXPECT_FALSE(syncConstructSurfaceFromEngine(state, *none));
    EXPECT_EQ(syncIntroAnimState(state, *none, world.services()).change, IntroChange::none);
    EXPECT_FALSE(enterOrbitView(state, *none));
    EXPECT_TRUE(callsSince(mark).empty());
    EXPECT_TRUE(state.hatching());
}

TEST_F(WorldModeSyncEngine, ThePlayerViewSetInTheEngineOpensTheControlsAtTheNextSync) {
    loadWorld();
    WorldState state;
    state.phase = WorldPhase::ready;
    // This first sync takes in the running session, so the true result after the next step comes
    // from the preset change.
    EXPECT_TRUE(syncConstructSurfaceFromEngine(state, engine()));
    EXPECT_TRUE(state.constructRunning);
    EXPECT_FALSE(state.controlsOpen);

    // Set on the engine directly, leaving the state behind on purpose. The sync has to find the
    // difference, and a repeated sync with nothing new must return false.
    engine().multiverseSetViewPreset(1);
    EXPECT_TRUE(syncConstructSurfaceFromEngine(state, engine()));
    EXPECT_EQ(state.viewPreset, 1);
    EXPECT_TRUE(state.controlsOpen);
    EXPECT_FALSE(syncConstructSurfaceFromEngine(state, engine()));

    // Only the view mode is set here, yet the sync also brings the preset back to 0 and closes the
    // controls.
    engine().constructSetViewMode(0);
    EXPECT_TRUE(syncConstructSurfaceFromEngine(state, engine()));
    EXPECT_EQ(state.viewPreset, 0);
    EXPECT_FALSE(state.controlsOpen);
}

// The phase is left unset, so enterOrbitView must refuse before it reaches the engine: no calls,
// and the state keeps preset 1.
TEST_F(WorldModeSyncEngine, OrbitViewNeedsTheWorldReady) {
    enterSurface();
    WorldState state;
    state.viewPreset = 1;
    // Taken after enterSurface, whose own engine calls would otherwise be counted.
    const std::size_t mark = callMark();
    EXPECT_FALSE(enterOrbitView(state, engine()));
    EXPECT_EQ(state.viewPreset, 1);
    EXPECT_TRUE(callsSince(mark).empty());
}

TEST_F(WorldModeSyncEngine, OrbitViewReturnsHomeAtPresetZero) {
    enterSurface();
    WorldState state;
    state.phase = WorldPhase::ready;
    state.viewPreset = 1;
    const std::size_t mark = callMark();
    EXPECT_TRUE(enterOrbitView(state, engine()));
    EXPECT_EQ(state.viewPreset, 0);
    EXPECT_TRUE(state.constructRunning);
    // Compares the full list in order: return home, set the preset, then read the camera mode and
    // the running flag back. An added or reordered engine call in enterOrbitView fails here.
    EXPECT_EQ(callsSince(mark),
              (std::vector<std::string>{"KessalMultiverseReturnHome", "KessalMultiverseSetViewPreset",
                                        "KessalMultiverseGetCameraMode", "KessalConstructIsRunning"}));
    EXPECT_EQ(engine().multiverseViewPreset(), 0);
}

TEST_F(WorldModeSyncEngine, TheIntroOpensASessionAndItsEndReturnsToOrbitAndCountsAsSeen) {
    loadWorld(true);
    // An assertion that stops the test, because the steps below mean nothing unless the intro is
    // playing.
    ASSERT_TRUE(engine().constructIntroAnimActive());
    WorldState state;
    state.phase = WorldPhase::ready;
    state.constructRunning = true;
    state.viewPreset = 1;
    state.status = QStringLiteral("starting…");

    IntroSync sync = syncIntroAnimState(state, engine(), world.services());
    EXPECT_EQ(sync.change, IntroChange::started);
    EXPECT_FALSE(sync.offerOnboarding);
    EXPECT_TRUE(state.hatching());
    EXPECT_TRUE(world.sceneAudio.sessionActive());
    // Set by the test so that the end of the intro finds the status it replaces with "ready". Any
    // other text would be kept.
    state.status = QStringLiteral("hatching…");

    EXPECT_EQ(syncIntroAnimState(state, engine(), world.services()).change, IntroChange::none);

    // One tick of 7.0 carries the intro past its end, so the next sync sees it inactive while the
    // state is still hatching.
    engine().tick(7.0);
    sync = syncIntroAnimState(state, engine(), world.services());
    EXPECT_EQ(sync.change, IntroChange::ended);
    EXPECT_TRUE(sync.offerOnboarding);
    EXPECT_FALSE(state.hatching());
    EXPECT_EQ(state.status, QStringLiteral("ready"));
    EXPECT_EQ(state.viewPreset, 0);
    EXPECT_EQ(engine().multiverseViewPreset(), 0);
    EXPECT_FALSE(world.sceneAudio.sessionActive());
    EXPECT_TRUE(world.onboarding.hatchIntroSeen());
    // Looks at the saved file as well as the flag in memory. The match is on exact text, without a
    // space after the colon, so it depends on compact JSON.
    EXPECT_TRUE(
        TempSaveFolder::readText(world.folder.path("onboarding_config.json")).contains("\"hatch_intro_seen\":true"));
}

TEST_F(WorldModeSyncEngine, AnIntroEndWhoseSeenFlagCannotBeWrittenStillEnds) {
    auto files = std::make_shared<FailingFiles>();
    // Only writes fail; other file operations go through. Saving the seen flag is thus what
    // breaks, and the intro must still end and return the engine to preset 0.
    files->fails = [](const QString& operation, const QString&) { return operation == "write"; };
    world.folder.useFiles(files);
    loadWorld(true);
    WorldState state;
    state.phase = WorldPhase::ready;
    // Stands in for the sync that would have noticed the start, so the single sync after the tick
    // reports the end.
    state.moveSurface(SurfaceMove::hatchStarted);
    engine().tick(7.0);
    const IntroSync sync = syncIntroAnimState(state, engine(), world.services());
    EXPECT_EQ(sync.change, IntroChange::ended);
    EXPECT_FALSE(state.hatching());
    EXPECT_EQ(engine().multiverseViewPreset(), 0);
}

}  // namespace
