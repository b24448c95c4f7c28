// The surface actions on the stand-in's planet: claims, builds with their wait, tower travel and the patch scene,
// with their sounds, notices and the world state they leave.

#include <deque>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/scene_audio_director.h"
#include "base/kessal_json.h"
#include "engine/kessal_workers.h"
#include "multiverse/planet_claim_store.h"
#include "multiverse/planet_resource_store.h"
#include "multiverse/ui/world_surface_actions.h"
#include "world_sheets_window.h"

namespace {

using nlohmann::json;

// A ready world in walk view on the stand-in's planet, standing on patch 0 of the home cell, with the surface
// actions over it. The build's pauses are kept for the test to run one by one; the picker gives `picked`.
class WorldSurfaceActionsTest : public WorldSheetsTest {
protected:
    // The state is filled in by hand to match the engine: preset 1 goes to both, and the poll is
    // read last so that it describes patch 0 and not the place before the teleport.
    void SetUp() override {
        WorldSheetsTest::SetUp();
        engine->multiverseSetViewPreset(1);
        control({{"teleport", "patch0"}});
        state.phase = WorldPhase::ready;
        state.constructRunning = true;
        state.viewPreset = 1;
        readPatchPoll();
    }
    // Pauses still queued are run while the engine and the stores exist, since the base TearDown
    // destroys the engine. A pause may queue the next one, so the loop goes on until the wait
    // gives up or lands; its bound on rounds makes this end.
    void TearDown() override {
        while (!pauses.empty()) {
            runPause();
        }
        settle();
        WorldSheetsTest::TearDown();
    }

    // The ASSERT leaves only this helper, so a refused request marks the test as failed but the
    // test's next line still runs.
    static void control(const json& request) { ASSERT_EQ(standin::control(request.dump()), 0); }
    // The poll held in the state is a snapshot. Moving or changing the engine through control()
    // does not touch it, so a test reads it again whenever the actions should see the new place,
    // and skips that when it wants them to work from an old one.
    void readPatchPoll() { state.patchPoll = PatchClaimPoll::fromJson(engine->patchClaimPoll()); }
    // The engine's calls after the mark, owned replies' frees left out.
    static std::vector<std::string> callsSince(std::size_t mark) {
        // The mark is the length of the call log at an earlier moment, so dropping that many
        // entries from the copy leaves the later ones. It holds only while the log grows; after a
        // standin::reset() an old mark could point past the end.
        std::vector<std::string> called = standin::calledExports();
        called.erase(called.begin(), called.begin() + static_cast<std::ptrdiff_t>(mark));
        std::erase(called, "KessalAIFreeString");
        return called;
    }
    // Claims the planet in the engine and the store, as an earlier claim did.
    void claimHome() {
        // Claims directly on the engine, not through the actions, so no claim sound or notice gets
        // into what a test checks later. The store is given the same cell by hand, which is why
        // builds are later found under the key "0,0,0".
        ASSERT_TRUE(engine->patchClaimPlanet());
        claims.claimCell(0, 0, 0);
        readPatchPoll();
        ASSERT_TRUE(state.patchPoll.canBuild);
    }
    // Runs the next pause of the build wait.
    void runPause() {
        ASSERT_FALSE(pauses.empty());
        // The entry is moved out and popped before its work runs, because the work may ask for
        // another pause and so append to this same deque.
        auto [context, work] = std::move(pauses.front());
        pauses.pop_front();
        // Work whose context object has been deleted is dropped, as a Qt timer bound to a context
        // object would do.
        if (context) {
            work();
        }
        settle();
    }
    // The log serves for order and counts, while playing() asks what sounds now; a test needs the
    // second to see that the rising sound was stopped.
    QStringList played() const { return players.playLog(); }
    bool playing(const QString& asset) const { return players.playing().contains(asset); }

