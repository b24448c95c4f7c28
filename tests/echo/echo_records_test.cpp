// Echo traits, slots, codex entries and polls decoded from engine replies, and the values derived from a trait.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "base/kessal_json.h"
#include "echo/echo_poll.h"
#include "echo/echo_trait.h"

namespace {

using Json = nlohmann::ordered_json;

// Pins how engine JSON becomes echo records and which values a trait derives from its fields.
// Traits are the base: slots, polls and codex entries decode them as parts and pass on their
// errors. Decoding follows one pattern throughout, in which a missing or null value takes a
// default, a number is rounded, and a wrong kind throws KessalTypeError, except for flags, which
// read as false. The derived values rest on the act table and on the trait's key, from which the
// codex number is hashed. This helper supplies the same defaults for hue, biome and role as
// decoding does.
EchoTrait recordTrait(std::int64_t act, const std::string& cue, std::int64_t hue = 0, std::int64_t biome = 0,
                      const std::string& role = "mend") {
    return EchoTrait{act, cue, hue, biome, role};
}

TEST(EchoTraitDecoding, MissingNullAndRealValuesTakeTheirDefaultsOrRoundAwayFromZero) {
    struct Case {
        const char* json;
        EchoTrait expected;
    };
    // Rounding goes away from zero at halves, so 2.5 becomes 3 and -2.5 becomes -3, while 1.49
    // becomes 1. Numbers outside the 64-bit range stop at its ends: 18446744073709551615 gives
    // INT64_MAX and does not wrap to -1. A role that is not known is kept as it is, and extra keys
    // are ignored.
    const std::vector<Case> cases = {
        {R"({})", recordTrait(0, "", 0, 0, "mend")},
        {R"({"act":null,"act_cue":null,"hue":null,"biome_id":null,"role":null})", recordTrait(0, "", 0, 0, "mend")},
        {R"({"act":2,"act_cue":"anchor","hue":5,"biome_id":3,"role":"rift"})", recordTrait(2, "anchor", 5, 3, "rift")},
        {R"({"act":2.5,"hue":-2.5,"biome_id":1.49})", recordTrait(3, "", -3, 1)},
        {R"({"hue":1e300,"biome_id":-1e300})", recordTrait(0, "", INT64_MAX, INT64_MIN)},
        {R"({"hue":18446744073709551615})", recordTrait(0, "", INT64_MAX)},
        {R"({"role":"healer","extra":[1]})", recordTrait(0, "", 0, 0, "healer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(EchoTrait::fromJson(Json::parse(c.json)), c.expected);
    }
}

TEST(EchoTraitDecoding, AValueOfTheWrongKindFailsTheWholeTrait) {
    // Nothing is converted between kinds: the string "2" is not a number and true is not 1. The
    // last two texts fail because the whole value is not an object.
    for (const char* text : {R"({"act":"2"})", R"({"act_cue":5})", R"({"hue":true})", R"({"biome_id":[1]})",
                             R"({"role":{"name":"mend"}})", R"([])", R"("mend")"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(EchoTrait::fromJson(Json::parse(text)), KessalTypeError);
    }
}

TEST(EchoTraitDecoding, EncodesItsFiveKeysInOrderAndDecodesBack) {
    const EchoTrait original = recordTrait(1, "rotate_x", 11, 6, "weft");
    // The text can be compared as a whole because ordered_json keeps keys in the order they were
    // inserted; plain nlohmann::json would sort them.
    EXPECT_EQ(original.toJson().dump(), R"({"act":1,"act_cue":"rotate_x","hue":11,"biome_id":6,"role":"weft"})");
    EXPECT_EQ(EchoTrait::fromJson(original.toJson()), original);
}

TEST(EchoTraitDerivedValues, FollowTheActTable) {
    struct Case {
        EchoTrait trait;
        const char* key;
        const char* displayLabel;
        const char* glyph;
        const char* description;
        const char* subtitle;
        std::optional<std::int64_t> persona;
    };
    // For the emoji act the cue decides the label and the glyph, and an "e" followed by a positive
    // whole number makes it a persona: "e12" gives 12, while "e0", "e-3" and "e12x" stay ordinary
    // cues. Other acts have fixed texts, so a spin with cue "e12" has no persona and still reads
    // "rotate_x". An act outside the table is keyed as "emoji" but labelled "?", and is described
    // by its cue if it has one.
    const std::vector<Case> cases = {
        {recordTrait(0, ""), "emoji:0::0:mend", "Emoji", "✦", "Emoji act", "Emoji act", std::nullopt},
        {recordTrait(0, "😀", 3, 2, "weft"), "emoji:3:😀:2:weft", "😀", "😀", "Emoji cue 😀", "Emoji · 😀", std::nullopt},
        {recordTrait(0, "e12", 3, 1, "rift"), "emoji:3:e12:1:rift", "e12", "🎭", "Emoji cue e12", "Emoji persona · e12",
         12},
        {recordTrait(0, "e0"), "emoji:0:e0:0:mend", "e0", "e0", "Emoji cue e0", "Emoji · e0", std::nullopt},
        {recordTrait(0, "e-3"), "emoji:0:e-3:0:mend", "e-3", "e-3", "Emoji cue e-3", "Emoji · e-3", std::nullopt},
        {recordTrait(0, "e12x"), "emoji:0:e12x:0:mend", "e12x", "e12x", "Emoji cue e12x", "Emoji · e12x", std::nullopt},
        {recordTrait(1, "rotate_x"), "spin_x:0:rotate_x:0:mend", "Spin", "↻", "Spin · rotate_x", "Spin · rotate_x",
         std::nullopt},
        {recordTrait(1, "e12"), "spin_x:0:e12:0:mend", "Spin", "↻", "Spin · rotate_x", "Spin · rotate_x", std::nullopt},
        {recordTrait(2, "anchor", 5), "anchor:5:anchor:0:mend", "Anchor", "⚓", "Anchor · hold position",
         "Anchor · hold position", std::nullopt},
        {recordTrait(3, ""), "pulse:0::0:mend", "Pulse", "◉", "Pulse reflex", "Pulse reflex", std::nullopt},
        {recordTrait(7, ""), "emoji:0::0:mend", "?", "✦", "?", "?", std::nullopt},
        {recordTrait(-1, "wave"), "emoji:0:wave:0:mend", "?", "✦", "wave", "wave", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // An empty cue still keeps its place in the key, which is why two colons can stand side by
        // side; without them the key would no longer have five fields.
        EXPECT_EQ(c.trait.key(), c.key);
        EXPECT_EQ(c.trait.displayLabel(), c.displayLabel);
        EXPECT_EQ(c.trait.glyph(), c.glyph);
        EXPECT_EQ(c.trait.actDescription(), c.description);
        EXPECT_EQ(c.trait.dexSubtitle(), c.subtitle);
        EXPECT_EQ(c.trait.emojiPersonaId(), c.persona);
    }
}

TEST(EchoTraitDerivedValues, LabelsForRolesBiomesAndActs) {
    EXPECT_EQ(recordTrait(0, "", 0, 0, "mend").roleLabel(), "Mend");
    EXPECT_EQ(recordTrait(0, "", 0, 0, "rift").roleLabel(), "Rift");
    EXPECT_EQ(recordTrait(0, "", 0, 0, "weft").roleLabel(), "Weft");
    EXPECT_EQ(recordTrait(0, "", 0, 0, "bulwark").roleLabel(), "Bulwark");
    // A role without a label of its own is shown as it was received.
    EXPECT_EQ(recordTrait(0, "", 0, 0, "Healer").roleLabel(), "Healer");
    const std::vector<std::string> biomes = {"Water", "Forest", "Desert", "Crystal", "Volcanic", "Jelly", "Void"};
    // The position in the list is the biome id, so the list's order matters; the ids just outside
    // it, 7 and -1, read "Unknown".
    for (std::size_t id = 0; id < biomes.size(); ++id) {
        EXPECT_EQ(recordTrait(0, "", 0, static_cast<std::int64_t>(id)).biomeLabel(), biomes[id]);
    }
    EXPECT_EQ(recordTrait(0, "", 0, 7).biomeLabel(), "Unknown");
    EXPECT_EQ(recordTrait(0, "", 0, -1).biomeLabel(), "Unknown");
    EXPECT_EQ(recordTrait(0, "x").actDisplayName(), "Emoji");
    EXPECT_EQ(recordTrait(3, "").actDisplayName(), "Pulse");
    EXPECT_EQ(recordTrait(4, "").actDisplayName(), "?");
}

TEST(EchoTraitDerivedValues, KeysStoredWithANumericActAreNormalised) {
    // A key is rewritten only if it has exactly five fields and the first is a whole number. That
    // number becomes the act's name, so "2:5:e12:1:rift" matches what key() builds today, and
    // numbers outside the table become "emoji" just as key() does. Keys with three or six fields,
    // or starting with "2x", come back unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2:5:e12:1:rift", "anchor:5:e12:1:rift"},
        {"1:0:rotate_x:0:mend", "spin_x:0:rotate_x:0:mend"},
        {"9:0::0:mend", "emoji:0::0:mend"},
        {"-3:0::0:mend", "emoji:0::0:mend"},
        {"anchor:5:e12:1:rift", "anchor:5:e12:1:rift"},
        {"2:5:e12", "2:5:e12"},
        {"2:5:e12:1:rift:x", "2:5:e12:1:rift:x"},
        {"2x:5:e12:1:rift", "2x:5:e12:1:rift"},
        {"", ""},
    };
    for (const auto& [stored, normal] : cases) {
        EXPECT_EQ(EchoTrait::normalizeTraitKey(stored), normal) << stored;
    }
}

TEST(EchoTraitDerivedValues, TheCodexNumberHashesTheKeysUtf16CodeUnits) {
    // Expected values computed independently from the hash's definition.
    EXPECT_EQ(recordTrait(0, "").dexNumber(), 1886);
    EXPECT_EQ(recordTrait(2, "e12", 5, 1, "rift").dexNumber(), 7521);
    // Hashing the UTF-8 bytes or whole code points would give another number here, while the plain
    // ASCII keys above would not reveal the difference.
    EXPECT_EQ(recordTrait(0, "😀", 3, 2, "weft").dexNumber(), 1528)
        << "a character outside the basic plane is two units";
    EXPECT_EQ(recordTrait(3, "pulse", 11, 6, "bulwark").dexNumber(), 1289);
    // Long text and extreme numbers push the hash through many steps. Just the range is checked,
    // because a sum that overflowed into a negative remainder would fall outside 1 to 9999.
    const std::int64_t big = recordTrait(0, std::string(500, 'z'), INT64_MIN, INT64_MAX, "weft").dexNumber();
    EXPECT_GE(big, 1);
    EXPECT_LE(big, 9999);
}

TEST(EchoTraitDerivedValues, TheHueColourRunsFromVioletToCyanOverTwelveSteps) {
    // Over the steps red falls from 0x6B to 0x5A to 0x4C and green rises from 0x4C to 0x99 to
    // 0xD8, while blue stays at 0xFF.
    EXPECT_EQ(recordTrait(0, "", 0).hueColor().rgba(), 0xFF6B4CFFu);
    EXPECT_EQ(recordTrait(0, "", 6).hueColor().rgba(), 0xFF5A99FFu);
    EXPECT_EQ(recordTrait(0, "", 11).hueColor().rgba(), 0xFF4CD8FFu);
    // Negative hues must wrap upwards. The % operator alone would give -1 here, which is not a
    // step.
    EXPECT_EQ(recordTrait(0, "", -1).hueColor(), recordTrait(0, "", 11).hueColor());
    EXPECT_EQ(recordTrait(0, "", 12).hueColor(), recordTrait(0, "", 0).hueColor());
    // INT64_MIN is -2^63, and 2^63 modulo 12 is 8, so the hue becomes -8 + 12 = 4. Negating the
    // value first would overflow.
    EXPECT_EQ(recordTrait(0, "", INT64_MIN).hueColor(), recordTrait(0, "", 4).hueColor());
}

TEST(EchoLoadoutSlotDecoding, ReadsTheKeyTheTraitAndTheFlags) {
    struct Case {
        const char* json;
        EchoLoadoutSlot expected;
    };
    const EchoTrait rift = recordTrait(2, "e12", 5, 1, "rift");
    // The expected slots list index, key, trait, assigned and called. A key that is not empty
    // makes the slot assigned even if the flag is missing or is not a boolean, as with "yes", and
    // a slot can also be assigned by the flag alone. Called has no such support, so 1 reads as
    // false. Stored keys are normalised on the way in, and the index is rounded like other
    // numbers, 2.5 to 3.
    const std::vector<Case> cases = {
        {R"({})", EchoLoadoutSlot::emptyAt(0)},
        {R"({"index":3,"trait_key":"","trait":null,"assigned":false,"called":false})", EchoLoadoutSlot::emptyAt(3)},
        {R"({"index":1,"trait_key":"2:5:e12:1:rift"})", {1, "anchor:5:e12:1:rift", std::nullopt, true, false}},
        {R"({"index":2.5,"assigned":true,"called":true})", {3, "", std::nullopt, true, true}},
        {R"({"index":4,"trait_key":"anchor:5:e12:1:rift","trait":{"act":2,"act_cue":"e12","hue":5,"biome_id":1,
             "role":"rift"},"assigned":"yes","called":1})",
         {4, "anchor:5:e12:1:rift", rift, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(EchoLoadoutSlot::fromJson(Json::parse(c.json)), c.expected);
    }
    // The last text shows that an error inside the nested trait fails the slot, and does not
    // merely leave it without a trait.
    for (const char* text :
         {R"({"index":"1"})", R"({"trait_key":7})", R"({"trait":"anchor"})", R"({"trait":{"hue":"5"}})"}) {
        EXPECT_THROW(EchoLoadoutSlot::fromJson(Json::parse(text)), KessalTypeError) << text;
    }
}

TEST(EchoPollDecoding, AnEmptyReplyIsTheEmptyPoll) {
    const EchoPoll& empty = EchoPoll::empty();
    // Compares addresses, not contents: callers may keep the reference, and repeated calls must
    // not build new polls.
    EXPECT_EQ(&empty, &EchoPoll::empty()) << "one shared value";
    EXPECT_EQ(empty.maxSlots, 8);
    EXPECT_EQ(empty.mode, "follow");
    EXPECT_EQ(empty.combatMode, "repair");
    // -1 means that no slot is active, since 0 is a real position.
    EXPECT_EQ(empty.activeIndex, -1);
    EXPECT_FALSE(empty.pendingTrait);
    // The empty slots are not identical: each one carries its own position as its index.
    for (std::size_t i = 0; i < kEchoPartySlots; ++i) {
        EXPECT_EQ(empty.loadout[i], EchoLoadoutSlot::emptyAt(static_cast<std::int64_t>(i)));
    }
    EXPECT_EQ(EchoPoll::fromJson(Json::object()), empty);
    EXPECT_FALSE(empty.destructionMode());
}

TEST(EchoPollDecoding, ReadsEveryFieldAndIgnoresTheInstanceDetails) {
    // The last three instance fields have kinds that would make a read number throw, so the poll
    // decodes only because they are never looked at. "instance_targets" is read, and max_slots is
    // rounded from 8.4 to 8.
    const EchoPoll poll = EchoPoll::fromJson(Json::parse(R"({
        "loose": 3, "following": 2, "squad": 5, "max_slots": 8.4, "mode": "stay", "combat_mode": "destruction",
        "active_index": 1, "pending_assign": true, "loadout_limp": true,
        "pending_trait": {"act": 1, "act_cue": "rotate_x", "hue": 4, "biome_id": 2, "role": "weft"},
        "instance_active": true, "instance_assault": true, "instance_targets": 3,
        "instance_radius": "wide", "instance_target_id": [1], "instance_striker": {}})"));
    EXPECT_EQ(poll.loose, 3);
    EXPECT_EQ(poll.following, 2) << "\"squad\" is only the fall-back";
    EXPECT_EQ(poll.maxSlots, 8);
    EXPECT_EQ(poll.mode, "stay");
    EXPECT_TRUE(poll.destructionMode());
    EXPECT_EQ(poll.activeIndex, 1);
    EXPECT_TRUE(poll.pendingAssign);
    EXPECT_TRUE(poll.loadoutLimp);
    EXPECT_EQ(poll.pendingTrait, recordTrait(1, "rotate_x", 4, 2, "weft"));
    EXPECT_TRUE(poll.instanceActive);
    EXPECT_TRUE(poll.instanceAssault);
    EXPECT_EQ(poll.instanceTargets, 3);
}

TEST(EchoPollDecoding, FollowersFallBackToTheSquad) {
    EXPECT_EQ(EchoPoll::fromJson(Json::parse(R"({"squad":4})")).following, 4);
    // A null counts as missing and falls back, but the 0 on the next line is a real answer and
    // must not be replaced by the squad's 4.
    EXPECT_EQ(EchoPoll::fromJson(Json::parse(R"({"following":null,"squad":4})")).following, 4);
    EXPECT_EQ(EchoPoll::fromJson(Json::parse(R"({"following":0,"squad":4})")).following, 0);
    // A value of the wrong kind is an error even though a usable squad stands beside it.
    EXPECT_THROW(EchoPoll::fromJson(Json::parse(R"({"following":"2","squad":4})")), KessalTypeError);
}

TEST(EchoPollDecoding, TheLoadoutAlwaysHoldsEightSlotsByPosition) {
    // Nine elements arrive for eight places, so the one with index 99 is dropped. Elements are
    // placed by their position in the array and not by the index they state.
    const EchoPoll poll = EchoPoll::fromJson(Json::parse(R"({"loadout": [
        {"index": 0, "trait_key": "anchor:5:e12:1:rift"},
        7,
        {"index": 6, "called": true},
        null, {}, {}, {}, {}, {"index": 99, "trait_key": "extra"}]})"));
    EXPECT_EQ(poll.loadout[0].traitKey, "anchor:5:e12:1:rift");
    EXPECT_TRUE(poll.loadout[0].assigned);
    EXPECT_EQ(poll.loadout[1], EchoLoadoutSlot::emptyAt(1)) << "an element that is not an object";
    EXPECT_EQ(poll.loadout[2].index, 6) << "a slot keeps the index its object states";
    EXPECT_TRUE(poll.loadout[2].called);
    EXPECT_EQ(poll.loadout[3], EchoLoadoutSlot::emptyAt(3));
    // An empty object and a null differ: the null at position 3 becomes an empty slot with index
    // 3, whereas {} is decoded as a slot and takes the default index 0. Code that needs the
    // position should use the place in the array.
    EXPECT_EQ(poll.loadout[4], EchoLoadoutSlot::emptyAt(0)) << "an object without an index states 0";

    const EchoPoll three = EchoPoll::fromJson(Json::parse(R"({"loadout":[{"index":0},{"index":1},{"index":2}]})"));
    // A short list is filled up to eight, and the added slots carry their positions, 3 to 7.
    for (std::int64_t i = 3; i < 8; ++i) {
        EXPECT_EQ(three.loadout[static_cast<std::size_t>(i)], EchoLoadoutSlot::emptyAt(i));
    }
}

TEST(EchoPollDecoding, AValueOfTheWrongKindMakesTheReplyUnreadable) {
    // The loadout itself must be an array, and a slot object with a bad field still throws,
    // although an element that is not an object is merely replaced by an empty slot.
    for (const char* text : {R"({"loose":"3"})", R"({"mode":1})", R"({"combat_mode":false})", R"({"loadout":{}})",
                             R"({"loadout":[{"index":"0"}]})", R"({"pending_trait":"rotate_x"})",
                             R"({"instance_targets":[3]})", R"([])"}) {
        EXPECT_THROW(EchoPoll::fromJson(Json::parse(text)), KessalTypeError) << text;
    }
    const EchoPoll flags = EchoPoll::fromJson(Json::parse(R"({"pending_assign":1,"loadout_limp":"true"})"));
    EXPECT_FALSE(flags.pendingAssign) << "a flag is true only for the literal true, and never fails";
    EXPECT_FALSE(flags.loadoutLimp);
}

TEST(EchoCodexEntryDecoding, ReadsTheTraitAndTheCount) {
    // The count rounds like other numbers, 2.5 to 3, and a missing or null trait becomes the
    // default trait, so an entry always has one.
    EXPECT_EQ(EchoCodexEntry::fromJson(Json::parse(R"({"count":2.5})")), (EchoCodexEntry{EchoTrait{}, 3}));
    EXPECT_EQ(EchoCodexEntry::fromJson(Json::parse(R"({"trait":null})")), (EchoCodexEntry{EchoTrait{}, 0}));
    const EchoCodexEntry entry{recordTrait(3, "pulse", 2, 4, "bulwark"), 9};
    EXPECT_EQ(entry.toJson().dump(),
              R"({"trait":{"act":3,"act_cue":"pulse","hue":2,"biome_id":4,"role":"bulwark"},"count":9})");
    // Codex entries are written out as well as read, so a field added to one direction has to be
    // added to the other for this to hold.
    EXPECT_EQ(EchoCodexEntry::fromJson(entry.toJson()), entry);
    // Null is accepted as a missing trait, but an array is a wrong kind and fails the entry.
    EXPECT_THROW(EchoCodexEntry::fromJson(Json::parse(R"({"trait":[]})")), KessalTypeError);
    EXPECT_THROW(EchoCodexEntry::fromJson(Json::parse(R"({"count":"9"})")), KessalTypeError);
}

}  // namespace
