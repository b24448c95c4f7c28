// The world camera and cells, and the planet-surface game: view modes, the host, squads and the hatch intro.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "standin/standin_fixture.h"
#include "support/standin_control.h"

namespace {

using nlohmann::json;

// Short static wrappers around the exported calls, each taking the engine handle that world()
// returns. Tests change the view or the game through an export, then read the effect back through
// preset(), mode() and status(), which are separate queries and can therefore be checked against
// each other.
class StandinWorld : public StandinTest {
protected:
    // A running engine with the world loaded, after selecting the hatch intro when asked.
    static uint64_t world(bool intro = false, uint32_t width = 96, uint32_t height = 64) {
        const uint64_t handle = runningEngine(width, height);
        // Selected before the load, so that the intro is already playing when world() returns.
        // Selecting it on a loaded world starts it too, as the replay test shows.
        if (intro) {
            call<KessalExport::KessalSetIntroAnimation>(handle, 1);
        }
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns
        // void.
        EXPECT_EQ(call<KessalExport::KessalLoadMultiverse>(handle), 0);
        return handle;
    }
    // Takes over a string the library allocated: it is parsed into an independent JSON value and
    // then given back with KessalAIFreeString. Replies read outside this helper would show up in
    // the live_owned_strings count. A null reply fails the test and yields JSON null.
    static json owned(char* text) {
        EXPECT_NE(text, nullptr);
        if (text == nullptr) {
            return nullptr;
        }
        json value = json::parse(text);
        call<KessalExport::KessalAIFreeString>(text);
        return value;
    }
    static json status(uint64_t handle) { return owned(call<KessalExport::KessalConstructStatusJSON>(handle)); }
    static int32_t preset(uint64_t handle) { return call<KessalExport::KessalMultiverseGetViewPreset>(handle); }
    // As the tests below pin down, 0 is orbit, 1 walk, 2 split and 3 first person. The preset is
    // coarser: 0 is orbit, and 1 is the player view, which covers the other three modes.
    static int32_t mode(uint64_t handle) { return call<KessalExport::KessalConstructGetViewMode>(handle); }
    static bool introActive(uint64_t handle) { return call<KessalExport::KessalConstructIntroAnimActive>(handle) != 0; }
    static void tick(uint64_t handle, double seconds) { call<KessalExport::KessalTick>(handle, seconds); }
    // Returns 0 on success and -1 when refused, for instance when a host already runs or the world
    // is not loaded.
    static int32_t hostStart(uint64_t handle, int32_t players) {
        return call<KessalExport::KessalConstructHostStart>(handle, nullptr, players);
    }
};

// Its members are passed as out parameters, so tests fill them with values the call should not
// produce and then compare the whole cell.
struct Cell {
    int32_t x;
    int32_t y;
    int32_t z;
    bool operator==(const Cell&) const = default;
};

struct HomeCase {
    const char* home;  // ZZ_STANDIN_HOME, or null to leave it unset
    Cell cell;
    int32_t kind;
    bool warned;
};

TEST_F(StandinWorld, HomeAndViewerCellsFollowTheHomeSwitch) {
    // Spaces around the numbers are accepted. Too few or too many parts, a part that is no number,
    // and 9999999999, which exceeds the int32_t maximum of 2147483647, each fall back to cell
    // 0,0,0 with a warning.
    const std::vector<HomeCase> cases = {
        {nullptr, {0, 0, 0}, 2, false},   {"0,0,0", {0, 0, 0}, 2, false},
        {"1,0,0", {1, 0, 0}, 1, false},   {"0,0,1", {0, 0, 1}, 0, false},
        {"-1,0,0", {-1, 0, 0}, 1, false}, {" 1, -2, 3 ", {1, -2, 3}, 1, false},
        {"1,2", {0, 0, 0}, 2, true},      {"1,2,x", {0, 0, 0}, 2, true},
        {"1,2,3,4", {0, 0, 0}, 2, true},  {"9999999999,0,0", {0, 0, 0}, 2, true},
    };
    for (const HomeCase& c : cases) {
        SCOPED_TRACE(c.home == nullptr ? "unset" : c.home);
        // Held by pointer so that the null case can skip it. It is declared outside the if because
        // the variable has to stay set through world() and the queries, until the end of this
        // round.
        std::unique_ptr<ScopedEnv> env;
        if (c.home != nullptr) {
            env = std::make_unique<ScopedEnv>("ZZ_STANDIN_HOME", c.home);
        }
        const uint64_t handle = world();
        // No case expects 7,7,7, so a query that writes nothing fails the comparison.
        Cell home{7, 7, 7};
        call<KessalExport::KessalMultiverseGetHomePlanet>(handle, &home.x, &home.y, &home.z);
        EXPECT_EQ(home, c.cell);
        Cell viewer{7, 7, 7};
        int32_t kind = -1;
        call<KessalExport::KessalMultiverseGetViewerCell>(handle, &viewer.x, &viewer.y, &viewer.z, &kind);
        EXPECT_EQ(viewer, c.cell) << "the viewer starts at home";
        EXPECT_EQ(kind, c.kind);
        // The expected count is 1 for each malformed value and not a running total, although four
        // such cases follow one another.
        EXPECT_EQ(standin::stats()["warnings"].size(), c.warned ? 1u : 0u);
    }
}

TEST_F(StandinWorld, CellQueriesOnAnUnknownHandleWriteNothing) {
    // Four different values, so that a write to any one of the out parameters, or a swap, is
    // noticed.
    Cell cell{7, 8, 9};
    int32_t kind = 5;
    call<KessalExport::KessalMultiverseGetHomePlanet>(uint64_t{4242}, &cell.x, &cell.y, &cell.z);
    call<KessalExport::KessalMultiverseGetViewerCell>(uint64_t{4242}, &cell.x, &cell.y, &cell.z, &kind);
    EXPECT_EQ(cell, (Cell{7, 8, 9}));
    EXPECT_EQ(kind, 5);
    // The error can be read back under the very handle that has no engine.
    EXPECT_EQ(lastError(4242), "no engine");
}

TEST_F(StandinWorld, PresetAndViewModeMoveTogether) {
    const uint64_t handle = world();
    EXPECT_EQ(call<KessalExport::KessalConstructIsRunning>(handle), 1);
    EXPECT_EQ(preset(handle), 0);
    EXPECT_EQ(mode(handle), 0);

    call<KessalExport::KessalMultiverseSetViewPreset>(handle, 1);
    EXPECT_EQ(mode(handle), 1);
    EXPECT_EQ(call<KessalExport::KessalMultiverseGetCameraMode>(handle), 1);

    // In the player view the toggle switches between walk (1) and first person (3).
    call<KessalExport::KessalConstructToggleFirstPerson>(handle);
    EXPECT_EQ(mode(handle), 3);
    call<KessalExport::KessalMultiverseSetViewPreset>(handle, 1);
    EXPECT_EQ(mode(handle), 3) << "the player view keeps its surface view";
    call<KessalExport::KessalConstructToggleFirstPerson>(handle);
    EXPECT_EQ(mode(handle), 1);

    // Preset 0 leads to orbit from any surface view, while preset 1 changes the mode only when
    // coming from orbit.
    call<KessalExport::KessalMultiverseSetViewPreset>(handle, 0);
    EXPECT_EQ(mode(handle), 0);
    EXPECT_EQ(call<KessalExport::KessalMultiverseGetCameraMode>(handle), 0);

    // From orbit the first-person toggle walks on the surface, in the player view.
    call<KessalExport::KessalConstructToggleFirstPerson>(handle);
    // The result is walk, not first person: from orbit one toggle only reaches the surface, and a
    // second one would be needed for mode 3.
    EXPECT_EQ(mode(handle), 1);
    EXPECT_EQ(preset(handle), 1);

    // The link works in the other direction as well: setting the mode moves the preset.
    call<KessalExport::KessalConstructSetViewMode>(handle, 0);
    EXPECT_EQ(mode(handle), 0);
    EXPECT_EQ(preset(handle), 0);

    // Valid modes are 0 to 3. A refused mode leaves the current one in place.
    call<KessalExport::KessalConstructSetViewMode>(handle, 4);
    EXPECT_EQ(lastError(handle), "unknown view mode 4");
    EXPECT_EQ(mode(handle), 0);
}

TEST_F(StandinWorld, SplitViewNeedsAHostedGameWithMoreThanOnePlayer) {
    const char* refusal = "split view needs a hosted game with more than one player";
    const uint64_t handle = world();
    call<KessalExport::KessalMultiverseSetViewPreset>(handle, 1);

    // First without a host, then below with a host of one player: both conditions must hold before
    // the toggle works.
    call<KessalExport::KessalConstructToggleSplit>(handle);
    EXPECT_EQ(mode(handle), 1);
    EXPECT_EQ(lastError(handle), refusal);

    ASSERT_EQ(hostStart(handle, 1), 0);
    call<KessalExport::KessalConstructToggleSplit>(handle);
    EXPECT_EQ(mode(handle), 1) << "one player";

    ASSERT_EQ(call<KessalExport::KessalConstructSetPlayers>(handle, 2), 0);
    call<KessalExport::KessalConstructToggleSplit>(handle);
    EXPECT_EQ(mode(handle), 2);
    EXPECT_EQ(status(handle)["mode_label"], "split");
    call<KessalExport::KessalConstructToggleSplit>(handle);
    EXPECT_EQ(mode(handle), 1);

    // Split is switched on again so that dropping to one player has something to end. The view
    // falls back to walk, not to orbit.
    call<KessalExport::KessalConstructToggleSplit>(handle);
    call<KessalExport::KessalConstructSetPlayers>(handle, 1);
    EXPECT_EQ(mode(handle), 1) << "split ends with the second player";

    call<KessalExport::KessalConstructSetPlayers>(handle, 2);
    call<KessalExport::KessalConstructSetViewMode>(handle, 2);
    EXPECT_EQ(mode(handle), 2);
    call<KessalExport::KessalConstructHostStop>(handle);
    EXPECT_EQ(mode(handle), 1) << "split ends with the host";
    // Setting mode 2 directly obeys the same condition as the toggle and gives the same refusal.
    call<KessalExport::KessalConstructSetViewMode>(handle, 2);
    EXPECT_EQ(mode(handle), 1);
    EXPECT_EQ(lastError(handle), refusal);
}

TEST_F(StandinWorld, SurfaceViewsNeedTheWorldLoaded) {
    const uint64_t handle = world();
    // Loading a scene takes the place of the world on the same engine, so the surface game is no
    // longer running.
    ASSERT_EQ(call<KessalExport::KessalLoadScene>(handle, 4), 0);
    EXPECT_EQ(call<KessalExport::KessalConstructIsRunning>(handle), 0);

    for (const auto& [name, change] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"first person", [&] { call<KessalExport::KessalConstructToggleFirstPerson>(handle); }},
             {"walk", [&] { call<KessalExport::KessalConstructSetViewMode>(handle, 1); }},
             {"player view", [&] { call<KessalExport::KessalMultiverseSetViewPreset>(handle, 1); }},
         }) {
        SCOPED_TRACE(name);
        change();
        // The mode is checked after each attempt, so one change that gets through cannot be hidden
        // by the next.
        EXPECT_EQ(mode(handle), 0);
    }
    // Here preset and mode part: the preset is 1 while the mode stays 0, so code that needs the
    // actual view has to ask for the mode.
    EXPECT_EQ(preset(handle), 1) << "the preset itself is still stored";
    call<KessalExport::KessalConstructSetViewMode>(handle, 1);
    EXPECT_EQ(lastError(handle), "construct not running");
    EXPECT_EQ(hostStart(handle, 2), -1);
    EXPECT_EQ(call<KessalExport::KessalConstructSpawnWildCapsule>(handle), -1);
    // This export reports its refusal as a JSON reply instead of -1, and that reply has to be
    // freed too, hence owned().
    EXPECT_EQ(owned(call<KessalExport::KessalConstructBefriendWild>(handle))["ok"], false);
}

