// The control pad's pointers: keys sent by name while held, each pointer by itself, and the actions once a press.

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/scene_control_pad_keys.h"

namespace {

// Checks how ScenePadHolds turns presses and releases into ScenePadCommand values. Each test
// builds its own holder, finds buttons by label, and compares the returned command, or its
// absence, and then held(), the buttons still down. The pointer number is what ties a release to
// its press. An unknown label fails the test and yields the table's size, an index past the last
// button.
std::size_t padButton(const char* label) {
    for (std::size_t i = 0; i < kScenePadButtons.size(); ++i) {
        if (QLatin1String(kScenePadButtons[i].label) == QLatin1String(label)) {
            return i;
        }
    }
    ADD_FAILURE() << "no button " << label;
    return kScenePadButtons.size();
}

ScenePadCommand keyCommand(const char* name, bool down) {
    return {ScenePadAction::key, QString::fromLatin1(name), down};
}

TEST(ScenePadHolds, EveryKeySendsItsNameDownThenUp) {
    const struct {
        const char* label;
        const char* name;
    } cases[] = {{"W", "w"}, {"A", "a"}, {"S", "s"}, {"D", "d"}, {"Q", "q"}, {"Sp", "space"}, {"E", "e"}};
    for (const auto& c : cases) {
        ScenePadHolds holds;
        EXPECT_EQ(holds.press(3, padButton(c.label)), keyCommand(c.name, true)) << c.label;
        EXPECT_EQ(holds.release(3), keyCommand(c.name, false)) << c.label;
        EXPECT_TRUE(holds.held().empty());
    }
}

TEST(ScenePadHolds, TwoPointersHoldTwoKeysAndEachLetsGoOfItsOwn) {
    ScenePadHolds holds;
    EXPECT_EQ(holds.press(0, padButton("W")), keyCommand("w", true));
    EXPECT_EQ(holds.press(1, padButton("D")), keyCommand("d", true));
    // A pointer already down goes down nowhere else.
    EXPECT_FALSE(holds.press(0, padButton("A")));
    // The comparison is ordered, W before D, and the refused A has left no trace.
    EXPECT_EQ(holds.held(), (std::vector<std::size_t>{padButton("W"), padButton("D")}));
    EXPECT_EQ(holds.release(1), keyCommand("d", false));
    EXPECT_EQ(holds.held(), std::vector<std::size_t>{padButton("W")});
    // Pointer 1 holds nothing by now, so a repeated release gives no second key up.
    EXPECT_FALSE(holds.release(1));
    EXPECT_EQ(holds.release(0), keyCommand("w", false));
    // Pointer 0 is free again, so only the index, one past the last button, causes this refusal.
    EXPECT_FALSE(holds.press(0, kScenePadButtons.size()));
}

TEST(ScenePadHolds, ActionsRunOnceOnTheirPressAndSendNothingOnRelease) {
    ScenePadHolds holds;
    EXPECT_EQ(holds.press(0, padButton("Drop")), (ScenePadCommand{ScenePadAction::dropBatch, {}, true}));
    EXPECT_FALSE(holds.release(0));
    EXPECT_EQ(holds.press(0, padButton("Rmv")), (ScenePadCommand{ScenePadAction::despawnLast, {}, true}));
    EXPECT_FALSE(holds.press(0, padButton("Rmv")));
    EXPECT_FALSE(holds.release(0));
}

TEST(ScenePadHolds, ACancelLetsGoOfEveryHeldKey) {
    ScenePadHolds holds;
    holds.press(4, padButton("Q"));
    // Drop is held by a pointer too, yet the cancel returns two commands, not three: an action has
    // no key to let go of.
    holds.press(-1, padButton("Drop"));
    holds.press(7, padButton("Sp"));
    EXPECT_EQ(holds.releaseAll(), (std::vector<ScenePadCommand>{keyCommand("q", false), keyCommand("space", false)}));
    EXPECT_TRUE(holds.held().empty());
}

}  // namespace
