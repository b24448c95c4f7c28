#include "multiverse/world_hud_polls.h"

#include <functional>

#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "world_test_support.h"

namespace {

using Json = nlohmann::ordered_json;

// Times are in microseconds. A turn is granted when at least 100'000 have passed since the last
// granted one, so 5'099'999 is one too early. A refused turn leaves the stored time alone;
// otherwise frequent calls would push the next turn away for good.
TEST(WorldHudPolls, TheGateOpensOnceEveryHundredMilliseconds) {
    WorldState state;
    EXPECT_TRUE(takeHudPollTurn(state, 5'000'000)) << "the first poll after a boot runs at once";
    EXPECT_EQ(state.lastHudPollMicros, 5'000'000);
    EXPECT_FALSE(takeHudPollTurn(state, 5'099'999));
    EXPECT_EQ(state.lastHudPollMicros, 5'000'000);
    EXPECT_TRUE(takeHudPollTurn(state, 5'100'000));
    EXPECT_FALSE(takeHudPollTurn(state, 5'000'000)) << "a clock that went back waits";
}

TEST(WorldHudPolls, ResourcePollsRebuildForAChangedDisplayACellChangeOrWhileCollecting) {
    struct Case {
        const char* name;
        PlanetResourcePoll poll;
        bool rebuild;
        bool collecting;
        std::int32_t biome;
        double progress;
        std::int32_t cell;
    };
    // Before each case: not collecting, biome -1, progress 0.3 (left by an earlier node), cell 2.
    const Case cases[] = {
        {"nothing changed", {{}, false, -1, 0.3, 2}, false, false, -1, 0.3, 2},
        {"progress within the step", {{}, false, -1, 0.304, 2}, false, false, -1, 0.3, 2},
        {"progress past the step", {{}, false, -1, 0.306, 2}, true, false, -1, 0.306, 2},
        {"collecting starts", {{}, true, 4, 0.3, 2}, true, true, 4, 0.3, 2},
        {"a new cell only", {{}, false, -1, 0.302, 5}, true, false, -1, 0.3, 5},
        {"a new biome", {{}, false, 1, 0.3, 2}, true, false, 1, 0.3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState state;
        state.collectProgress = 0.3;
        state.cellBiome = 2;
        EXPECT_EQ(applyPlanetResourcePoll(state, c.poll), c.rebuild);
        EXPECT_EQ(state.collecting, c.collecting);
        EXPECT_EQ(state.collectBiome, c.biome);
        // Exact comparison is right here, because the value is either kept or copied and not
        // calculated.
        EXPECT_EQ(state.collectProgress, c.progress);
        EXPECT_EQ(state.cellBiome, c.cell);
    }

    // A second, identical poll shows that the rebuild comes from the collecting itself and not
    // from a difference.
    WorldState collecting;
    const PlanetResourcePoll same{{}, true, 3, 0.5, 0};
    applyPlanetResourcePoll(collecting, same);
    EXPECT_TRUE(applyPlanetResourcePoll(collecting, same)) << "while collecting every poll rebuilds";
}

// Fills in the fields that most cases share: tower 0, a destination with first cell index 1 and
// biome 3, and zero for the other two cell indices. Cases that vary those two write the poll out
// in full.
TowerTransitPoll tower(bool near, bool inTransit, std::int32_t index = 0, std::int32_t destIx = 1,
                       std::int32_t destBiome = 3) {
    return {near, inTransit, index, destIx, 0, 0, destBiome};
}

TEST(WorldHudPolls, TowerPollsShowHideAndClearThePrompt) {
    struct Case {
        const char* name;
        TowerTransitPoll before;
        bool dismissed;
        TowerTransitPoll poll;
        bool rebuild;
        TowerTransitPoll after;
        bool dismissedAfter;
    };
    const TowerTransitPoll away = TowerTransitPoll::empty();
    // A near tower's poll is stored when any of its fields differ, and a dismissed prompt then
    // comes back, as for destination 2 instead of 1. An identical poll keeps the dismissal.
    // Transit that begins at a tower sets the dismissal, so the prompt does not cover the journey.
    // Away from towers without transit, a differing destination changes nothing: the last case
    // keeps the empty poll although the reply says 4.
    const Case cases[] = {
        {"arriving at a tower", away, false, tower(true, false), true, tower(true, false), false},
        {"still at it", tower(true, false), false, tower(true, false), false, tower(true, false), false},
        {"still at it, dismissed", tower(true, false), true, tower(true, false), false, tower(true, false), true},
        {"another destination", tower(true, false), true, tower(true, false, 0, 2), true, tower(true, false, 0, 2),
         false},
        {"another tower", tower(true, false), true, tower(true, false, 1), true, tower(true, false, 1), false},
        {"another planet kind there", tower(true, false), true, tower(true, false, 0, 1, 5), true,
         tower(true, false, 0, 1, 5), false},
        {"another row of cells",
         tower(true, false),
         false,
         {true, false, 0, 1, -4, 0, 3},
         true,
         {true, false, 0, 1, -4, 0, 3},
         false},
        {"another layer of cells",
         tower(true, false),
         false,
         {true, false, 0, 1, 0, 9, 3},
         true,
         {true, false, 0, 1, 0, 9, 3},
         false},
        {"transit from the tower", tower(true, false), false, tower(true, true), true, tower(true, true), true},
        {"transit from afar", away, false, tower(false, true), false, away, false},
        {"leaving the tower", tower(true, false), true, tower(false, false, -1), true, tower(false, false, -1), false},
        {"out of transit", tower(false, true), true, tower(false, false), true, tower(false, false), false},
        {"still away", away, false, tower(false, false, 0, 4), false, away, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState state;
        state.towerPoll = c.before;
        state.towerPanelDismissed = c.dismissed;
        EXPECT_EQ(applyTowerTransitPoll(state, c.poll), c.rebuild);
        EXPECT_EQ(state.towerPoll, c.after);
        EXPECT_EQ(state.towerPanelDismissed, c.dismissedAfter);
    }
}

TEST(WorldHudPolls, AnInactiveTowerPollClearsOnlyANearTower) {
    WorldState state;
    state.towerPoll = tower(true, false);
    state.towerPanelDismissed = true;
    EXPECT_TRUE(clearTowerTransitPoll(state));
    EXPECT_EQ(state.towerPoll, TowerTransitPoll::empty());
    EXPECT_FALSE(state.towerPanelDismissed);

    // Transit without a near tower is not cleared, and the dismissal that goes with it stays.
    state.towerPoll = tower(false, true);
    state.towerPanelDismissed = true;
    EXPECT_FALSE(clearTowerTransitPoll(state));
    EXPECT_TRUE(state.towerPanelDismissed);
}

// Which of the world's states let the polls read the engine.
TEST(WorldHudPolls, EachPollReadsOnlyInItsSituation) {
    // The inputs are the page's own state and what the engine reports; the rest is the expected
    // answer of each of the five polls.
    struct Case {
        const char* name;
        bool ready, running, hatching, inPatchScene;
        std::int32_t preset;
        WorldEngineFacts engine;
        bool resources, tower;
        PatchClaimPollStep patch;
        bool echo, guide;
    };
    using enum PatchClaimPollStep;
    // Resources need only a handle and a session. The tower and echo polls also need the surface,
    // by the engine's view mode or a patch scene, and hatching stops the tower but not the echoes.
    // The patch poll has three answers: reset without a handle or while hatching, read on the
    // surface or in a scene even without a session, clear otherwise. The guide needs a ready world
    // that is not hatching, and outside a scene the page's preset must agree with the engine's
    // mode; the last case has 1 against 0.
    const Case cases[] = {
        {"walking", true, true, false, false, 1, {true, 1}, true, true, read, true, true},
        {"orbit view", true, true, false, false, 0, {true, 0}, true, false, clear, false, true},
        {"no session", true, false, false, false, 0, {true, 0}, false, false, clear, false, true},
        {"in a patch scene", true, true, false, true, 1, {true, 0}, true, true, read, true, true},
        {"a patch scene without session", true, false, false, true, 1, {true, 0}, false, false, read, false, true},
        {"hatching", true, true, true, false, 1, {true, 1}, true, false, reset, true, false},
        {"no handle", true, true, false, false, 1, {false, 1}, false, false, reset, false, false},
        {"not ready", false, true, false, false, 1, {true, 1}, true, true, read, true, false},
        {"player preset over orbit mode", true, true, false, false, 1, {true, 0}, true, false, clear, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState state;
        state.phase = c.ready ? WorldPhase::ready : WorldPhase::idle;
        state.constructRunning = c.running;
        // Hatching and patch scenes are reached through moveSurface, as moves of one surface
        // state, and no case combines the two.
        if (c.hatching) {
            state.moveSurface(SurfaceMove::hatchStarted);
        }
        if (c.inPatchScene) {
            state.moveSurface(SurfaceMove::patchSceneEntered);
        }
        state.viewPreset = c.preset;
        EXPECT_EQ(planetResourcePollActive(state, c.engine.hasHandle), c.resources);
        EXPECT_EQ(towerTransitPollActive(state, c.engine), c.tower);
        EXPECT_EQ(patchClaimPollStep(state, c.engine), c.patch);
        EXPECT_EQ(echoPollActive(state, c.engine), c.echo);
        EXPECT_EQ(surfaceGuidePollActive(state, c.engine), c.guide);
    }
}

// Starts from what an empty JSON object parses to, so fields a case leaves out hold the parser's
// defaults. The change runs last and can undo the preset values, as the scene-only poll does with
// onPatch.
PatchClaimPoll patch(const std::function<void(PatchClaimPoll&)>& change) {
    PatchClaimPoll poll = PatchClaimPoll::fromJson(Json::object());
    poll.onPatch = true;
    poll.patchIndex = 1;
    change(poll);
    return poll;
}

TEST(WorldHudPolls, PatchPollsKeepChangesAndBringBackThePromptsTheyAllow) {
    struct Case {
        const char* name;
        PatchClaimPoll before;
        bool inScene, claimDismissed, buildDismissed;
        PatchClaimPoll poll;
        bool rebuild;
        PatchClaimPoll after;
        bool inSceneAfter, claimDismissedAfter, buildDismissedAfter;
    };
    // Two polls stand for "no patch": the state before any reply and the parsed empty reply. They
    // are kept apart because the cases check which of them ends up stored.
    const PatchClaimPoll empty = PatchClaimPoll::empty();
    const PatchClaimPoll offPatch = PatchClaimPoll::fromJson(Json::object());
    const PatchClaimPoll claimable = patch([](auto& p) { p.canClaim = true; });
    // Differs from the claimable poll only in fields that do not affect the prompts, the cell and
    // the running build.
    const PatchClaimPoll claimableElsewhere = patch([](auto& p) {
        p.canClaim = true;
        p.cellIx = 4;
        p.buildingInProgress = true;
    });
    const PatchClaimPoll buildable = patch([](auto& p) {
        p.claimed = true;
        p.canBuild = true;
    });
    const PatchClaimPoll inScene = patch([](auto& p) {
        p.inInstance = true;
        p.sceneTitle = "Tower Fall";
    });
    const PatchClaimPoll sceneOnly = patch([](auto& p) {
        p.onPatch = false;
        p.inInstance = true;
    });
    const PatchClaimPoll paused = patch([](auto& p) {
        p.inInstance = true;
        p.sceneTitle = "Tower Fall";
        p.scenePlaying = false;
    });
    // A poll that differs only in ignored fields is not stored at all, so the old cell stays. A
    // change brings back just the prompt it allows: canClaim undoes the claim dismissal, canBuild
    // the build one, and the other keeps its value. Stepping off a patch or out of a scene undoes
    // both, while a poll that is still off touches neither. Whether the world is in the scene
    // follows the poll's inInstance.
    const Case cases[] = {
        {"stepping on a claimable patch", empty, false, true, true, claimable, true, claimable, false, false, true},
        {"only the cell and the build flag differ", claimable, false, true, false, claimableElsewhere, false, claimable,
         false, true, false},
        {"claimed: the build prompt comes back, the claim one stays hidden", claimable, false, true, true, buildable,
         true, buildable, false, true, false},
        {"the same poll again", buildable, false, false, true, buildable, false, buildable, false, false, true},
        {"entering the scene", buildable, false, false, false, inScene, true, inScene, true, false, false},
        {"the scene pauses", inScene, true, false, false, paused, true, paused, true, false, false},
        {"in the scene off the patch", inScene, true, false, false, sceneOnly, true, sceneOnly, true, false, false},
        {"stepping off the patch", claimable, false, true, true, offPatch, true, offPatch, false, false, false},
        {"leaving the scene", sceneOnly, true, true, true, offPatch, true, offPatch, false, false, false},
        {"still off", empty, false, true, true, offPatch, false, empty, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState state;
        state.patchPoll = c.before;
        // The scene is entered through a surface move, so the state begins as it would in play.
        if (c.inScene) {
            state.moveSurface(SurfaceMove::patchSceneEntered);
        }
        state.claimPanelDismissed = c.claimDismissed;
        state.buildPanelDismissed = c.buildDismissed;
        EXPECT_EQ(applyPatchClaimPoll(state, c.poll), c.rebuild);
        EXPECT_EQ(state.patchPoll, c.after);
        EXPECT_EQ(state.inPatchScene(), c.inSceneAfter);
        EXPECT_EQ(state.claimPanelDismissed, c.claimDismissedAfter);
        EXPECT_EQ(state.buildPanelDismissed, c.buildDismissedAfter);
    }
}

// Reset drops the patch, the scene and both dismissals. Both functions return true only when there
// was something to drop, so calling them again each turn causes no further rebuilds.
TEST(WorldHudPolls, PatchResetsAndClearsActOnlyOnAShownPatchOrScene) {
    const PatchClaimPoll claimable = patch([](auto& p) { p.canClaim = true; });
    WorldState state;
    state.patchPoll = claimable;
    state.moveSurface(SurfaceMove::patchSceneEntered);
    state.claimPanelDismissed = true;
    state.buildPanelDismissed = true;
    EXPECT_TRUE(resetPatchClaimPoll(state));
    EXPECT_EQ(state.patchPoll, PatchClaimPoll::empty());
    EXPECT_FALSE(state.inPatchScene() || state.claimPanelDismissed || state.buildPanelDismissed);
    EXPECT_FALSE(resetPatchClaimPoll(state));

    // The patch poll is already empty here, so only the scene can make the reset report a change.
    state.moveSurface(SurfaceMove::patchSceneEntered);
    EXPECT_TRUE(resetPatchClaimPoll(state)) << "a scene alone is reset too";
    EXPECT_FALSE(state.inPatchScene());

    state.patchPoll = claimable;
    state.claimPanelDismissed = true;
    EXPECT_TRUE(clearPatchClaimPoll(state));
    EXPECT_EQ(state.patchPoll, PatchClaimPoll::empty());
    EXPECT_FALSE(state.claimPanelDismissed);
    // With no patch shown, clearing leaves even the dismissal as it was.
    state.claimPanelDismissed = true;
    EXPECT_FALSE(clearPatchClaimPoll(state));
    EXPECT_TRUE(state.claimPanelDismissed);
}

TEST(WorldHudPolls, EchoPollsRebuildOnlyForComparedFields) {
    // Each entry changes a single field away from its default, so a field left out of the
    // comparison would fail under its own name.
    const std::vector<std::pair<const char*, std::function<void(EchoPoll&)>>> changes = {
        {"loose", [](EchoPoll& p) { p.loose = 2; }},
        {"following", [](EchoPoll& p) { p.following = 1; }},
        {"mode", [](EchoPoll& p) { p.mode = "stay"; }},
        {"active slot", [](EchoPoll& p) { p.activeIndex = 3; }},
        {"limp", [](EchoPoll& p) { p.loadoutLimp = true; }},
        {"pending", [](EchoPoll& p) { p.pendingAssign = true; }},
        {"combat mode", [](EchoPoll& p) { p.combatMode = "destruction"; }},
        {"instance", [](EchoPoll& p) { p.instanceActive = true; }},
        {"assault", [](EchoPoll& p) { p.instanceAssault = true; }},
        {"targets", [](EchoPoll& p) { p.instanceTargets = 3; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        WorldState state;
        // A received poll of defaults is put in first. Without it the state would count as never
        // polled, and any poll would be news whatever the field.
        state.echoPoll = EchoPoll::empty();
        EchoPoll poll;
        change(poll);
        EXPECT_TRUE(applyEchoPoll(state, poll));
        EXPECT_EQ(state.echoPoll, poll);
    }
    WorldState state;
    state.echoPoll = EchoPoll::empty();
    // Slot contents and the number of slots are not compared. A poll that differs only there is
    // not stored either, so the state keeps the older loadout.
    EchoPoll slotsOnly;
    slotsOnly.loadout[2].assigned = true;
    slotsOnly.loadout[2].traitKey = "emoji:3:e12:1:rift";
    slotsOnly.maxSlots = 6;
    EXPECT_FALSE(applyEchoPoll(state, slotsOnly));
    EXPECT_EQ(state.echoPoll, EchoPoll::empty());

    EchoPoll shown;
    shown.loose = 1;
    applyEchoPoll(state, shown);
    EXPECT_TRUE(clearEchoPoll(state));
    EXPECT_EQ(state.echoPoll, std::nullopt);
    EXPECT_FALSE(clearEchoPoll(state));
}

// The state tells "no poll yet" from "a poll of defaults" by an optional, so the first reply is
// reported even when all its fields are defaults, and the same reply a second time is not.
TEST(WorldHudPolls, AFirstEchoPollIsReceivedEvenWithEveryDefaultAndOnlyAReceivedOneIsCleared) {
    WorldState state;
    EXPECT_TRUE(applyEchoPoll(state, EchoPoll::empty())) << "nobody out yet is news, not \"no poll\"";
    EXPECT_EQ(state.echoPoll, EchoPoll::empty());
    EXPECT_FALSE(applyEchoPoll(state, EchoPoll::empty()));

    EXPECT_TRUE(clearEchoPoll(state)) << "a received poll of defaults is still dropped off the surface";
    EXPECT_EQ(state.echoPoll, std::nullopt);
    EXPECT_FALSE(clearEchoPoll(state));
}

// The parameters are those the cases vary; the remaining coordinates are fixed. The bearing comes
// last here but second in the struct.
SurfaceGuideTarget target(bool active, double anchorX = 0.5, double targetY = 0.5, double bearing = 0) {
    return {active, bearing, anchorX, 0.62, 0.5, targetY};
}

TEST(WorldHudPolls, AGuideTargetMovesWhenItsActiveFlagOrACoordinateChangesEnough) {
    struct Case {
        const char* name;
        SurfaceGuideTarget now, before;
        bool moved;
    };
    // The current target comes first, the earlier one second. Coordinates count from a step of
    // about 0.008: 0.507 against 0.5 is too little, 0.491 against 0.5 is enough. Between two
    // inactive targets no distance counts, and a changed bearing alone does not either.
    const Case cases[] = {
        {"appears", target(true), target(false), true},
        {"goes", target(false), target(true), true},
        {"both inactive far apart", target(false, 0.1), target(false, 0.9), false},
        {"moved by less than 0.008", target(true, 0.507), target(true, 0.5), false},
        {"moved by 0.009", target(true, 0.5, 0.491), target(true, 0.5, 0.5), true},
        {"turned only", target(true, 0.5, 0.5, 90), target(true), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(guideTargetMoved(c.now, c.before), c.moved);
    }
}

// The function only hands a moved guide back, and storing it is left to the caller once the frame
// is over. Clearing works the other way: it changes the state itself and asks for a rebuild.
TEST(WorldHudPolls, AMovedGuideIsStoredAfterTheFrameAndAnInactiveOneClearsAtOnce) {
    WorldState state;
    const SurfaceGuidePoll echoShown{target(true, 0.5, 0.2), SurfaceGuideTarget()};
    GuidePollResult result = applySurfaceGuidePoll(state, echoShown);
    EXPECT_FALSE(result.rebuild);
    ASSERT_TRUE(result.storeAfterFrame.has_value());
    EXPECT_EQ(*result.storeAfterFrame, echoShown);
    EXPECT_EQ(state.guidePoll, SurfaceGuidePoll::empty()) << "nothing is stored during the frame";

    // Plays the caller's part and stores the guide, so the next polls have something to be
    // compared with.
    state.guidePoll = echoShown;
    // A shift of 0.005 stays under the step and hands nothing back; the second target appearing is
    // enough on its own.
    EXPECT_FALSE(applySurfaceGuidePoll(state, {target(true, 0.505, 0.2), SurfaceGuideTarget()}).storeAfterFrame);
    EXPECT_TRUE(applySurfaceGuidePoll(state, {target(true, 0.5, 0.2), target(true)}).storeAfterFrame);

    result = clearSurfaceGuidePoll(state);
    EXPECT_TRUE(result.rebuild);
    EXPECT_FALSE(result.storeAfterFrame);
    EXPECT_EQ(state.guidePoll, SurfaceGuidePoll::empty());
    EXPECT_FALSE(clearSurfaceGuidePoll(state).rebuild);
}

// ---- Through the stand-in engine ----

class WorldHudPollsEngine : public WorldEngineTest {
protected:
    // The state of a world that is ready and walking on the surface.
    WorldState walking() {
        // This state is set by hand and does not move the engine. A test calls enterSurface() as
        // well, because the polls look at both.
        WorldState state;
        state.phase = WorldPhase::ready;
        state.constructRunning = true;
        state.viewPreset = 1;
        state.controlsOpen = true;
        return state;
    }
    // Begins well past zero so that the first turn is always due. nextTurn() moves the clock by
    // exactly one interval and returns the new time, so each call opens the gate once.
    std::int64_t m_now = 1'000'000'000;
    std::int64_t nextTurn() { return m_now += kHudPollIntervalMicros; }
};

TEST_F(WorldHudPollsEngine, WalkingOntoAPatchShowsItsClaimPromptAndAGuide) {
    enterSurface();
    teleport("patch0");
    WorldState state = walking();
    // Dismissed beforehand, so that the check below proves the claimable patch brought the prompt
    // back.
    state.claimPanelDismissed = true;
    const HudPollResult result = pollHudIfDue(state, engine(), world.services(), nextTurn());
    EXPECT_TRUE(result.rebuild);
    EXPECT_TRUE(state.patchPoll.onPatch);
    EXPECT_EQ(state.patchPoll.patchIndex, 0);
    EXPECT_TRUE(state.patchPoll.canClaim);
    EXPECT_FALSE(state.claimPanelDismissed);
    // The guide arrives in the result and is not yet in the state, as it is to be stored after the
    // frame.
    ASSERT_TRUE(result.guideAfterFrame.has_value());
    EXPECT_TRUE(result.guideAfterFrame->echo.active) << "the planet has wild echoes";
    ASSERT_TRUE(state.echoPoll.has_value());
    EXPECT_EQ(state.echoPoll->loose, 3);

    const std::size_t mark = callMark();
    // m_now still holds the time of the granted turn, so this call is one microsecond short of the
    // next one.
    EXPECT_FALSE(pollHudIfDue(state, engine(), world.services(), m_now + 99'999).rebuild);
    // The recorded engine calls prove that the gate is checked before anything is read.
    EXPECT_TRUE(callsSince(mark).empty()) << "within 100 ms nothing is polled";
}

TEST_F(WorldHudPollsEngine, CollectedResourcesPlayTheSoundAndReachTheStore) {
    enterSurface();
    teleport("resource");
    WorldState state = walking();
    // The engine advances by 2.5 in five ticks, so that there is something collected when the poll
    // reads it.
    for (int i = 0; i < 5; ++i) {
        engine().tick(0.5);
    }
    ASSERT_TRUE(pollPlanetResources(state, engine(), world.services()));
    EXPECT_TRUE(state.collecting);
    // The cell's biome is used as an index below, so it must not be negative.
    EXPECT_GE(state.collectBiome, 0);
    EXPECT_EQ(state.collectBiome, state.cellBiome);
    EXPECT_EQ(world.resources.counts()[static_cast<std::size_t>(state.cellBiome)], 1);
    // A single revision step means that the store was changed once by this poll.
    EXPECT_EQ(world.resources.revision(), 1u);
    EXPECT_TRUE(world.players.playLog().contains("audio/collect_resource.mp3"));

    // The engine is still on the surface, so the missing session alone stops the poll.
    state.constructRunning = false;
    EXPECT_FALSE(pollPlanetResources(state, engine(), world.services())) << "no session, no poll";
}

TEST_F(WorldHudPollsEngine, TravellingFromATowerHidesItsPromptUntilTheTowerIsLeft) {
    enterSurface();
    teleport("tower");
    WorldState state = walking();
    ASSERT_TRUE(pollTowerTransit(state, engine()));
    EXPECT_TRUE(state.towerPoll.near);
    EXPECT_EQ(state.towerPoll.tower, 0);
    EXPECT_FALSE(state.towerPanelDismissed);

    // The launch changes only the engine; the state learns of it through the next poll.
    ASSERT_TRUE(engine().towerTransitLaunch(0));
    ASSERT_TRUE(pollTowerTransit(state, engine()));
    EXPECT_TRUE(state.towerPoll.inTransit);
    EXPECT_TRUE(state.towerPanelDismissed);

    // Only the engine's mode is changed and the state's preset stays at 1, so the poll must go by
    // the engine. The tower still counts as near during the transit, which is why there is
    // something to clear.
    engine().constructSetViewMode(0);
    ASSERT_TRUE(pollTowerTransit(state, engine())) << "off the surface the prompt is cleared";
    EXPECT_EQ(state.towerPoll, TowerTransitPoll::empty());
    EXPECT_FALSE(state.towerPanelDismissed);
}

TEST_F(WorldHudPollsEngine, AMalformedReplySkipsOnlyItsOwnPoll) {
    enterSurface();
    teleport("patch0");
    control({{"reply", {{"KessalTowerTransitPollJSON", {{"hex", "7b22ff"}}}}}});
    // This reply is valid JSON with text where a number belongs, so it fails later than the
    // tower's reply, when the field is read.
    control({{"reply", {{"KessalEchoPollJSON", R"({"loose": "many"})"}}}});
    WorldState state = walking();
    // Both polls get values that differ from the defaults, so that keeping the state can be told
    // from resetting it.
    state.towerPoll = tower(true, false);
    state.echoPoll = EchoPoll::empty();
    state.echoPoll->following = 2;
    // The rebuild comes from the patch poll, which still goes through in the same turn.
    EXPECT_TRUE(pollHudIfDue(state, engine(), world.services(), nextTurn()).rebuild);
    EXPECT_EQ(state.towerPoll, tower(true, false)) << "an undecodable tower reply keeps the state";
    ASSERT_TRUE(state.echoPoll.has_value());
    EXPECT_EQ(state.echoPoll->following, 2) << "an echo reply of the wrong kind keeps the state";
    EXPECT_TRUE(state.patchPoll.onPatch) << "the other polls still run";
}

// Qt takes a plain function as message handler, which can't capture anything, so the list is
// reached through this pointer. It is null whenever no test is listening.
QStringList* g_warnings = nullptr;

// Keeps warnings only. Messages are not passed on to the earlier handler, so nothing is printed
// while this one is installed.
void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && g_warnings != nullptr) {
        g_warnings->push_back(message);
    }
}

// Polled every 100 ms: a reply that stays broken is logged once, and again after the poll went well in between.
TEST_F(WorldHudPollsEngine, AFailingPollIsLoggedOnceUntilItGoesWellAgain) {
    enterSurface();
    teleport("tower");
    QStringList warnings;
    g_warnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    WorldState state = walking();
    // Every turn gets its own time, so the gate lets each of them through to the engine.
    const auto pollTurns = [&](int turns) {
        for (int turn = 0; turn < turns; ++turn) {
            pollHudIfDue(state, engine(), world.services(), nextTurn());
        }
    };
    control({{"reply", {{"KessalTowerTransitPollJSON", {{"hex", "7b22ff"}}}}}});
    pollTurns(5);
    control({{"reply", {{"KessalTowerTransitPollJSON", nullptr}}}});
    pollTurns(1);
    control({{"reply", {{"KessalTowerTransitPollJSON", {{"hex", "7b22ff"}}}}}});
    pollTurns(5);
    // The handler is put back before the first assertion. A failing ASSERT leaves the test at
    // once, and the handler would then write into a list that no longer exists.
    qInstallMessageHandler(previous);
    g_warnings = nullptr;

    // Ten of the eleven turns fail, in two runs of five, and each run is logged once.
    ASSERT_EQ(warnings.size(), 2) << warnings.join(" | ").toStdString();
    for (const QString& warning : warnings) {
        EXPECT_TRUE(warning.startsWith("World: tower transit poll skipped: ")) << warning.toStdString();
    }
}

TEST_F(WorldHudPollsEngine, AbsentRepliesReadAsEmptyObjects) {
    enterSurface();
    for (const char* name : {"KessalPatchClaimPollJSON", "KessalTowerTransitPollJSON", "KessalSurfaceGuidePollJSON",
                             "KessalPlanetResourcesPollJSON"}) {
        control({{"reply", {{name, "absent"}}}});
    }
    // The state is filled with values unlike the defaults, so each check below shows that the
    // absent reply was applied and not just skipped.
    WorldState state = walking();
    state.patchPoll = patch([](auto& p) { p.canBuild = true; });
    state.towerPoll = tower(true, false);
    state.guidePoll = {target(true), target(true)};
    state.cellBiome = 4;
    state.collecting = true;
    state.collectBiome = 4;
    const HudPollResult result = pollHudIfDue(state, engine(), world.services(), nextTurn());
    EXPECT_TRUE(result.rebuild);
    EXPECT_FALSE(state.patchPoll.onPatch);
    EXPECT_FALSE(state.towerPoll.near);
    EXPECT_FALSE(state.collecting);
    // An empty object parses to biome -1, meaning no collection, while the cell falls back to 0.
    EXPECT_EQ(state.collectBiome, -1);
    EXPECT_EQ(state.cellBiome, 0);
    // The guide poll does run here, so its targets going inactive is a change to be stored after
    // the frame and not an immediate clear.
    ASSERT_TRUE(result.guideAfterFrame.has_value());
    EXPECT_EQ(*result.guideAfterFrame, SurfaceGuidePoll::empty());
}

TEST_F(WorldHudPollsEngine, InOrbitViewOnlyTheGuideAndResourcesPollAndTheSurfaceStateClears) {
    // The world is loaded without entering the surface and the preset keeps its default, so page
    // and engine agree on orbit view.
    loadWorld();
    WorldState state;
    state.phase = WorldPhase::ready;
    state.constructRunning = true;
    state.patchPoll = patch([](auto& p) { p.canClaim = true; });
    state.towerPoll = tower(true, false);
    state.echoPoll = EchoPoll::empty();
    state.echoPoll->loose = 3;
    // Marked after loading, so the calls made while the world booted are not counted.
    const std::size_t mark = callMark();
    pollHudIfDue(state, engine(), world.services(), nextTurn());
    EXPECT_EQ(state.patchPoll, PatchClaimPoll::empty());
    EXPECT_EQ(state.towerPoll, TowerTransitPoll::empty());
    EXPECT_EQ(state.echoPoll, std::nullopt);
    const std::vector<std::string> called = callsSince(mark);
    for (const char* skipped : {"KessalPatchClaimPollJSON", "KessalTowerTransitPollJSON", "KessalEchoPollJSON"}) {
        EXPECT_EQ(std::count(called.begin(), called.end(), skipped), 0) << skipped;
    }
    // Exactly one call each: a single turn reads a poll once.
    for (const char* polled : {"KessalPlanetResourcesPollJSON", "KessalSurfaceGuidePollJSON"}) {
        EXPECT_EQ(std::count(called.begin(), called.end(), polled), 1) << polled;
    }
}

TEST_F(WorldHudPollsEngine, InOrbitViewABuildStillToLandIsAskedAfter) {
    loadWorld();
    WorldState state;
    state.phase = WorldPhase::ready;
    state.constructRunning = true;
    // Without a build to land, orbit view does not read the patch poll; with one, only whether a build runs.
    const std::size_t mark = callMark();
    EXPECT_FALSE(pollHudIfDue(state, engine(), world.services(), nextTurn()).buildIdle);
    std::vector<std::string> called = callsSince(mark);
    EXPECT_EQ(std::count(called.begin(), called.end(), "KessalPatchClaimPollJSON"), 0);
    // The last argument says that a build is still to land. It makes the turn read the patch poll
    // for that one answer, although orbit view would otherwise clear it unread.
    const HudPollResult pending = pollHudIfDue(state, engine(), world.services(), nextTurn(), true);
    EXPECT_TRUE(pending.buildIdle) << "no build runs";
    EXPECT_FALSE(pending.rebuild);
    EXPECT_EQ(state.patchPoll, PatchClaimPoll::empty()) << "the prompts stay as orbit view has them";
    // Counted from the same mark as before, so the total of one belongs to the second turn alone.
    called = callsSince(mark);
    EXPECT_EQ(std::count(called.begin(), called.end(), "KessalPatchClaimPollJSON"), 1);
}

}  // namespace