TEST_F(StandinWorld, PixelZeroShowsTheSurfaceViewModeElseThePreset) {
    struct ViewCase {
        const char* name;
        std::function<void(uint64_t)> change;
        // Expected both in the third byte of pixel 0,0 and as "view_mode" in the status.
        uint8_t shown;
    };
    // The cases run in order on one engine, each from the state the previous one left. First
    // person relies on this: its single toggle gives 3 from walk, but would give 1 from orbit.
    const std::vector<ViewCase> cases = {
        {"orbit", [](uint64_t) {}, 0},
        {"walk", [](uint64_t h) { call<KessalExport::KessalMultiverseSetViewPreset>(h, 1); }, 1},
        {"first person", [](uint64_t h) { call<KessalExport::KessalConstructToggleFirstPerson>(h); }, 3},
        {"split",
         [](uint64_t h) {
             // Split is refused without a hosted game of at least two players, so the host starts
             // first.
             call<KessalExport::KessalConstructHostStart>(h, nullptr, 2);
             call<KessalExport::KessalConstructToggleSplit>(h);
         },
         2},
        {"back to orbit", [](uint64_t h) { call<KessalExport::KessalConstructSetViewMode>(h, 0); }, 0},
    };
    const uint64_t handle = world();
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(handle);
        // A frame is run after the change, so that the picture read next shows the new mode.
        tick(handle, 1.0 / 60);
        EXPECT_EQ(readFrame(handle).pixel(0, 0)[2], c.shown);
        EXPECT_EQ(status(handle)["view_mode"], c.shown);
    }
}

