// What the party tab, the assign sheet and the trait picker show for a slot, a poll and a codex entry.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "echo/echo_party_rules.h"

namespace {

// Pins the texts and decisions the party screens take from plain records, without building a
// widget. A slot is first sorted into empty, zarniked or filled, and its row and pick card follow
// from that state; the waiting echo is decided from a poll, and the picker's line from a codex
// entry. Slots come either from the helper below or from engine JSON, so both ways of reaching a
// state are covered. Positions count from 0 in the data and from 1 on screen.
const EchoTrait kPartyRulesAnchor{2, "anchor", 5, 1, "bulwark"};

EchoLoadoutSlot partyRulesSlot(std::int64_t index, bool assigned, std::optional<EchoTrait> trait, bool called) {
    EchoLoadoutSlot slot = EchoLoadoutSlot::emptyAt(index);
    // The key has to be taken before the trait is moved away on the next line. An assigned slot
    // without a trait still gets a key, which is what makes it zarniked; an unassigned one gets an
    // empty key.
    slot.traitKey = trait ? trait->key() : (assigned ? "anchor:5:anchor:1:bulwark" : "");
    slot.trait = std::move(trait);
    slot.assigned = assigned;
    slot.called = called;
    return slot;
}

TEST(EchoPartyRules, ASlotsStateDecidesItsRowAndItsPickCard) {
    struct Case {
        const char* name;
        EchoLoadoutSlot slot;
        EchoSlotState state;
        const char* number;
        std::string label;
        std::optional<std::string> secondLine;
        const char* cardLabel;
    };
    // Each index shows up one higher in the row number, so index 7 is row "8". The second line
    // exists just for filled slots, where the called flag chooses between "Following" and
    // "Stored".
    const std::vector<Case> cases = {
        {"empty", partyRulesSlot(0, false, std::nullopt, false), EchoSlotState::empty, "1", "Tap to assign",
         std::nullopt, "Empty"},
        // A called flag without a species changes nothing.
        {"empty and called", partyRulesSlot(4, false, std::nullopt, true), EchoSlotState::empty, "5", "Tap to assign",
         std::nullopt, "Empty"},
        {"zarniked", partyRulesSlot(2, true, std::nullopt, true), EchoSlotState::zarniked, "3",
         "Zarniked slot — tap to fix", std::nullopt, "Empty"},
        {"filled and stored", partyRulesSlot(7, true, kPartyRulesAnchor, false), EchoSlotState::filled, "8", "Anchor",
         "Stored", "Replace"},
        {"filled and following", partyRulesSlot(3, true, kPartyRulesAnchor, true), EchoSlotState::filled, "4", "Anchor",
         "Following", "Replace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(echoSlotState(c.slot), c.state);
        EXPECT_EQ(echoSlotRowNumber(c.slot), c.number);
        EXPECT_EQ(echoSlotRowLabel(c.slot), c.label);
        EXPECT_EQ(echoSlotRowSecondLine(c.slot), c.secondLine);
        // A zarniked slot counts as not filled here, so its card reads "Empty" although its row
        // asks for a fix.
        EXPECT_EQ(echoSlotPickCardFilled(c.slot), c.state == EchoSlotState::filled);
        EXPECT_EQ(echoSlotPickCardLabel(c.slot), c.cardLabel);
    }
}

TEST(EchoPartyRules, ASlotFromTheEngineWithAKeyButNoTraitIsZarniked) {
    // The key outweighs the explicit "assigned": false. If the flag alone decided, this slot would
    // look empty and the user would not be told that it needs fixing.
    const EchoLoadoutSlot slot = EchoLoadoutSlot::fromJson(nlohmann::ordered_json::parse(
        R"({"index": 5, "trait_key": "anchor:5:anchor:1:bulwark", "trait": null, "assigned": false})"));
    EXPECT_EQ(echoSlotState(slot), EchoSlotState::zarniked);
    EXPECT_EQ(echoSlotRowLabel(slot), "Zarniked slot — tap to fix");
    EXPECT_EQ(echoSlotPickCardLabel(slot), "Empty");
}

TEST(EchoPartyRules, TheWaitingEchoIsOfferedOnlyWhileTheEngineWaitsAndNamesIt) {
    struct Case {
        bool pendingAssign;
        std::optional<EchoTrait> pendingTrait;
        bool shown;
    };
    // All four combinations are listed, because the flag without a trait has nothing to name and a
    // trait without the flag is not waiting.
    const std::vector<Case> cases = {
        {false, std::nullopt, false},
        {true, std::nullopt, false},
        {false, kPartyRulesAnchor, false},
        {true, kPartyRulesAnchor, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pendingAssign " << c.pendingAssign << ", trait "
                                        << c.pendingTrait.has_value());
        EchoPoll poll;
        poll.pendingAssign = c.pendingAssign;
        poll.pendingTrait = c.pendingTrait;
        EXPECT_EQ(echoPendingAssignShown(poll), c.shown);
    }
    EXPECT_EQ(echoPendingAssignLabel(kPartyRulesAnchor), "Assign Anchor");
    // An emoji-act trait is named by its cue, whereas the anchor above is named by its act.
    EXPECT_EQ(echoPendingAssignLabel(EchoTrait{0, "e12", 3, 1, "rift"}), "Assign e12");
}

TEST(EchoPartyRules, ThePickerNamesItsSlotAndListsNumberBiomeAndCaptures) {
    // This species has the codex number 42; biome 0 is water.
    const EchoTrait water{0, "e446", 7, 0, "mend"};
    // Guards the fixture: the number is hashed from the trait's key, so if the hash changed, this
    // stops the test before the "#42" below fails for a less obvious reason.
    ASSERT_EQ(water.dexNumber(), 42);
    EXPECT_EQ(echoTraitPickerLine(EchoCodexEntry{water, 2}), "#42 · Water · ×2");

    EXPECT_EQ(echoTraitPickerTitle(0), "Assign to slot 1");
    EXPECT_EQ(echoTraitPickerTitle(7), "Assign to slot 8");
}

}  // namespace
