/*
 * Checks how the turns a page holds and the turns of a history are merged into one ordered list.
 * Each row gives both lists and a set of reactions as JSON, then the expected list and the
 * positions the merge reports; one parameterised body parses and compares them. Across the rows, a
 * matched local turn takes the history's text and keeps the page's hits, reactions and metrics,
 * while a turn found on one side alone stays in its relative place.
 */
#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/ai_chat_turns.h"

namespace chat_turns_test {

struct MergeCase {
    // The generator at the end of the instantiation makes this the test's suffix, so it must be
    // unique and hold only characters valid in a test name, with no spaces.
    const char* name;
    const char* page;
    const char* history;
    // Meant for the last turn of the history: [3] lands on the second turn of the first row. An
    // empty list adds no "reactions" key, and with an empty history the list goes nowhere.
    const char* reactions;
    const char* merged;
    // An index into the merged list, not into the history: the history of
    // RelayedTurnsStayWhereTheyWere has two turns, yet this is 2 because a relayed turn stands
    // between them. It is nullopt when the history is empty.
    std::optional<int> reply;
    // Where the page's turns the history does not hold stand in the merged list.
    std::vector<std::size_t> kept;
};

// Gives failure messages the row's name in place of the bytes of the struct.
void PrintTo(const MergeCase& row, std::ostream* out) {
    *out << row.name;
}

class MergeHistoryTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeHistoryTest, KeepsEveryTurnTheHistoryDoesNotHoldInItsPlace) {
    const MergeCase& row = GetParam();
    // All three arguments are JSON of one type, so the compiler would not notice a swap of page
    // and history; the order here matters.
    const chat_turns::MergedTurns merged = chat_turns::mergeHistory(
        kessal_json::parse(row.page), kessal_json::parse(row.history), kessal_json::parse(row.reactions));
    EXPECT_EQ(merged.turns, kessal_json::parse(row.merged));
    EXPECT_EQ(merged.lastHistoryTurn, row.reply);
    // Rows that leave out the last field expect an empty list. A relayed turn of the page is
    // listed even when the history holds it too, as in
    // ARelayedTurnSentAsHistoryAtTheOpeningIsKeptOnce, where {1} is expected; a local turn on both
    // sides, as in AMultiplexTurnOnBothIsKeptOnce, is not.
    EXPECT_EQ(merged.pageTurns, row.kept);
}