TEST_F(StandinWorld, StatusReportsTheHostedGame) {
    const uint64_t handle = world();
    // The whole object is compared, so a key added to the status has to be added here as well.
    // Port and player count are present with their defaults even before a host runs.
    EXPECT_EQ(status(handle), (json{{"running", false},
                                    {"at_home", true},
                                    {"port", 17000},
                                    {"players", 1},
                                    {"view_mode", 0},
                                    {"active_slot", 0},
                                    {"mode_label", "orbit"},
                                    {"anim_audio", json::array()},
                                    {"squad_limp", false},
                                    {"capsule_squads", 0},
                                    {"starter_squads", 0},
                                    {"wild_capsules", 0},
                                    {"befriended", 0}}));

    struct PlayersCase {
        std::function<int32_t()> act;
        int32_t status;
        int32_t players;
    };
    // Player counts are clamped to 1 to 16 rather than refused: 0 and -2 become 1, while 40 and 99
    // become 16. The steps build on each other; the second start fails because the first host
    // still runs, and it leaves the count at 1.
    const std::vector<PlayersCase> steps = {
        {[&] { return hostStart(handle, 0); }, 0, 1},
        {[&] { return hostStart(handle, 3); }, -1, 1},
        {[&] { return call<KessalExport::KessalConstructSetPlayers>(handle, 40); }, 0, 16},
        {[&] { return call<KessalExport::KessalConstructSetPlayers>(handle, -2); }, 0, 1},
        {[&] { return call<KessalExport::KessalConstructSetPlayers>(handle, 3); }, 0, 3},
        {[&] {
             // The running host has to stop first, otherwise this start would be refused like the
             // second step.
             call<KessalExport::KessalConstructHostStop>(handle);
             return hostStart(handle, 99);
         },
         0, 16},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].act(), steps[i].status);
        const json now = status(handle);
        EXPECT_EQ(now["running"], true);
        EXPECT_EQ(now["players"], steps[i].players);
    }
    EXPECT_EQ(hostStart(handle, 2), -1);
    EXPECT_EQ(lastError(handle), "construct host already running");

    call<KessalExport::KessalConstructHostStop>(handle);
    EXPECT_EQ(status(handle)["running"], false);
    EXPECT_EQ(call<KessalExport::KessalConstructSetPlayers>(handle, 2), -1);
    EXPECT_EQ(lastError(handle), "construct host not running");

    // Makes the export return -4. The host was stopped above, so "running" staying false shows
    // that the failed call did not start one.
    ASSERT_EQ(control(R"({"fail": {"KessalConstructHostStart": -4}})"), 0);
    EXPECT_EQ(hostStart(handle, 2), -4);
    EXPECT_EQ(status(handle)["running"], false);
}

