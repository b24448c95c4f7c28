// Echoes: the wild echoes of a planet, the magnet, the codex and the party slots.

#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/surface_fixture.h"
#include "support/standin_control.h"

namespace {

using nlohmann::json;

// Follows an echo from the wild into the party, using the library's C exports and comparing the
// JSON they return. The magnet catches an echo near the player; its trait enters the codex and
// also waits as pending until it is given one of eight slots. A slot can also be filled directly
// with the key of a trait in the codex, and a filled slot can be called, stowed or cleared. The
// codex reply shows entries and slots, while the poll reply shows the live state, such as how many
// echoes are loose or following. The player has to be moved to an echo before the magnet can catch
// one.
class StandinEcho : public SurfaceTest {
protected:
    static json magnet(uint64_t h) { return owned(call<KessalExport::KessalEchoTryMagnet>(h)); }
    static json codex(uint64_t h) { return poll<KessalExport::KessalEchoCodexJSON>(h); }
    static json echoPoll(uint64_t h) { return poll<KessalExport::KessalEchoPollJSON>(h); }
    static void loadCodex(uint64_t h, const std::string& text) {
        call<KessalExport::KessalEchoLoadCodexJSON>(h, text.c_str());
    }
    // The wild echo nearest to the player, absorbed.
    static json absorbNearest(uint64_t h) {
        // The move must come first, because the magnet has a limited reach. When no echo is left,
        // the result is the magnet's failure reply, which holds no trait.
        teleport("echo");
        return magnet(h);
    }
};

// The species key of a trait object: act key name, hue, cue, biome and role.
std::string keyOf(const json& trait) {
    static const char* const kActs[] = {"emoji", "spin_x", "anchor", "pulse"};
    const int act = trait["act"];
    // An act outside 1 to 3 falls back to "emoji", which also keeps the index inside the table.
    // For example, act 2, hue 5, cue "anchor", biome 1 and role "rift" give
    // "anchor:5:anchor:1:rift".
    return std::string(act >= 1 && act <= 3 ? kActs[act] : kActs[0]) + ":" + std::to_string(trait["hue"].get<int>()) +
           ":" + trait["act_cue"].get<std::string>() + ":" + std::to_string(trait["biome_id"].get<int>()) + ":" +
           trait["role"].get<std::string>();
}

// Compared after parsing, so spacing and key order in the library's reply do not matter.
const std::string kFailedMagnet = R"({"ok": false, "error": "No echo in range"})";

TEST_F(StandinEcho, TheMagnetAbsorbsAWildEchoInReachIntoTheCodex) {
    const uint64_t h = surfaceEngine();
    EXPECT_EQ(magnet(h), json::parse(kFailedMagnet)) << "the echoes wander far from the middle";
    EXPECT_EQ(echoPoll(h)["loose"], 3);

    const json caught = absorbNearest(h);
    ASSERT_EQ(caught["ok"], true);
    EXPECT_EQ(caught["count"], 1);
    EXPECT_EQ(caught["first_unlock"], true);
    const json poll = echoPoll(h);
    EXPECT_EQ(poll["loose"], 2);
    EXPECT_EQ(poll["pending_assign"], true);
    EXPECT_EQ(poll["pending_trait"], caught["trait"]);

    const json entries = codex(h)["entries"];
    // Stops the test here if the codex is empty, since the next lines read element 0.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["trait"], caught["trait"]);
    EXPECT_EQ(entries[0]["count"], 1);

    // Placing the trait uses up the pending one, so the second assignment below returns 0 although
    // slot 1 is free.
    ASSERT_EQ(call<KessalExport::KessalEchoAssignPending>(h, 0), 1);
    EXPECT_EQ(echoPoll(h)["pending_assign"], false);
    EXPECT_EQ(echoPoll(h)["pending_trait"], nullptr);
    EXPECT_EQ(call<KessalExport::KessalEchoAssignPending>(h, 1), 0) << "nothing waits for a slot";
}

TEST_F(StandinEcho, WildEchoesHaveValidTraitsAndComeBackAsOthers) {
    const uint64_t h = surfaceEngine();
    std::vector<json> traits;
    // Nothing is assigned between the catches, so a trait still pending does not block the next
    // one.
    for (int i = 0; i < 3; ++i) {
        const json caught = absorbNearest(h);
        ASSERT_EQ(caught["ok"], true) << i;
        traits.push_back(caught["trait"]);
    }
    EXPECT_EQ(echoPoll(h)["loose"], 0);
    EXPECT_EQ(absorbNearest(h), json::parse(kFailedMagnet)) << "the planet is empty";

    const std::set<std::string> roles = {"mend", "rift", "weft", "bulwark"};
    for (const json& trait : traits) {
        SCOPED_TRACE(trait.dump());
        EXPECT_GE(trait["act"], 0);
        EXPECT_LE(trait["act"], 3);
        EXPECT_GE(trait["hue"], 0);
        EXPECT_LE(trait["hue"], 11);
        EXPECT_GE(trait["biome_id"], 0);
        EXPECT_LE(trait["biome_id"], 6);
        EXPECT_EQ(roles.count(trait["role"]), 1u);
        if (trait["act"] == 0) {
            // The whole cue must match: "e1" to "e9" by the first branch, "e10" to "e12" by the
            // second. "e0" and "e13" fail.
            EXPECT_TRUE(std::regex_match(trait["act_cue"].get<std::string>(), std::regex("e([1-9]|1[0-2])")));
        }
    }

    // Another engine at the same planet meets the same echoes.
    const uint64_t other = surfaceEngine();
    // The request names the handle because two engines are running now and the teleport helper
    // takes none.
    ASSERT_EQ(standin::control(json{{"teleport", {{"to", "echo"}, {"handle", other}}}}.dump()), 0);
    // The first engine has already emptied its planet, so this also shows that each engine keeps
    // its own wild echoes.
    EXPECT_EQ(magnet(other)["trait"], traits[0]);

    // One tick of 31 seconds is enough to pass the 30 second mark.
    call<KessalExport::KessalTick>(h, 31.0);
    EXPECT_EQ(echoPoll(h)["loose"], 3) << "after 30 s on the surface the places are taken again";
}

TEST_F(StandinEcho, SlotChangesShowInTheCodex) {
    const uint64_t h = surfaceEngine();
    const json trait = absorbNearest(h)["trait"];
    const std::string key = keyOf(trait);

    EXPECT_EQ(call<KessalExport::KessalEchoAssignLoadoutTrait>(h, 3, key.c_str()), 1);
    json slot = codex(h)["loadout"][3];
    EXPECT_EQ(slot, (json{{"index", 3}, {"trait_key", key}, {"trait", trait}, {"assigned", true}, {"called", false}}));

    // Swaps the act name for its number and keeps the rest from the first colon on:
    // "anchor:5:anchor:1:rift" becomes "2:5:anchor:1:rift". The library accepts both forms but
    // reports the named one.
    const std::string numericAct = std::to_string(trait["act"].get<int>()) + key.substr(key.find(':'));
    EXPECT_EQ(call<KessalExport::KessalEchoAssignLoadoutTrait>(h, 5, numericAct.c_str()), 1);
    EXPECT_EQ(codex(h)["loadout"][5]["trait_key"], key) << "stored in the current key form";
    // Slots run from 0 to 7, so 8 is the first index past the end.
    EXPECT_EQ(call<KessalExport::KessalEchoAssignLoadoutTrait>(h, 8, key.c_str()), 0);
    // The key is well formed, but its role is none of the four valid ones, so it cannot match
    // whichever echo was caught.
    EXPECT_EQ(call<KessalExport::KessalEchoAssignLoadoutTrait>(h, 2, "emoji:0:e1:0:nobody"), 0);
    EXPECT_EQ(lastError(h), "That echo is not in the codex");

    EXPECT_EQ(call<KessalExport::KessalEchoSetLoadoutCalled>(h, 3, 1), 1);
    EXPECT_EQ(call<KessalExport::KessalEchoSetLoadoutCalled>(h, 4, 1), 0) << "an empty slot";
    EXPECT_EQ(codex(h)["loadout"][3]["called"], true);
    EXPECT_EQ(echoPoll(h)["following"], 1);

    // The slot was called just before, so this also checks that clearing it drops the called flag.
    // The slot itself stays in the array, which keeps its eight elements.
    EXPECT_EQ(call<KessalExport::KessalEchoClearLoadoutSlot>(h, 3), 1);
    slot = codex(h)["loadout"][3];
    EXPECT_EQ(slot,
              (json{{"index", 3}, {"trait_key", ""}, {"trait", nullptr}, {"assigned", false}, {"called", false}}));
    EXPECT_EQ(call<KessalExport::KessalEchoClearLoadoutSlot>(h, -1), 0);
    EXPECT_EQ(codex(h)["loadout"].size(), 8u);
}

TEST_F(StandinEcho, ThePartyIsCalledStowedAndGoesLimp) {
    const uint64_t h = surfaceEngine();
    EXPECT_EQ(call<KessalExport::KessalEchoCallAll>(h), 0) << "an empty party";
    // With no party the toggle returns -1; otherwise it returns the new state, 1 for limp and 0
    // for not.
    EXPECT_EQ(call<KessalExport::KessalEchoToggleLoadoutLimp>(h), -1);
    absorbNearest(h);
    ASSERT_EQ(call<KessalExport::KessalEchoAssignPending>(h, 0), 1);
    absorbNearest(h);
    ASSERT_EQ(call<KessalExport::KessalEchoAssignPending>(h, 6), 1);

    // Returns how many echoes were newly called, so a repeat gives 0 while both are already out.
    EXPECT_EQ(call<KessalExport::KessalEchoCallAll>(h), 2);
    EXPECT_EQ(call<KessalExport::KessalEchoCallAll>(h), 0);
    EXPECT_EQ(echoPoll(h)["following"], 2);
    EXPECT_EQ(call<KessalExport::KessalEchoToggleLoadoutLimp>(h), 1);
    EXPECT_EQ(echoPoll(h)["loadout_limp"], true);
    EXPECT_EQ(call<KessalExport::KessalEchoToggleLoadoutLimp>(h), 0);
    // Leaves the party limp, so that the poll after the retract can show that stowing ends it.
    EXPECT_EQ(call<KessalExport::KessalEchoToggleLoadoutLimp>(h), 1);
    EXPECT_EQ(call<KessalExport::KessalEchoRetractAll>(h), 2);
    json poll = echoPoll(h);
    EXPECT_EQ(poll["following"], 0);
    EXPECT_EQ(poll["loadout_limp"], false);

    EXPECT_EQ(call<KessalExport::KessalEchoSetCombatMode>(h, "destruction"), 1);
    // An unknown mode is refused and the earlier one stays, as the poll below confirms.
    EXPECT_EQ(call<KessalExport::KessalEchoSetCombatMode>(h, "chaos"), 0);
    call<KessalExport::KessalEchoSetStay>(h);
    call<KessalExport::KessalEchoSetActiveIndex>(h, 6);
    // Index 9 is out of range and this export returns no status, so only the unchanged 6 in the
    // poll shows that it was ignored.
    call<KessalExport::KessalEchoSetActiveIndex>(h, 9);
    poll = echoPoll(h);
    EXPECT_EQ(poll["combat_mode"], "destruction");
    EXPECT_EQ(poll["mode"], "stay");
    EXPECT_EQ(poll["active_index"], 6);
    EXPECT_EQ(poll["max_slots"], 8);
    EXPECT_EQ(poll["instance_active"], false);
    call<KessalExport::KessalEchoSetFollow>(h);
    EXPECT_EQ(echoPoll(h)["mode"], "follow");
}

TEST_F(StandinEcho, InsideAPatchSceneThePartyAssaultsItsTargets) {
    const uint64_t h = surfaceEngine();
    absorbNearest(h);
    ASSERT_EQ(call<KessalExport::KessalEchoAssignPending>(h, 2), 1);
    ASSERT_EQ(call<KessalExport::KessalEchoCallAll>(h), 1);
    ASSERT_EQ(call<KessalExport::KessalPatchClaimSyncJSON>(h, R"({"claimed":["0,0,0"],"builds":{"0,0,0":{"0":4}}})"),
              0);
    teleport("patch0");
    ASSERT_EQ(call<KessalExport::KessalPatchEnter>(h), 0);
    EXPECT_EQ(call<KessalExport::KessalEchoSetCombatMode>(h, "destruction"), 1);

    const json poll = echoPoll(h);
    EXPECT_EQ(poll["instance_active"], true);
    EXPECT_EQ(poll["instance_assault"], true);
    EXPECT_EQ(poll["instance_targets"], 3);
    // Matches slot 2, the only one filled and called above.
    EXPECT_EQ(poll["instance_striker"], 2);
    // Two wild echoes were still loose on the planet after the single catch, so being inside the
    // scene is what stops the magnet.
    EXPECT_EQ(magnet(h)["ok"], false) << "no wild echoes inside the scene";
}

TEST_F(StandinEcho, ThePersistedCodexIsTakenOverAndMalformedTextIgnored) {
    const uint64_t h = surfaceEngine();
    const json trait = {{"act", 2}, {"act_cue", "anchor"}, {"hue", 5}, {"biome_id", 1}, {"role", "rift"}};
    // The stray 7 among the entries is not an object and must be skipped without losing the valid
    // entry beside it. Slot 1 uses the numeric act form, which comes back as "anchor". The empty
    // list is written as json::array() because bare braces would give null.
    const json persisted = {
        {"active_index", 1},
        {"entries", {{{"trait", trait}, {"count", 4}}, 7}},
        {"unlocked_emoji_ids", json::array()},
        {"loadout",
         {{{"index", 0}, {"trait_key", ""}, {"called", false}},
          {{"index", 1}, {"trait_key", "2:5:anchor:1:rift"}, {"called", true}}}},
    };
    loadCodex(h, persisted.dump());
    const json expected = codex(h);
    EXPECT_EQ(expected["active_index"], 1);
    EXPECT_EQ(expected["entries"], json::parse(R"([{"trait": )" + trait.dump() + R"(, "count": 4}])"));
    EXPECT_EQ(expected["loadout"][1], (json{{"index", 1},
                                            {"trait_key", "anchor:5:anchor:1:rift"},
                                            {"trait", trait},
                                            {"assigned", true},
                                            {"called", true}}));
    EXPECT_EQ(expected["loadout"][0]["assigned"], false);
    // The called flag is restored with the slot, so the echo follows without a new call.
    EXPECT_EQ(echoPoll(h)["following"], 1);

    // Cut-off text, valid JSON of the wrong type and empty text must each leave the loaded codex
    // as it was. Comparing the whole reply would also reveal a partial clear.
    for (const std::string& text : {std::string("{"), std::string("[1, 2]"), std::string("null"), std::string("")}) {
        SCOPED_TRACE(text);
        loadCodex(h, text);
        EXPECT_EQ(codex(h), expected);
    }
    // Calls the export directly, because the helper takes a std::string, which cannot be built
    // from a null pointer.
    call<KessalExport::KessalEchoLoadCodexJSON>(h, nullptr);
    EXPECT_EQ(codex(h), expected);
}

TEST_F(StandinEcho, AFreshEngineHasAnEmptyCodexAndParty) {
    const uint64_t h = surfaceEngine();
    const json fresh = codex(h);
    EXPECT_EQ(fresh["active_index"], -1);
    EXPECT_EQ(fresh["entries"], json::array());
    // The loop below reads eight elements, so a wrong size has to stop the test first.
    ASSERT_EQ(fresh["loadout"].size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(fresh["loadout"][i]["index"], i);
        EXPECT_EQ(fresh["loadout"][i]["assigned"], false);
    }
    // Changes the view away from the surface, so the magnet has to refuse even after the teleport
    // to an echo.
    call<KessalExport::KessalMultiverseSetViewPreset>(h, 0);
    teleport("echo");
    EXPECT_EQ(magnet(h), json::parse(kFailedMagnet)) << "the magnet works on the surface only";
}

}  // namespace