// Matching goes by more than the prompt. A local "b" in the history skips a relayed "b" on the
// page and pairs with the page's own "b"; relays of "q" from devices "e" and "d" stay two turns.
// Equal prompts pair in order, so the second "hi" gets the second reply and the reactions [9]. For
// a relayed pair the page's "answer" beats the history's empty reply, while a local turn takes the
// history's "mine". With a history trimmed to "b" and "c", the page's two earlier turns stay at 0
// and 1 and the last history turn is 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeHistoryTest,
    ::testing::Values(
        MergeCase{"SameTurnsTakeTheHistorysWithThePagesHitsAndReactions",
                  R"([{"user": "a", "assistant": "x", "rag_hits": [1], "reactions": [2], "metrics": {"m": 1}},
                      {"user": "b", "assistant": "partial"}])",
                  R"([{"user": "a", "assistant": "x", "k": 1}, {"user": "b", "assistant": "whole"}])", "[3]",
                  R"([{"user": "a", "assistant": "x", "k": 1, "rag_hits": [1], "reactions": [2], "metrics": {"m": 1}},
                      {"user": "b", "assistant": "whole", "reactions": [3]}])",
                  1},
        MergeCase{"RelayedTurnsStayWhereTheyWere",
                  R"([{"user": "a", "assistant": "x"}, {"remote": true, "user": "b", "assistant": "peer"},
                      {"user": "b", "assistant": ""}])",
                  R"([{"user": "a", "assistant": "x"}, {"user": "b", "assistant": "mine"}])",
                  "[]",
                  R"([{"user": "a", "assistant": "x"}, {"remote": true, "user": "b", "assistant": "peer"},
                      {"user": "b", "assistant": "mine"}])",
                  2,
                  {1}},
        MergeCase{"MultiplexTurnsTheEngineNeverSawStay",
                  R"([{"user": "via host", "assistant": "far"}, {"user": "local", "assistant": ""}])",
                  R"([{"user": "local", "assistant": "near"}])",
                  "[]",
                  R"([{"user": "via host", "assistant": "far"}, {"user": "local", "assistant": "near"}])",
                  1,
                  {0}},
        MergeCase{
            "HistoryTurnsThePageLacksJoinInTheirOrder", R"([{"user": "c", "assistant": ""}])",
            R"([{"user": "a", "assistant": "1"}, {"user": "c", "assistant": "3"}, {"user": "d", "assistant": "4"}])",
            "[]",
            R"([{"user": "a", "assistant": "1"}, {"user": "c", "assistant": "3"}, {"user": "d", "assistant": "4"}])",
            2},
        MergeCase{
            "RepeatedTextsMatchInOrder",
            R"([{"user": "hi", "assistant": "1", "reactions": [1]}, {"user": "hi", "assistant": ""}])",
            R"([{"user": "hi", "assistant": "1"}, {"user": "hi", "assistant": "2"}])", "[9]",
            R"([{"user": "hi", "assistant": "1", "reactions": [1]}, {"user": "hi", "assistant": "2", "reactions": [9]}])",
            1},
        MergeCase{"ARelayedTurnSentAsHistoryAtTheOpeningIsKeptOnce",
                  R"([{"user": "a", "assistant": "x"},
                      {"remote": true, "remote_device": "d", "user": "q", "assistant": "peer"},
                      {"user": "b", "assistant": ""}])",
                  R"([{"user": "a", "assistant": "x"},
                      {"remote": true, "remote_device": "d", "user": "q", "assistant": "peer"},
                      {"user": "b", "assistant": "mine"}])",
                  "[]",
                  R"([{"user": "a", "assistant": "x"},
                      {"remote": true, "remote_device": "d", "user": "q", "assistant": "peer"},
                      {"user": "b", "assistant": "mine"}])",
                  2,
                  {1}},
        MergeCase{"ARelayedPromptAnsweredSinceTheOpeningKeepsThePagesReply",
                  R"([{"remote": true, "remote_device": "d", "user": "q", "assistant": "answer"},
                      {"user": "b", "assistant": ""}])",
                  R"([{"remote": true, "remote_device": "d", "user": "q", "assistant": ""},
                      {"user": "b", "assistant": "mine"}])",
                  "[]",
                  R"([{"remote": true, "remote_device": "d", "user": "q", "assistant": "answer"},
                      {"user": "b", "assistant": "mine"}])",
                  1,
                  {0}},
        MergeCase{"ARelayFromAnotherPeerIsNotTheHistorysRelay",
                  R"([{"remote": true, "remote_device": "e", "user": "q", "assistant": "other"},
                      {"user": "b", "assistant": ""}])",
                  R"([{"remote": true, "remote_device": "d", "user": "q", "assistant": "peer"},
                      {"user": "b", "assistant": "mine"}])",
                  "[]",
                  R"([{"remote": true, "remote_device": "e", "user": "q", "assistant": "other"},
                      {"remote": true, "remote_device": "d", "user": "q", "assistant": "peer"},
                      {"user": "b", "assistant": "mine"}])",
                  2,
                  {0}},
        MergeCase{"AMultiplexTurnOnBothIsKeptOnce",
                  R"([{"user": "via host", "assistant": "far"}, {"user": "local", "assistant": ""}])",
                  R"([{"user": "via host", "assistant": "far"}, {"user": "local", "assistant": "near"}])", "[]",
                  R"([{"user": "via host", "assistant": "far"}, {"user": "local", "assistant": "near"}])", 1},
        MergeCase{"AHistoryTrimmedAtItsFrontKeepsTheEarlierTurnsInPlace",
                  R"([{"user": "a", "assistant": "x"},
                      {"remote": true, "remote_device": "d", "user": "q", "assistant": "peer"},
                      {"user": "b", "assistant": "y"}, {"user": "c", "assistant": ""}])",
                  R"([{"user": "b", "assistant": "y"}, {"user": "c", "assistant": "z"}])",
                  "[]",
                  R"([{"user": "a", "assistant": "x"},
                      {"remote": true, "remote_device": "d", "user": "q", "assistant": "peer"},
                      {"user": "b", "assistant": "y"}, {"user": "c", "assistant": "z"}])",
                  3,
                  {0, 1}},
        MergeCase{"AnEmptyHistoryLeavesThePageAsItIs",
                  R"([{"user": "a", "assistant": "x"}])",
                  "[]",
                  "[1]",
                  R"([{"user": "a", "assistant": "x"}])",
                  std::nullopt,
                  {0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace chat_turns_test