TEST_F(StandinWorld, CyclingPassesControlAroundThePlayers) {
    const uint64_t handle = world();
    ASSERT_EQ(hostStart(handle, 3), 0);
    // Three players have slots 0 to 2 and control starts at 0, so four steps give 1, 2, then 0 by
    // wrapping round, then 1.
    for (const int32_t slot : {1, 2, 0, 1}) {
        call<KessalExport::KessalConstructCyclePlayer>(handle);
        EXPECT_EQ(status(handle)["active_slot"], slot);
    }
    // Slot 1 is active at this point. With one player only slot 0 exists, so the active slot has
    // to move.
    ASSERT_EQ(call<KessalExport::KessalConstructSetPlayers>(handle, 1), 0);
    EXPECT_EQ(status(handle)["active_slot"], 0) << "the slot stays among the players";
}

TEST_F(StandinWorld, ModeLabelsNameEachView) {
    const uint64_t handle = world();
    ASSERT_EQ(hostStart(handle, 2), 0);
    // Order matters, as each step starts from the previous view. In split the first-person toggle
    // leads back to walk, and only the second toggle reaches first person.
    const std::vector<std::pair<std::function<void()>, const char*>> steps = {
        {[&] { call<KessalExport::KessalMultiverseSetViewPreset>(handle, 1); }, "walk"},
        {[&] { call<KessalExport::KessalConstructToggleSplit>(handle); }, "split"},
        {[&] { call<KessalExport::KessalConstructToggleFirstPerson>(handle); }, "walk"},
        {[&] { call<KessalExport::KessalConstructToggleFirstPerson>(handle); }, "first_person"},
        {[&] { call<KessalExport::KessalConstructSetViewMode>(handle, 0); }, "orbit"},
    };
    for (const auto& [step, label] : steps) {
        SCOPED_TRACE(label);
        step();
        EXPECT_EQ(status(handle)["mode_label"], label);
    }
}