    // The actions are made on the first call and kept, so a test that wants another view sets it
    // before that call. The engine and the picked scene are read through lambdas at the time of
    // use, so those can be replaced later.
    WorldSurfaceActions& actions() {
        if (!m_actions) {
            m_actions = std::make_unique<WorldSurfaceActions>(WorldSurfaceActionsContext{
                .view = view,
                .state = state,
                .engine = [this] { return engine; },
                .services = {audio, sceneAudio, onboarding, resources},
                .claims = claims,
                .sceneCatalog = [] { return buildSceneGalleryCatalog(); },
                .rebuild = [this] { ++rebuilds; },
                .resendHeldMoveKeys = [this] { ++moveKeysResent; },
                .pickScene =
                    [this](const QWidget*, std::vector<SceneCatalogEntry> scenes) {
                        // Keeps the list the picker was offered for the test to check. The answer
                        // is ready at once, and tests call settle() after opening the picker so
                        // that the continuation gets its turn.
                        offered = std::move(scenes);
                        return QtFuture::makeReadyFuture(picked);
                    },
                .buildDelay =
                    [this](std::chrono::milliseconds pause, QObject* context, std::function<void()> work) {
                        // No real time passes here: the length is noted, and the work waits in the
                        // deque until runPause() takes it.
                        pauseLengths.push_back(pause);
                        pauses.emplace_back(QPointer<QObject>(context), std::move(work));
                    },
            });
        }
        return *m_actions;
    }

