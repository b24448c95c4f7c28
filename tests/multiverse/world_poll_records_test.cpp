/*
 * Checks how JSON replies become the four poll records through their fromJson functions. Each test
 * builds or parses a small reply and compares the result with a hand-written record, with single
 * fields or with the record's empty(). Together the tests pin three rules: a missing key takes a
 * default, a value of another JSON kind takes that default instead of being converted, and numbers
 * are brought into 32 bits by truncating and clamping. The default is a matter of each field, so a
 * record read from an empty reply need not equal empty().
 */
#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "multiverse/patch_claim_poll.h"
#include "multiverse/planet_resource_poll.h"
#include "multiverse/surface_guide_poll.h"
#include "multiverse/tower_transit_poll.h"

namespace {

using Json = nlohmann::ordered_json;

// Malformed text makes Json::parse throw, so a slip in a test's literal fails that test instead of
// passing as an empty reply.
Json parse(const char* text) {
    return Json::parse(text);
}

TEST(WorldPollRecords, AnEmptyReplyGivesTheDefaults) {
    const Json empty = Json::object();
    EXPECT_EQ(SurfaceGuidePoll::fromJson(empty), SurfaceGuidePoll::empty());
    EXPECT_EQ(TowerTransitPoll::fromJson(empty), TowerTransitPoll::empty());

    const PatchClaimPoll patch = PatchClaimPoll::fromJson(empty);
    EXPECT_TRUE(patch.scenePlaying) << "only the JSON false stops the scene";
    EXPECT_FALSE(PatchClaimPoll::empty().scenePlaying);
    // Changing one field of empty() and comparing whole records shows that the other fields agree,
    // without naming them.
    PatchClaimPoll playingEmpty = PatchClaimPoll::empty();
    playingEmpty.scenePlaying = true;
    EXPECT_EQ(patch, playingEmpty) << "the empty patch poll differs only in scenePlaying";
    EXPECT_EQ(PatchClaimPoll::empty().patchIndex, -1);

    const PlanetResourcePoll resources = PlanetResourcePoll::fromJson(empty);
    EXPECT_TRUE(resources.events.empty());
    EXPECT_FALSE(resources.collecting);
    // The two biome fields have different defaults: a missing biome_id reads as -1, a missing
    // cell_biome as 0.
    EXPECT_EQ(resources.biomeId, -1);
    EXPECT_EQ(resources.progress, 0);
    EXPECT_EQ(resources.cellBiome, 0);
}

TEST(WorldPollRecords, FullRepliesAreReadKeyByKey) {
    const SurfaceGuidePoll guide = SurfaceGuidePoll::fromJson(parse(R"({
        "echo": {"active": true, "bearing_deg": 90.5, "anchor_x": 0.5, "anchor_y": 0.62, "target_x": 0.9,
                 "target_y": 0.1, "distance": 12},
        "instance": {"active": false}})"));
    // The six values are positional, in the record's field order. The reply's distance has no
    // place among them, so an extra key must not disturb the read.
    EXPECT_EQ(guide.echo, (SurfaceGuideTarget{true, 90.5, 0.5, 0.62, 0.9, 0.1}));
    EXPECT_EQ(guide.instance, SurfaceGuideTarget());

    const PatchClaimPoll patch = PatchClaimPoll::fromJson(parse(R"({
        "on_patch": true, "patch_index": 2, "cell_ix": 3, "cell_iy": -1, "cell_iz": 7, "can_claim": true,
        "claimed": true, "can_build": true, "patch_has_build": true, "building_in_progress": true,
        "can_enter": true, "in_instance": true, "scene_title": "Tower Fall", "scene_playing": false,
        "patch_empty": false, "scene_index": 4, "biome_name": "Lava"})"));
    // patch_empty, scene_index and biome_name are in the reply but not in the expected record. The
    // negative cell_iy must come through unclamped.
    EXPECT_EQ(patch,
              (PatchClaimPoll{true, 2, 3, -1, 7, true, true, true, true, true, true, true, "Tower Fall", false}));

    const TowerTransitPoll tower = TowerTransitPoll::fromJson(parse(R"({
        "near": true, "in_transit": true, "tower": 0, "dest_ix": 1, "dest_iy": -2, "dest_iz": 3, "dest_biome": 5,
        "dest_biome_name": "Jelly"})"));
    EXPECT_EQ(tower, (TowerTransitPoll{true, true, 0, 1, -2, 3, 5}));

    const PlanetResourcePoll resources = PlanetResourcePoll::fromJson(parse(R"({
        "events": [{"biome_id": 3}, 5, {"amount": 2}, null, [1]], "collecting": true, "biome_id": 4,
        "progress": 0.25, "cell_biome": 6})"));
    // Of the five array elements, the two objects become pickups, in order, and 5, null and [1]
    // are skipped. The first lacks an amount and gets 1, giving {3, 1}; the second lacks a
    // biome_id and gets 0, giving {0, 2}.
    EXPECT_EQ(resources.events, (std::vector<PlanetResourcePickup>{{3, 1}, {0, 2}}));
    EXPECT_TRUE(resources.collecting);
    EXPECT_EQ(resources.biomeId, 4);
    EXPECT_EQ(resources.progress, 0.25);
    EXPECT_EQ(resources.cellBiome, 6);
}

TEST(WorldPollRecords, NumbersTruncateTowardZeroAndSaturate) {
    struct Case {
        Json value;
        std::int32_t index;
    };
    // Truncation differs from rounding down below zero: -1.5 gives -1, not -2, and -0.5 gives 0.
    // The last value is 2 to the power 32, an integer whose low 32 bits are zero; it must clamp to
    // the maximum instead of wrapping to 0.
    const Case cases[] = {
        {2.9, 2}, {-1.5, -1}, {-0.5, 0}, {1e12, 2147483647}, {-1e12, -2147483648}, {4294967296ull, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(PatchClaimPoll::fromJson({{"patch_index", c.value}}).patchIndex, c.index);
    }
}

TEST(WorldPollRecords, ValuesOfAnotherKindTakeTheDefault) {
    // Nothing is coerced: 1 is not true, the string "2" is not 2, and null counts as absent. The
    // string "false" is not the JSON false, so scenePlaying stays true.
    const PatchClaimPoll patch = PatchClaimPoll::fromJson(parse(R"({
        "on_patch": 1, "can_claim": "true", "patch_index": "2", "cell_ix": null, "scene_title": {"t": 1},
        "scene_playing": "false"})"));
    EXPECT_FALSE(patch.onPatch);
    EXPECT_FALSE(patch.canClaim);
    EXPECT_EQ(patch.patchIndex, -1);
    EXPECT_EQ(patch.cellIx, 0);
    EXPECT_EQ(patch.sceneTitle, "");
    EXPECT_TRUE(patch.scenePlaying);

    EXPECT_EQ(TowerTransitPoll::fromJson(parse(R"({"near": "yes", "tower": [0], "dest_biome": true})")),
              TowerTransitPoll::empty());
    // An object in place of the events array is not taken as a single pickup.
    EXPECT_TRUE(PlanetResourcePoll::fromJson(parse(R"({"events": {"biome_id": 1}})")).events.empty());
    // An element that is an object still counts when both its values are unusable, and becomes {0,
    // 1} from the field defaults.
    EXPECT_EQ(PlanetResourcePoll::fromJson(parse(R"({"events": [{"biome_id": "2", "amount": null}]})")).events,
              (std::vector<PlanetResourcePickup>{{0, 1}}));

    for (const char* target : {R"({"echo": null})", R"({"echo": 3})", R"({"echo": [true]})", R"({"echo": {}})"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(SurfaceGuidePoll::fromJson(parse(target)), SurfaceGuidePoll::empty());
    }
    // An unusable field falls back on its own default, which for anchorX is 0.5 and not zero.
    EXPECT_EQ(SurfaceGuidePoll::fromJson(parse(R"({"echo": {"active": true, "anchor_x": "left"}})")).echo.anchorX, 0.5);
}

}  // namespace