TEST_F(StandinWorld, SquadActionsCountInTheStatus) {
    // Taken before any reply is requested, as the baseline for the leak check at the end.
    const auto liveBefore = standin::stats()["live_owned_strings"];
    const uint64_t handle = world();
    EXPECT_EQ(call<KessalExport::KessalConstructSpawnCapsuleSquad>(handle), 0);
    EXPECT_EQ(call<KessalExport::KessalConstructSpawnStarterSquad>(handle), 0);
    EXPECT_EQ(call<KessalExport::KessalConstructSpawnWildCapsule>(handle), 0);
    EXPECT_EQ(call<KessalExport::KessalConstructSpawnWildCapsule>(handle), 0);
    EXPECT_EQ(call<KessalExport::KessalConstructToggleSquadLimp>(handle), 0);
    EXPECT_EQ(owned(call<KessalExport::KessalConstructBefriendWild>(handle)), (json{{"ok", true}}));

    const json now = status(handle);
    EXPECT_EQ(now["capsule_squads"], 1);
    EXPECT_EQ(now["starter_squads"], 1);
    // Befriending adds to its own counter and does not take the capsule out of the wild count,
    // which stays at 2.
    EXPECT_EQ(now["wild_capsules"], 2);
    EXPECT_EQ(now["befriended"], 1);
    EXPECT_EQ(now["squad_limp"], true);
    EXPECT_EQ(call<KessalExport::KessalConstructToggleSquadLimp>(handle), 0);
    EXPECT_EQ(status(handle)["squad_limp"], false);
    EXPECT_EQ(standin::stats()["live_owned_strings"], liveBefore) << "every owned reply was freed";
}

// The cue commands as the status must list them, compared whole: only the wind's play command
// carries a volume, and the sequence numbers run on across cues.
const json kWindPlay = {{"seq", 1}, {"action", "play"}, {"cue", "hatch_wind"}, {"loop", true}, {"volume", 0.8}};
const json kCrackPlay = {{"seq", 2}, {"action", "play"}, {"cue", "hatch_crack"}, {"loop", false}};
const json kWindStop = {{"seq", 3}, {"action", "stop"}, {"cue", "hatch_wind"}, {"loop", false}};

