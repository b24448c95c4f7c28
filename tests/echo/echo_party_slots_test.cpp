// The engine steps that assign or clear a party slot: the engine first, then the store and its file, only when
// the engine accepts.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "echo/echo_codex_store.h"
#include "echo/echo_party_slots.h"
#include "support/echo_party_codex.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

namespace {

using namespace echo_party_codex;

class EchoPartySlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        resetStore(m_folder);
        m_engine = engineWith(codex());
    }
    void TearDown() override { m_engine->destroy(); }

    static EchoCodexStore& store() { return EchoCodexStore::instance(); }
    bool fileWritten() const { return QFile::exists(m_folder.path("echo_codex.json")); }
    // Reads the file afresh on each call and returns the slot by value, since the parsed document
    // is a temporary that is gone when the call ends.
    nlohmann::json savedSlot(int index) const {
        return nlohmann::json::parse(
            TempSaveFolder::readText(m_folder.path("echo_codex.json")).toStdString())["loadout"][index];
    }

    TempSaveFolder m_folder;
    std::shared_ptr<KessalEngine> m_engine;
};

TEST_F(EchoPartySlotsTest, AnAcceptedAssignmentReachesTheStoreAndItsFile) {
    // Slot 1 holds the anchor: assigning replaces it; slot 0 is empty; position 0 is a real slot.
    for (const int slot : {1, 0}) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(echoAssignTraitToSlot(*m_engine, slot, kWater42));
        EXPECT_EQ(pollOf(*m_engine).loadout[slot].trait, kWater42);
        EXPECT_EQ(store().loadout()[slot].trait, kWater42);
        EXPECT_EQ(savedSlot(slot)["trait_key"], kWater42.key());
    }
    // No step here touches slot 3, so its trait can only have come from merging the engine's full
    // codex, not just the changed slot.
    EXPECT_EQ(store().loadout()[3].trait, kSpin) << "the engine's other slots come along";
    EXPECT_EQ(store().entries().size(), 3u);
}

TEST_F(EchoPartySlotsTest, ARefusedStepLeavesTheStoreAndTheFileAlone) {
    struct Case {
        const char* name;
        const char* force;  // a forced engine answer, or null
        std::function<bool(KessalEngine&)> step;
    };
    const EchoTrait stranger{3, "pulse", 9, 2, "rift"};
    // The refusals come from different places: the codex lacks the species, the position is 8
    // while valid ones run from 0 to 7, no echo is pending, or the engine's call is forced to
    // answer 0.
    const std::vector<Case> cases = {
        {"a species the codex lacks", nullptr, [&](KessalEngine& e) { return echoAssignTraitToSlot(e, 0, stranger); }},
        {"a position past the party", nullptr, [](KessalEngine& e) { return echoAssignTraitToSlot(e, 8, kSpin); }},
        {"the engine refuses the trait", R"({"fail": {"KessalEchoAssignLoadoutTrait": 0}})",
         [](KessalEngine& e) { return echoAssignTraitToSlot(e, 0, kSpin); }},
        {"no echo waits", nullptr, [](KessalEngine& e) { return echoAssignPendingToSlot(e, 0); }},
        {"the engine refuses the clear", R"({"fail": {"KessalEchoClearLoadoutSlot": 0}})",
         [](KessalEngine& e) { return echoClearPartySlot(e, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything is rebuilt for each case, so a forced answer or a written file from one case
        // cannot affect the next.
        standin::reset();
        resetStore(m_folder);
        m_engine = engineWith(codex());
        if (c.force != nullptr) {
            ASSERT_EQ(standin::control(c.force), 0);
        }
        EXPECT_FALSE(c.step(*m_engine));
        // The engine holds a codex at this point, so an empty store proves that the refusal came
        // before any merge.
        EXPECT_TRUE(store().entries().empty()) << "nothing merged";
        EXPECT_FALSE(fileWritten());
    }
}

TEST_F(EchoPartySlotsTest, AClearEmptiesTheSlotInTheStoreAndTheFile) {
    // Fills the store first. It starts out empty after the reset, so without this step slot 1
    // would be unassigned anyway and the check after the clear would prove nothing.
    ASSERT_TRUE(echoAssignTraitToSlot(*m_engine, 1, kAnchor));
    ASSERT_TRUE(echoClearPartySlot(*m_engine, 1));
    EXPECT_FALSE(store().loadout()[1].assigned);
    EXPECT_EQ(savedSlot(1)["trait_key"], "");
    EXPECT_EQ(store().loadout()[3].trait, kSpin);
}

TEST_F(EchoPartySlotsTest, AnyNonZeroAnswerOfTheEngineIsAcceptance) {
    // The engine answers -1 or 1 without doing the work: the store still takes the engine's codex.
    struct Case {
        const char* force;
        std::function<bool(KessalEngine&)> step;
    };
    const std::vector<Case> cases = {
        {R"({"fail": {"KessalEchoAssignLoadoutTrait": -1}})",
         [](KessalEngine& e) { return echoAssignTraitToSlot(e, 5, kSpin); }},
        {R"({"fail": {"KessalEchoAssignPending": 1}})", [](KessalEngine& e) { return echoAssignPendingToSlot(e, 5); }},
        {R"({"fail": {"KessalEchoClearLoadoutSlot": -1}})", [](KessalEngine& e) { return echoClearPartySlot(e, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.force);
        // Empties the store before the step, so the entries and the file found afterwards must
        // come from this case.
        resetStore(m_folder);
        ASSERT_EQ(standin::control(c.force), 0);
        EXPECT_TRUE(c.step(*m_engine));
        EXPECT_EQ(store().entries().size(), 3u);
        // Slot 1 still holds the engine's anchor and slot 5 is not checked for a change: the
        // forced answer replaces the work, and what counts is that the store copies the engine's
        // state.
        EXPECT_EQ(store().loadout()[1].trait, kAnchor);
        EXPECT_TRUE(fileWritten());
        // Lifts the forced answer and builds a new engine for the next case; the first case uses
        // the one from SetUp.
        standin::reset();
        m_engine = engineWith(codex());
    }
}

}  // namespace