    // The delay function given here drops its work, so nothing the director schedules through it
    // runs during a test.
    SceneAudioDirector sceneAudio{audio, [](std::chrono::milliseconds, std::function<void()>) {}};
    OnboardingStore onboarding;
    PlanetResourceStore resources;
    PlanetClaimStore claims;
    WorldState state;
    QWidget* view = home;
    int rebuilds = 0;
    int moveKeysResent = 0;
    // Empty stands for a picker closed without a choice.
    std::optional<SceneCatalogEntry> picked;
    std::vector<SceneCatalogEntry> offered;
    // The context is held by QPointer, which turns null when the object is deleted, so runPause()
    // can tell that the work has lost its owner.
    std::deque<std::pair<QPointer<QObject>, std::function<void()>>> pauses;
    std::vector<std::chrono::milliseconds> pauseLengths;

private:
    // Declared last and so destroyed first, while the state, stores and audio handed to it still
    // exist.
    std::unique_ptr<WorldSurfaceActions> m_actions;
};

const QString kClaimSound = "audio/planet_claim.mp3";
const QString kRisingSound = "audio/building_rising.mp3";
const QString kBoomSound = "audio/hit_planet_boom.mp3";

// All cases share one claim store that is not emptied between them. The refused cases expect it
// empty, so the accepted case has to stay last.
TEST_F(WorldSurfaceActionsTest, AClaimRecordsTheHeldCellOrTellsWhyItWasRefused) {
    ASSERT_TRUE(state.patchPoll.canClaim);
    struct Case {
        const char* name;
        std::function<void()> before;
        std::vector<std::string> calls;
        std::set<std::string> claimed;
        QString notice;
        bool error;
    };
    const Case cases[] = {
        {"refused with the engine's reason",
         [] {
             // The poll was read before this teleport, so the state still offers a claim while the
             // engine stands at the tower. The refusal therefore comes from the engine and brings
             // its own text.
             control({{"teleport", "tower"}});
         },
         {"KessalPatchClaimPlanet", "KessalGetLastError"},
         {},
         "Nothing to claim here",
         true},
        {"refused without a reason",
         [] {
             // The call fails but leaves no reason, so the last error is still asked for and the
             // notice falls back to the general text.
             control({{"fail", {{"KessalPatchClaimPlanet", -1}}}});
         },
         {"KessalPatchClaimPlanet", "KessalGetLastError"},
         {},
         "Claim failed",
         true},
        {"accepted: the cell of the poll held, not the engine's",
         [this] {
             // The engine still stands in the home cell, so finding "5,-2,7" in the store shows
             // that the key was built from the held poll.
             state.patchPoll.cellIx = 5;
             state.patchPoll.cellIy = -2;
             state.patchPoll.cellIz = 7;
         },
         {"KessalPatchClaimPlanet", "KessalPatchClaimSyncJSON"},
         {"5,-2,7"},
         QString::fromUtf8("Planet claimed — build on any patch"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the notice of the case before, which could otherwise pass for this one's.
        host.controller().dismiss();
        readPatchPoll();
        state.claimPanelDismissed = false;
        c.before();
        const QStringList playedBefore = played();
        // Taken after the case's preparation, so the calls made by the poll and by control() are
        // not counted.
        const std::size_t mark = standin::calledExports().size();
        rebuilds = 0;
        actions().claimPlanet();
        EXPECT_TRUE(state.claimPanelDismissed) << "the prompt goes at once";
        EXPECT_GE(rebuilds, 1);
        EXPECT_EQ(callsSince(mark), c.calls);
        EXPECT_EQ(claims.claims().claimed, c.claimed);
        EXPECT_EQ(notice(), c.notice);
        ASSERT_TRUE(host.controller().current().has_value());
        EXPECT_EQ(host.controller().current()->error, c.error);
        EXPECT_EQ(played().size() - playedBefore.size(), c.error ? 0 : 1) << "the sound follows the sync";
        if (!c.error) {
            EXPECT_EQ(played().back(), kClaimSound);
        }
        // A null lifts the forced failure, and the teleport undoes the tower case, so the next
        // case starts from a patch that can be claimed.
        control({{"fail", {{"KessalPatchClaimPlanet", nullptr}}}, {"teleport", "patch0"}});
    }
}

// Scene numbers count from 1 and catalog positions from 0, so scene 5 is read from position 4. The
// index must lie between 1 and the catalog's size, as 0 would wrap to a huge position. The result
// is a copy that a test may alter.
SceneCatalogEntry surfaceScene(int index) {
    return buildSceneGalleryCatalog()[static_cast<std::size_t>(index - 1)];
}

// With the manual clock a build gets on only through advance_ms. Here 1600 ms pass before the
// first pause is run, so its single poll already finds the build done: one pause of 80 ms, one
// poll, one sync.
TEST_F(WorldSurfaceActionsTest, ABuildThatLandsWithinOneRoundWaitsOnceThenLandsOnThePatchItWasGiven) {
    control({{"clock", "manual"}});
    claimHome();
    picked = surfaceScene(5);
    const std::pair<const char*, int> patches[] = {{"patch0", 0}, {"patch3", 3}};
    for (const auto& [where, patch] : patches) {
        SCOPED_TRACE(where);
        control({{"teleport", where}});
        // The patch comes from the held poll, so it is read again after each teleport; otherwise
        // the second pass would build on patch 0 again.
        readPatchPoll();
        state.buildPanelDismissed = false;
        pauseLengths.clear();
        actions().openPatchBuildPicker();
        EXPECT_TRUE(state.buildPanelDismissed);
        settle();
        EXPECT_EQ(offered.size(), 31U) << "the picker is given the whole catalog";
        EXPECT_EQ(notice(), QString::fromUtf8("Building Simple Car…"));
        EXPECT_TRUE(playing(kRisingSound));
        ASSERT_EQ(pauses.size(), 1U);

        control({{"advance_ms", 1600}});
        const std::size_t mark = standin::calledExports().size();
        runPause();
        EXPECT_EQ(pauseLengths, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(80)});
        EXPECT_TRUE(pauses.empty());
        EXPECT_EQ(callsSince(mark), (std::vector<std::string>{"KessalPatchClaimPollJSON", "KessalPatchClaimSyncJSON"}));
        EXPECT_FALSE(playing(kRisingSound));
        EXPECT_EQ(played().back(), kBoomSound);
        EXPECT_EQ(notice(), "Simple Car landed on patch #" + QString::number(patch));
    }
    // Both builds lie in the same cell, so the store holds one entry with two patches, not two
    // entries.
    ASSERT_EQ(claims.claims().builds.size(), 1U);
    EXPECT_EQ(claims.claims().builds[0].cellKey, "0,0,0");
    EXPECT_EQ(claims.claims().builds[0].patches,
              (std::vector<PlanetClaims::PatchBuild>{{.patchIndex = 0, .sceneIndex = 5},
                                                     {.patchIndex = 3, .sceneIndex = 5}}));
}

TEST_F(WorldSurfaceActionsTest, TheBuildWaitLeavesABusyEngineAloneAndLandsWhenTheHandleGoes) {
    control({{"clock", "manual"}});
    claimHome();
    picked = surfaceScene(7);
    actions().openPatchBuildPicker();
    settle();
    // The clock has not moved, so this round finds the build unfinished and queues another pause.
    runPause();
    ASSERT_EQ(pauses.size(), 1U) << "still building";

    const std::uint64_t handle = engine->handle();
    // Marks the engine as in use by a worker. The round must then make no call into it, not even a
    // poll, and only queue the next pause.
    ASSERT_TRUE(kessal_workers::enter(handle));
    std::size_t mark = standin::calledExports().size();
    runPause();
    EXPECT_EQ(callsSince(mark), std::vector<std::string>()) << "a worker is inside the engine";
    EXPECT_EQ(pauses.size(), 1U);
    EXPECT_FALSE(kessal_workers::leave(handle));

    // Without a handle there is nothing left to poll, and the wait takes that as a landing: the
    // build goes into the store and is announced, but no sync is sent. The mark is taken after
    // destroy() so that its own calls are not counted.
    engine->destroy();
    mark = standin::calledExports().size();
    runPause();
    EXPECT_EQ(callsSince(mark), std::vector<std::string>());
    EXPECT_TRUE(pauses.empty());
    EXPECT_FALSE(playing(kRisingSound));
    EXPECT_EQ(played().back(), kBoomSound);
    ASSERT_EQ(claims.claims().builds.size(), 1U);
    EXPECT_EQ(claims.claims().builds[0].patches, (std::vector<PlanetClaims::PatchBuild>{{0, 7}}));
    EXPECT_EQ(notice(), "Ragdoll Flail landed on patch #0");
}

TEST_F(WorldSurfaceActionsTest, TheBuildWaitEndsWithTheViewOrAtItsBound) {
    control({{"clock", "manual"}});
    claimHome();
    picked = surfaceScene(5);

    // The view goes: the impact still sounds, nothing is recorded or told.
    auto* gone = new QWidget;
    // Set before the first call to actions(), which is when the view is handed over.
    view = gone;
    actions().openPatchBuildPicker();
    settle();
    ASSERT_EQ(pauses.size(), 1U);
    const QString told = notice();
    delete gone;
    runPause();
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(played().back(), kBoomSound);
    EXPECT_FALSE(playing(kRisingSound));
    EXPECT_TRUE(claims.claims().builds.empty());
    // The notice is still the one from the start of the build, as no landing was announced.
    EXPECT_EQ(notice(), told);

    // A build that never lands (the clock stands still) is waited for a bounded number of rounds, and then handed
    // on unrecorded, the user told that it goes on.
    control({{"teleport", "patch1"}});
    readPatchPoll();
    // The build begun on patch 0 is still running, because the clock has not been advanced. The
    // second wait relies on it, since PatchBuildWait::start only waits and begins no build.
    ASSERT_TRUE(state.patchPoll.buildingInProgress);
    int rounds = 0;
    std::optional<PatchBuildLanding> handedOn;
    // Started by hand because this wait does not go through the picker, so that the check below
    // can show the wait stopping it. The log is copied afterwards, so any later sound would make
    // it differ.
    audio.playBuildingRisingSfx();
    const QStringList playedBefore = played();
    PatchBuildWait::start(
        {.engine = engine,
         .view = home,
         .audio = audio,
         .claims = claims,
         .patchIndex = 1,
         .sceneIndex = 5,
         .sceneTitle = "Simple Car"},
        [&rounds](std::chrono::milliseconds, QObject*, std::function<void()> work) {
            // The work runs inside the delay call, so a round that asks for another pause gets it
            // at once and the whole wait passes without real time.
            ++rounds;
            work();
        },
        [&handedOn](PatchBuildLanding landing) { handedOn.emplace(std::move(landing)); });
    settle();
    EXPECT_EQ(rounds, PatchBuildWait::kMaxRounds);
    EXPECT_TRUE(PatchClaimPoll::fromJson(engine->patchClaimPoll()).buildingInProgress) << "the engine still builds";
    EXPECT_FALSE(playing(kRisingSound));
    EXPECT_EQ(played(), playedBefore) << "no impact for a build that did not land";
    EXPECT_TRUE(claims.claims().builds.empty());
    EXPECT_EQ(notice(), QString::fromUtf8("Still building — check back soon"));
    ASSERT_TRUE(handedOn.has_value());
    EXPECT_EQ(handedOn->patchIndex, 1);
    EXPECT_EQ(handedOn->sceneIndex, 5);
}

TEST_F(WorldSurfaceActionsTest, ABuildThatOutlastsTheWaitLandsWhenTheEngineReportsIt) {
    control({{"clock", "manual"}});
    claimHome();
    picked = surfaceScene(5);
    actions().openPatchBuildPicker();
    settle();
    // The build still belongs to the running wait, so this call must do nothing; landing it here
    // would record it early.
    actions().landPendingBuild();
    EXPECT_TRUE(claims.claims().builds.empty()) << "nothing is pending while the wait runs";
    // Each round must leave exactly one pause for the next, and the last round must leave none.
    // The clock stands still throughout, so the wait can end only at its bound.
    for (int round = 0; round < PatchBuildWait::kMaxRounds; ++round) {
        ASSERT_EQ(pauses.size(), 1U) << round;
        runPause();
    }
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(notice(), QString::fromUtf8("Still building — check back soon"));
    EXPECT_TRUE(actions().hasPendingBuild());
    EXPECT_TRUE(claims.claims().builds.empty());
    EXPECT_FALSE(playing(kRisingSound));
    EXPECT_NE(played().back(), kBoomSound);

    control({{"advance_ms", 1600}});
    // Checked before the landing, because landPendingBuild() makes no poll of its own: the calls
    // below show only the sync.
    ASSERT_FALSE(PatchClaimPoll::fromJson(engine->patchClaimPoll()).buildingInProgress);
    const std::size_t mark = standin::calledExports().size();
    actions().landPendingBuild();
    EXPECT_FALSE(actions().hasPendingBuild());
    EXPECT_EQ(callsSince(mark), std::vector<std::string>{"KessalPatchClaimSyncJSON"});
    ASSERT_EQ(claims.claims().builds.size(), 1U);
    EXPECT_EQ(claims.claims().builds[0].patches, (std::vector<PlanetClaims::PatchBuild>{{0, 5}}));
    EXPECT_EQ(played().back(), kBoomSound);
    EXPECT_EQ(notice(), "Simple Car landed on patch #0");
    ASSERT_TRUE(PatchClaimPoll::fromJson(engine->patchClaimPoll()).canEnter) << "the engine kept the build";

    // A build given up on an engine that is gone is kept, and lands on the engine the world runs on next.
    control({{"teleport", "patch2"}});
    readPatchPoll();
    actions().openPatchBuildPicker();
    settle();
    for (int round = 0; round < PatchBuildWait::kMaxRounds; ++round) {
        runPause();
    }
    ASSERT_TRUE(actions().hasPendingBuild());
    // The pending build has to survive this, because there is no engine to send the sync to. The
    // actions reach the new engine through their lambda, and the build is then added after the one
    // on patch 0.
    engine->destroy();
    actions().landPendingBuild();
    EXPECT_TRUE(actions().hasPendingBuild()) << "an engine without a handle lands nothing";
    engine = KessalEngine::create();
    ASSERT_EQ(engine->init(96, 64, 1.0), 0);
    actions().landPendingBuild();
    EXPECT_FALSE(actions().hasPendingBuild());
    EXPECT_EQ(claims.claims().builds[0].patches, (std::vector<PlanetClaims::PatchBuild>{{0, 5}, {2, 5}}));
    EXPECT_EQ(notice(), "Simple Car landed on patch #2");
}

TEST_F(WorldSurfaceActionsTest, ABuildThatDoesNotStartLeavesThePromptHiddenAndBuildsNothing) {
    claimHome();
    SceneCatalogEntry unknown = surfaceScene(5);
    // The catalog entry is otherwise real, so the actions pass it on and it is the engine that
    // refuses number 99.
    unknown.index = 99;
    struct Case {
        const char* name;
        std::optional<SceneCatalogEntry> picked;
        json fail;
        QString notice;
    };
    // The first two cases end before any build is asked for and stay silent, while the last two
    // reach the engine and are refused. The forced failure of the last case stays in force until
    // it is lifted after the loop.
    const Case cases[] = {
        {"picker closed", std::nullopt, json::object(), ""},
        {"a planned scene", buildSceneGalleryCatalog().back(), json::object(), ""},
        {"refused with the engine's reason", unknown, json::object(), "unknown scene"},
        {"refused without a reason", surfaceScene(5), {{"KessalPatchBuild", -1}}, "Build failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.controller().dismiss();
        control({{"fail", c.fail}});
        state.buildPanelDismissed = false;
        picked = c.picked;
        const QStringList playedBefore = played();
        actions().openPatchBuildPicker();
        settle();
        EXPECT_TRUE(state.buildPanelDismissed);
        EXPECT_EQ(notice(), c.notice);
        // An empty queue shows that the wait was not started; the unchanged log shows that the
        // rising sound was not played either.
        EXPECT_TRUE(pauses.empty());
        EXPECT_EQ(played(), playedBefore);
        EXPECT_TRUE(claims.claims().builds.empty());
    }
    control({{"fail", {{"KessalPatchBuild", nullptr}}}});
    readPatchPoll();
    EXPECT_TRUE(state.patchPoll.canBuild) << "nothing is being built";
}

TEST_F(WorldSurfaceActionsTest, TowerTravelTakesTheNewPlanetsKindOrTellsItFailed) {
    control({{"teleport", "tower"}});
    // SetUp() reads only the patch poll, so the tower poll is read here after the teleport.
    state.towerPoll = TowerTransitPoll::fromJson(engine->towerTransitPoll());
    ASSERT_TRUE(state.towerPoll.near);

    // No tower in reach: nothing at all, the prompt stays.
    state.towerPoll.tower = -1;
    std::size_t mark = standin::calledExports().size();
    actions().launchTowerTransit();
    EXPECT_FALSE(state.towerPanelDismissed);
    EXPECT_EQ(callsSince(mark), std::vector<std::string>());

    state.towerPoll.tower = 0;
    control({{"fail", {{"KessalTowerTransitLaunch", -1}}}});
    actions().launchTowerTransit();
    // The prompt is hidden even though the launch failed; only a missing tower leaves it up.
    EXPECT_TRUE(state.towerPanelDismissed);
    EXPECT_EQ(notice(), QString::fromUtf8("Transit failed — try again"));
    EXPECT_TRUE(host.controller().current()->error);

    control({{"fail", {{"KessalTowerTransitLaunch", nullptr}}}});
    host.controller().dismiss();
    state.towerPanelDismissed = false;
    // A value set in advance so that the comparison below can pass only if the action wrote the
    // new kind itself.
    state.cellBiome = 99;
    mark = standin::calledExports().size();
    actions().launchTowerTransit();
    EXPECT_TRUE(state.towerPanelDismissed);
    const std::vector<std::string> calls = callsSince(mark);
    ASSERT_FALSE(calls.empty());
    // Only the first and last calls are fixed: the launch comes before everything else and the
    // resource poll ends the trip. What happens between them is left open.
    EXPECT_EQ(calls.front(), "KessalTowerTransitLaunch");
    EXPECT_EQ(calls.back(), "KessalPlanetResourcesPollJSON") << "the resources are polled at once";
    EXPECT_EQ(state.cellBiome, engine->multiverseViewerCell().kind());
    EXPECT_EQ(notice(), "");
}

TEST_F(WorldSurfaceActionsTest, ThePatchSceneIsEnteredPlayedPausedRestartedAndLeft) {
    control({{"clock", "manual"}});
    claimHome();
    picked = surfaceScene(5);
    actions().openPatchBuildPicker();
    settle();
    control({{"advance_ms", 1600}});
    // The build's time has already passed, so this one round lands it and the patch can be
    // entered.
    runPause();
    readPatchPoll();
    ASSERT_TRUE(state.patchPoll.canEnter);

    const std::size_t mark = standin::calledExports().size();
    actions().patchScenePlay();
    actions().patchScenePause();
    actions().patchSceneRestart();
    actions().exitPatchScene();
    EXPECT_EQ(callsSince(mark), std::vector<std::string>()) << "outside the scene its bar does nothing";

    control({{"fail", {{"KessalPatchEnter", -1}}}});
    actions().enterPatchScene();
    EXPECT_EQ(notice(), "Could not enter scene");
    EXPECT_FALSE(state.inPatchScene());
    control({{"fail", {{"KessalPatchEnter", nullptr}}}});

    // Opened on purpose, so that the checks after entering show the action closing them.
    state.dockSheet = MultiverseDockSheet::browse;
    state.constructPanelOpen = true;
    state.controlsOpen = true;
    actions().enterPatchScene();
    EXPECT_TRUE(state.inPatchScene());
    // The test does not read the poll again here, so this value shows that the action did.
    EXPECT_TRUE(state.patchPoll.inInstance) << "a fresh poll";
    EXPECT_EQ(state.dockSheet, MultiverseDockSheet::none);
    EXPECT_FALSE(state.constructPanelOpen);
    EXPECT_FALSE(state.controlsOpen);
    // The count covers both attempts, so the failed entry did not resend the keys.
    EXPECT_EQ(moveKeysResent, 1);

    actions().patchScenePlay();
    EXPECT_TRUE(state.patchPoll.scenePlaying);
    actions().patchScenePause();
    EXPECT_FALSE(state.patchPoll.scenePlaying);

    host.controller().dismiss();
    actions().patchSceneRestart();
    // A restart that succeeds says nothing; only a failed one gives a notice.
    EXPECT_EQ(notice(), "");
    control({{"fail", {{"KessalPatchSceneRestart", -1}}}});
    actions().patchSceneRestart();
    EXPECT_EQ(notice(), "Restart failed");
    control({{"fail", {{"KessalPatchSceneRestart", nullptr}}}});

    actions().exitPatchScene();
    EXPECT_FALSE(state.inPatchScene());
    EXPECT_FALSE(state.patchPoll.inInstance);
    // Leaving keeps the build, so the same scene can be entered again.
    EXPECT_TRUE(state.patchPoll.canEnter);
}

}  // namespace