TEST_F(StandinWorld, HatchIntroPlaysSixSecondsOfTicksWithNumberedCues) {
    const uint64_t handle = world(true);
    EXPECT_TRUE(introActive(handle));
    EXPECT_EQ(preset(handle), 1);
    EXPECT_EQ(mode(handle), 1);
    EXPECT_EQ(status(handle)["anim_audio"], json::array({kWindPlay}));
    // Asking twice gives the same list, so reading neither advances the intro nor uses up its
    // commands.
    EXPECT_EQ(status(handle)["anim_audio"], json::array({kWindPlay})) << "only ticks move the intro on";

    // Sim time after each tick, and the commands due by then.
    struct Step {
        double seconds;
        json due;
        bool active;
    };
    // Summed up, the ticks reach 2.9, 3.0, 5.4, 5.5, 5.9 and 6.0 s. The crack is due at 3.0, the
    // wind stops at 5.5 and the intro ends at 6.0, each checked just before and right at its time.
    // Earlier commands stay in the list.
    const std::vector<Step> steps = {
        {2.9, json::array({kWindPlay}), true},
        {0.1, json::array({kWindPlay, kCrackPlay}), true},
        {2.4, json::array({kWindPlay, kCrackPlay}), true},
        {0.1, json::array({kWindPlay, kCrackPlay, kWindStop}), true},
        {0.4, json::array({kWindPlay, kCrackPlay, kWindStop}), true},
        {0.1, json::array({kWindPlay, kCrackPlay, kWindStop}), false},
    };
    // Only labels failures with the time reached; the engine keeps its own time from the ticks.
    double simTime = 0.0;
    for (const Step& step : steps) {
        simTime += step.seconds;
        SCOPED_TRACE(simTime);
        tick(handle, step.seconds);
        EXPECT_EQ(status(handle)["anim_audio"], step.due);
        EXPECT_EQ(introActive(handle), step.active);
    }
    EXPECT_EQ(preset(handle), 1) << "the application returns to orbit itself";
}

TEST_F(StandinWorld, HatchIntroCuesComeDueAfterTheirTicks) {
    const uint64_t handle = world(true);
    // 179 ticks make about 2.983 s, just short of the crack. 1/60 has no exact binary form, so
    // this test also checks that rounding in the sum does not delay a cue by a tick.
    for (int frame = 0; frame < 179; ++frame) {
        tick(handle, 1.0 / 60);
    }
    EXPECT_EQ(status(handle)["anim_audio"].size(), 1u);
    tick(handle, 1.0 / 60);
    EXPECT_EQ(status(handle)["anim_audio"].size(), 2u) << "due at 3 s, after 180 ticks of 1/60 s";
    // 180 more ticks make 360, which is 6 s, the full length of the intro.
    for (int frame = 0; frame < 180; ++frame) {
        tick(handle, 1.0 / 60);
    }
    EXPECT_FALSE(introActive(handle)) << "over after 360 ticks of 1/60 s";
}

TEST_F(StandinWorld, HatchIntroHoldsTheCameraWhileItPlays) {
    const uint64_t handle = world(true);
    // Each of these would change the view on an idle world. While the intro plays they are refused
    // with the same error, and preset and mode both stay at 1.
    for (const auto& [name, change] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"orbit preset", [&] { call<KessalExport::KessalMultiverseSetViewPreset>(handle, 0); }},
             {"orbit mode", [&] { call<KessalExport::KessalConstructSetViewMode>(handle, 0); }},
             {"first person", [&] { call<KessalExport::KessalConstructToggleFirstPerson>(handle); }},
         }) {
        SCOPED_TRACE(name);
        change();
        EXPECT_EQ(lastError(handle), "hatch intro playing");
        EXPECT_EQ(preset(handle), 1);
        EXPECT_EQ(mode(handle), 1);
    }
    // A single long tick ends the intro, after which the same preset call that was refused above
    // goes through.
    tick(handle, 6.0);
    call<KessalExport::KessalMultiverseReturnHome>(handle);
    call<KessalExport::KessalMultiverseSetViewPreset>(handle, 0);
    EXPECT_EQ(preset(handle), 0);
    EXPECT_EQ(mode(handle), 0);
}

