// The planet surface: walking, patches and their builds and scenes, the claim sync, resources, the transit
// tower and the guide.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/surface_fixture.h"
#include "support/standin_control.h"

namespace {

using nlohmann::json;

// Plays through the planet surface by exported calls and checks the JSON replies, error texts and
// rendered frames. A test starts an engine with surfaceEngine(), places the player by teleport()
// or walk(), issues a command and polls for its effect. Movement, pickups and a playing scene
// advance with KessalTick, whereas builds and transits follow the clock that standin::control can
// set to manual and advance. Claims and builds are kept per cell, and sync() replaces them as a
// whole.
class StandinSurface : public SurfaceTest {
protected:
    static json patchPoll(uint64_t h) { return poll<KessalExport::KessalPatchClaimPollJSON>(h); }
    static json towerPoll(uint64_t h) { return poll<KessalExport::KessalTowerTransitPollJSON>(h); }
    static json resourcesPoll(uint64_t h) { return poll<KessalExport::KessalPlanetResourcesPollJSON>(h); }
    static json guidePoll(uint64_t h) { return poll<KessalExport::KessalSurfaceGuidePollJSON>(h); }
    // Cells are written as "x,y,z"; builds maps a cell to patch numbers and those to scene
    // numbers. So {"0,0,0":{"0":7}} puts scene 7 on patch 0 of the home cell.
    static int32_t sync(uint64_t h, const std::string& claims) {
        return call<KessalExport::KessalPatchClaimSyncJSON>(h, claims.c_str());
    }
    // One tick covers the whole time the key is held. Without the release, later ticks would carry
    // the movement on and the next position would be off.
    static void walk(uint64_t h, const char* key, double seconds) {
        call<KessalExport::KessalKey>(h, key, 1);
        call<KessalExport::KessalTick>(h, seconds);
        call<KessalExport::KessalKey>(h, key, 0);
    }
    // The patch under the player, -1 off every patch.
    static int patchIndex(uint64_t h) { return patchPoll(h)["patch_index"]; }
    // The frame without pixel (0, 0), which counts frames.
    static std::vector<uint8_t> picture(uint64_t h) {
        // A pixel takes four bytes, so this drops pixel (0, 0) alone. Left in, its frame count
        // would make two pictures of a paused scene differ, and a check for a changed picture
        // would pass with nothing moved.
        FrameRead frame = readFrame(h);
        frame.bytes.erase(frame.bytes.begin(), frame.bytes.begin() + 4);
        return frame.bytes;
    }
};

// The planet kinds of the home cell (0, 0, 0) and of the next cell (1, 0, 0).
constexpr int kHomeKind = 2;  // Grass
constexpr int kNextKind = 1;  // Lava

TEST_F(StandinSurface, HeldKeysWalkThePlayerOverThePlane) {
    const uint64_t h = surfaceEngine();
    EXPECT_EQ(patchIndex(h), -1) << "the player starts in the middle, off every patch";

    walk(h, "d", 2.0);  // 10 units a second: (70, 50)
    EXPECT_EQ(patchIndex(h), 1);
    walk(h, "a", 4.0);  // (30, 50)
    EXPECT_EQ(patchIndex(h), 0);

    call<KessalExport::KessalConstructSetViewerPaused>(h, 1);
    // Without the pause, four seconds would lead 40 units from (30, 50) to (70, 50), which is
    // patch 1.
    walk(h, "d", 4.0);
    EXPECT_EQ(patchIndex(h), 0) << "a paused surface does not move";
    call<KessalExport::KessalConstructSetViewerPaused>(h, 0);

    call<KessalExport::KessalMultiverseSetViewPreset>(h, 0);
    // Neither this walk in the orbit view nor the old position (30, 50) may carry over. If one
    // did, the two seconds upwards would end at x 70 or 30 and miss patch 2 at (50, 30).
    walk(h, "d", 4.0);
    call<KessalExport::KessalMultiverseSetViewPreset>(h, 1);
    walk(h, "w", 2.0);  // entering the player view again starts in the middle: (50, 30)
    EXPECT_EQ(patchIndex(h), 2);
}

TEST_F(StandinSurface, APlanetIsClaimedOnce) {
    const uint64_t h = surfaceEngine();
    EXPECT_EQ(call<KessalExport::KessalPatchClaimPlanet>(h), -1) << "off every patch";
    EXPECT_EQ(lastError(h), "Nothing to claim here");

    teleport("patch0");
    json patch = patchPoll(h);
    EXPECT_EQ(patch["on_patch"], true);
    EXPECT_EQ(patch["patch_index"], 0);
    EXPECT_EQ(patch["can_claim"], true);
    EXPECT_EQ(patch["can_build"], false);
    EXPECT_EQ(patch["patch_empty"], true);
    EXPECT_EQ(patch["biome_name"], "Grass") << "the home cell (0, 0, 0) is of kind 2";

    EXPECT_EQ(call<KessalExport::KessalPatchClaimPlanet>(h), 0);
    patch = patchPoll(h);
    EXPECT_EQ(patch["claimed"], true);
    EXPECT_EQ(patch["can_claim"], false);
    EXPECT_EQ(patch["can_build"], true);
    EXPECT_EQ(call<KessalExport::KessalPatchClaimPlanet>(h), -1);

    teleport("patch3");
    EXPECT_EQ(patchPoll(h)["claimed"], true) << "the claim holds for the whole planet";
    EXPECT_EQ(call<KessalExport::KessalPatchClaimPlanet>(h), -1);
}

// The build takes 1500 ms of the manual clock. At 750 it is in progress, and at 750 + 1000 = 1750
// it has landed, although the test itself calls no KessalTick in between.
TEST_F(StandinSurface, ABuildLandsByTheWallClockWithoutTicks) {
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    const uint64_t h = surfaceEngine();
    teleport("patch0");
    EXPECT_EQ(call<KessalExport::KessalPatchBuild>(h, 5), -1) << "the planet is not claimed";
    ASSERT_EQ(call<KessalExport::KessalPatchClaimPlanet>(h), 0);
    EXPECT_EQ(call<KessalExport::KessalPatchBuild>(h, 30), -1);
    EXPECT_EQ(lastError(h), "unknown scene");

    EXPECT_EQ(call<KessalExport::KessalPatchBuild>(h, 5), 0) << "the build goes to patch 0";
    ASSERT_EQ(standin::control(R"({"advance_ms": 750})"), 0);  // the middle of the 1.5 s build
    json patch = patchPoll(h);
    EXPECT_EQ(patch["building_in_progress"], true);
    EXPECT_EQ(patch["patch_has_build"], false);
    EXPECT_EQ(patch["can_build"], false);
    EXPECT_EQ(patch["can_enter"], false);
    // Patch 1 is empty and its planet claimed, so it is the build on patch 0 that refuses scene 6.
    // The refused call must leave nothing behind, which the later can_build on patch 1 shows.
    teleport("patch1");
    EXPECT_EQ(patchPoll(h)["building_in_progress"], true) << "also away from the building patch";
    EXPECT_EQ(call<KessalExport::KessalPatchBuild>(h, 6), -1) << "one build at a time";

    ASSERT_EQ(standin::control(R"({"advance_ms": 1000})"), 0);
    EXPECT_EQ(patchPoll(h)["building_in_progress"], false);
    EXPECT_EQ(patchPoll(h)["can_build"], true) << "patch 1 is still free";
    teleport("patch0");
    patch = patchPoll(h);
    EXPECT_EQ(patch["patch_has_build"], true);
    EXPECT_EQ(patch["scene_title"], "Simple Car");
    EXPECT_EQ(patch["scene_index"], 5);
    EXPECT_EQ(patch["can_enter"], true);
    EXPECT_EQ(patch["can_build"], false);
    EXPECT_EQ(call<KessalExport::KessalPatchBuild>(h, 6), -1) << "the patch has its build";
}

TEST_F(StandinSurface, ThePatchSceneIsEnteredPlayedAndLeft) {
    const uint64_t h = surfaceEngine();
    // The sync sets the claim and the finished build at once, so there is no build time to wait
    // for. The player still stands in the middle, hence the first refusal to enter.
    ASSERT_EQ(sync(h, R"({"claimed":["0,0,0"],"builds":{"0,0,0":{"0":7}}})"), 0);
    EXPECT_EQ(call<KessalExport::KessalPatchEnter>(h), -1) << "off the patch";
    EXPECT_EQ(call<KessalExport::KessalPatchSceneRestart>(h), -1);
    EXPECT_EQ(lastError(h), "Not inside a patch scene");

    teleport("patch0");
    ASSERT_EQ(call<KessalExport::KessalPatchEnter>(h), 0);
    json patch = patchPoll(h);
    EXPECT_EQ(patch["in_instance"], true);
    EXPECT_EQ(patch["on_patch"], true);
    EXPECT_EQ(patch["scene_playing"], true);
    EXPECT_EQ(patch["scene_title"], "Ragdoll Flail");
    EXPECT_EQ(patch["can_enter"], false);
    EXPECT_EQ(call<KessalExport::KessalPatchEnter>(h), -1);

    call<KessalExport::KessalTick>(h, 0.5);
    const auto playing = picture(h);
    call<KessalExport::KessalTick>(h, 0.5);
    EXPECT_NE(picture(h), playing) << "squares fall while the scene plays";
    call<KessalExport::KessalPatchScenePause>(h);
    EXPECT_EQ(patchPoll(h)["scene_playing"], false);
    // The reference picture is taken after a paused tick, and a further tick must then leave it
    // unchanged.
    call<KessalExport::KessalTick>(h, 0.5);
    const auto paused = picture(h);
    call<KessalExport::KessalTick>(h, 0.5);
    EXPECT_EQ(picture(h), paused);
    call<KessalExport::KessalPatchScenePlay>(h);
    EXPECT_EQ(patchPoll(h)["scene_playing"], true);
    EXPECT_EQ(call<KessalExport::KessalPatchSceneRestart>(h), 0);

    call<KessalExport::KessalPatchExit>(h);
    patch = patchPoll(h);
    EXPECT_EQ(patch["in_instance"], false);
    EXPECT_EQ(patch["can_enter"], true);
    call<KessalExport::KessalPatchExit>(h);
    EXPECT_EQ(lastError(h), "Not inside a patch scene");
}

TEST_F(StandinSurface, TheClaimSyncTakesOverOrRefusesMalformedText) {
    const uint64_t h = surfaceEngine();
    teleport("patch1");
    ASSERT_EQ(sync(h, R"({"claimed":["0,0,0","3,-1,0"],"builds":{"0,0,0":{"1":9}}})"), 0);
    const std::vector<std::string> malformed = {
        "not json",
        "[]",
        R"({"claimed":"0,0,0"})",
        R"({"claimed":["0,0"]})",
        R"({"claimed":[7]})",
        R"({"builds":{"0,0,0":7}})",
        R"({"builds":{"0,0,0":{"x":7}}})",
        R"({"builds":{"0,0,0":{"1":"7"}}})",
        R"({"builds":{"here":{"1":7}}})",
    };
    // The state is polled after each refusal so that a text taken over in part shows up under its
    // own trace. A text with builds alone, for example, would drop the claim if it got through.
    for (const std::string& claims : malformed) {
        SCOPED_TRACE(claims);
        EXPECT_EQ(sync(h, claims), -1);
        const json patch = patchPoll(h);
        EXPECT_EQ(patch["claimed"], true);
        EXPECT_EQ(patch["scene_index"], 9);
    }
    // The call goes past sync(), because a std::string must not be built from a null pointer.
    EXPECT_EQ(call<KessalExport::KessalPatchClaimSyncJSON>(h, nullptr), -1);

    // An empty object is well formed and stands for no claims and no builds, so it clears the
    // earlier state.
    ASSERT_EQ(sync(h, "{}"), 0);
    const json patch = patchPoll(h);
    EXPECT_EQ(patch["claimed"], false);
    EXPECT_EQ(patch["patch_has_build"], false);
}

// A pickup takes two seconds on the spot, and progress holds the fraction of the next one. A poll
// hands over the finished pickups and clears their list but leaves the fraction alone.
TEST_F(StandinSurface, EachResourcePickupIsListedOnce) {
    const uint64_t h = surfaceEngine();
    const int kind = kHomeKind;
    teleport("resource");
    json resources = resourcesPoll(h);
    EXPECT_EQ(resources["collecting"], true);
    EXPECT_EQ(resources["biome_id"], kind);
    EXPECT_EQ(resources["events"], json::array());

    call<KessalExport::KessalTick>(h, 2.5);  // 0.5 a second: one pickup and a quarter
    resources = resourcesPoll(h);
    EXPECT_EQ(resources["events"], json::parse(R"([{"biome_id": )" + std::to_string(kind) + R"(, "amount": 1}])"));
    EXPECT_DOUBLE_EQ(resources["progress"].get<double>(), 0.25);
    EXPECT_EQ(resources["cell_biome"], kind);
    EXPECT_EQ(resourcesPoll(h)["events"], json::array()) << "the first poll took the pickup";

    call<KessalExport::KessalConstructSetViewerPaused>(h, 1);
    // Unpaused, these five seconds would give 0.25 + 2.5 = 2.75 and progress would read 0.75.
    call<KessalExport::KessalTick>(h, 5.0);
    EXPECT_DOUBLE_EQ(resourcesPoll(h)["progress"].get<double>(), 0.25) << "paused";
    call<KessalExport::KessalConstructSetViewerPaused>(h, 0);
    // 0.25 + 4.0 * 0.5 = 2.25, so two pickups are done, listed as two events and not merged into
    // one.
    call<KessalExport::KessalTick>(h, 4.0);
    EXPECT_EQ(resourcesPoll(h)["events"].size(), 2u);

    teleport("patch0");
    resources = resourcesPoll(h);
    EXPECT_EQ(resources["collecting"], false);
    EXPECT_EQ(resources["biome_id"], -1);
    EXPECT_EQ(resources["progress"], 0.0);
}

TEST_F(StandinSurface, TheTowerMovesThePlayerToTheNextPlanetAfterTheTransit) {
    ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
    const uint64_t h = surfaceEngine();
    EXPECT_EQ(towerPoll(h)["near"], false);
    EXPECT_EQ(call<KessalExport::KessalTowerTransitLaunch>(h, 0), -1) << "the tower is out of reach";

    teleport("tower");
    json tower = towerPoll(h);
    EXPECT_EQ(tower["near"], true);
    EXPECT_EQ(tower["in_transit"], false);
    EXPECT_EQ(tower["tower"], 0);
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of macro arguments.
    EXPECT_EQ((std::vector<int>{tower["dest_ix"], tower["dest_iy"], tower["dest_iz"]}), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(tower["dest_biome"], kNextKind);
    EXPECT_EQ(tower["dest_biome_name"], "Lava");
    EXPECT_EQ(call<KessalExport::KessalTowerTransitLaunch>(h, 1), -1) << "there is only tower 0";

    ASSERT_EQ(call<KessalExport::KessalTowerTransitLaunch>(h, 0), 0);
    ASSERT_EQ(standin::control(R"({"advance_ms": 750})"), 0);  // the middle of the 1.5 s transit
    EXPECT_EQ(towerPoll(h)["in_transit"], true);
    EXPECT_EQ(call<KessalExport::KessalTowerTransitLaunch>(h, 0), -1) << "already in transit";

    ASSERT_EQ(standin::control(R"({"advance_ms": 1000})"), 0);
    EXPECT_EQ(towerPoll(h)["in_transit"], false);
    // x starts at 0 and kind at -1, which differ from the expected 1 and 1, so a call that wrote
    // nothing would fail the comparison.
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t kind = -1;
    call<KessalExport::KessalMultiverseGetViewerCell>(h, &x, &y, &z, &kind);
    EXPECT_EQ((std::vector<int32_t>{x, y, z, kind}), (std::vector<int32_t>{1, 0, 0, kNextKind}));
    EXPECT_EQ(towerPoll(h)["near"], false) << "the player starts in the middle of the new planet";
    EXPECT_EQ(towerPoll(h)["dest_ix"], 2);
    EXPECT_EQ(resourcesPoll(h)["cell_biome"], kNextKind);
    EXPECT_EQ(patchPoll(h)["cell_ix"], 1);
}

TEST_F(StandinSurface, GuideTargetsPointAtTheNearestEchoAndBuildClampedToTheView) {
    const uint64_t h = surfaceEngine();
    json guide = guidePoll(h);
    EXPECT_EQ(guide["instance"]["active"], false) << "nothing is built";
    EXPECT_EQ(guide["echo"]["active"], true);
    EXPECT_EQ(guide["echo"]["anchor_x"], 0.5);
    EXPECT_EQ(guide["echo"]["anchor_y"], 0.62);

    // The target is the player's point plus the offset divided by 80, then clamped. From the
    // resource spot, patch 1 lies 50 right and 30 up: x = 0.5 + 50 / 80 = 1.125 becomes 0.95, and
    // y = 0.62 - 30 / 80 = 0.245. The bearing runs clockwise from straight up and comes from the
    // offset before the clamp, so 40 right gives 90 and 40 down gives 180.
    struct Case {
        const char* from;
        const char* builtPatch;
        double bearing;
        double targetX;
        double targetY;
        double distance;
    };
    // 80 plane units span the view; the player stands at (0.5, 0.62).
    const std::vector<Case> cases = {
        {"patch0", "1", 90.0, 0.95, 0.62, 40.0},           // 40 right: x 1.0, clamped
        {"patch2", "1", 135.0, 0.75, 0.87, 28.2843},       // 20 right, 20 down
        {"patch2", "3", 180.0, 0.5, 0.95, 40.0},           // 40 down: y 1.12, clamped
        {"resource", "1", 59.0362, 0.95, 0.245, 58.3095},  // 50 right, 30 up
        {"patch1", "1", 0.0, 0.5, 0.62, 0.0},              // on the built patch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to patch " + c.builtPatch);
        // The sync replaces the build of the case before, so a single build exists and is the
        // nearest one.
        ASSERT_EQ(sync(h, std::string(R"({"claimed":["0,0,0"],"builds":{"0,0,0":{")") + c.builtPatch + R"(":5}}})"), 0);
        teleport(c.from);
        const json instance = guidePoll(h)["instance"];
        EXPECT_EQ(instance["active"], true);
        // The table rounds bearing and distance to four decimals, so they get a wider tolerance
        // than the targets, which are exact decimals.
        EXPECT_NEAR(instance["bearing_deg"].get<double>(), c.bearing, 1e-4);
        EXPECT_NEAR(instance["target_x"].get<double>(), c.targetX, 1e-9);
        EXPECT_NEAR(instance["target_y"].get<double>(), c.targetY, 1e-9);
        EXPECT_NEAR(instance["distance"].get<double>(), c.distance, 1e-4);
    }

    teleport("echo");
    const json echo = guidePoll(h)["echo"];
    EXPECT_NEAR(echo["distance"].get<double>(), 0.0, 1e-9);
    EXPECT_NEAR(echo["target_x"].get<double>(), 0.5, 1e-9);
}

TEST_F(StandinSurface, NothingOfTheSurfaceIsReachableFromTheOrbitView) {
    const uint64_t h = surfaceEngine();
    // The player is put at the tower first, so that the refused launch comes from the orbit view
    // and not from the distance.
    teleport("tower");
    call<KessalExport::KessalMultiverseSetViewPreset>(h, 0);
    EXPECT_EQ(towerPoll(h)["near"], false);
    EXPECT_EQ(towerPoll(h)["tower"], -1);
    EXPECT_EQ(call<KessalExport::KessalTowerTransitLaunch>(h, 0), -1);
    EXPECT_EQ(patchPoll(h)["on_patch"], false);
    EXPECT_EQ(resourcesPoll(h)["collecting"], false);
}

TEST_F(StandinSurface, ThePlayerViewFollowsThePlayer) {
    const uint64_t h = surfaceEngine();
    call<KessalExport::KessalTick>(h, 1.0 / 60);
    const auto start = picture(h);
    // picture() leaves this pixel out, so the change expected after the walk has to come from the
    // rest of the frame.
    EXPECT_EQ(readFrame(h).pixel(0, 0)[2], 1) << "pixel (0, 0) reports the walk view";
    walk(h, "s", 1.0);
    EXPECT_NE(picture(h), start);

    call<KessalExport::KessalMultiverseSetViewPreset>(h, 0);
    call<KessalExport::KessalTick>(h, 1.0 / 60);
    EXPECT_EQ(readFrame(h).pixel(0, 0)[2], 0);
}

TEST_F(StandinSurface, TeleportsNameAPlaceAndOptionallyAnEngine) {
    const uint64_t first = surfaceEngine();
    const uint64_t second = surfaceEngine();
    // The object form moves the player of the named engine, while the plain string used further
    // down moves both.
    ASSERT_EQ(standin::control(json{{"teleport", {{"to", "patch2"}, {"handle", second}}}}.dump()), 0);
    EXPECT_EQ(patchIndex(first), -1);
    EXPECT_EQ(patchIndex(second), 2);
    teleport("patch3");
    EXPECT_EQ(patchIndex(first), 3);
    EXPECT_EQ(patchIndex(second), 3);

    // In order: an unknown place, a number for a name, an object without a place, and a negative
    // handle beside a valid place.
    for (const char* bad : {R"({"teleport": "moon"})", R"({"teleport": 3})", R"({"teleport": {"handle": 1}})",
                            R"({"teleport": {"to": "tower", "handle": -1}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(standin::control(bad), -1);
    }
}

}  // namespace