TEST_F(StandinWorld, HatchIntroReplaysOnSelectionButNotOnAReload) {
    const uint64_t handle = world(true);
    tick(handle, 6.0);
    ASSERT_FALSE(introActive(handle));

    // The first load used up the selection, so a reload starts nothing and the command list is
    // empty.
    ASSERT_EQ(call<KessalExport::KessalLoadMultiverse>(handle), 0);
    EXPECT_FALSE(introActive(handle)) << "an intro plays once per selection";
    EXPECT_EQ(status(handle)["anim_audio"], json::array());

    // With the world already loaded, selecting the intro starts it at once, without another load.
    call<KessalExport::KessalSetIntroAnimation>(handle, 1);
    EXPECT_TRUE(introActive(handle));
    EXPECT_EQ(status(handle)["anim_audio"], json::array({kWindPlay})) << "the replay numbers its cues from 1 again";
    EXPECT_EQ(preset(handle), 1);

    // A second engine with the intro selected but a plain scene loaded instead of the world.
    const uint64_t scene = runningEngine();
    call<KessalExport::KessalSetIntroAnimation>(scene, 1);
    ASSERT_EQ(call<KessalExport::KessalLoadScene>(scene, 2), 0);
    EXPECT_FALSE(introActive(scene)) << "the intro plays on the world only";
}

TEST_F(StandinWorld, HatchPictureCracksAsTheIntroGoesOn) {
    const Pixel crack{250, 200, 60, 255};
    // Counts the pixels that match the crack colour exactly in all four channels, so a blended
    // shade would not count.
    const auto crackPixels = [&](const FrameRead& frame) {
        int count = 0;
        for (uint32_t y = 0; y < frame.height; ++y) {
            for (uint32_t x = 0; x < frame.width; ++x) {
                count += frame.pixel(x, y) == crack ? 1 : 0;
            }
        }
        return count;
    };
    const uint64_t handle = world(true, 160, 120);
    // The frames are read at 0.6, 3.6 and 6.6 s: early in the intro, after the crack cue at 3 s,
    // and past the end at 6 s.
    tick(handle, 0.6);
    const int early = crackPixels(readFrame(handle));
    tick(handle, 3.0);
    const int later = crackPixels(readFrame(handle));
    EXPECT_GT(early, 0);
    EXPECT_GT(later, early);
    tick(handle, 3.0);
    EXPECT_EQ(crackPixels(readFrame(handle)), 0) << "the egg is gone once the intro is over";
}

TEST_F(StandinWorld, AutoOrbitOffHoldsTheOrbitStill) {
    const uint64_t handle = world(false, 96, 96);
    // Runs one tick and returns the picture without its first pixel. That pixel changes from frame
    // to frame, so leaving it in would make even two still pictures differ.
    const auto pictureAfter = [&](double seconds) {
        tick(handle, seconds);
        FrameRead frame = readFrame(handle);
        frame.bytes.erase(frame.bytes.begin(), frame.bytes.begin() + 4);  // pixel 0 counts frames
        return frame.bytes;
    };
    const auto spinning = pictureAfter(0.5);
    // Shows first that the orbit does move by default; without this, the equal pictures below
    // would prove nothing.
    EXPECT_NE(pictureAfter(0.5), spinning);

    call<KessalExport::KessalConstructSetAutoOrbit>(handle, 0);
    const auto held = pictureAfter(0.5);
    EXPECT_EQ(pictureAfter(0.5), held);

    call<KessalExport::KessalConstructSetAutoOrbit>(handle, 1);
    // A tick of 0 seconds draws a frame without moving time. Its picture equals the held one, so
    // the time spent with the orbit off is not caught up in a jump.
    EXPECT_EQ(pictureAfter(0.0), held) << "the spin goes on from where it stopped";
    EXPECT_NE(pictureAfter(0.5), held);
}

}  // namespace
