/*
 * Pins how a chat turn survives being read from JSON, edited and written back, with the order of
 * its keys counted as part of the result. Most checks compare dump() strings, because a dump shows
 * order as well as values. The edit rows each pair a lambda with the JSON expected afterwards, and
 * one parameterised body runs them from the same starting turn. The remaining tests cover reads of
 * wrongly typed fields and the shape of newly built turns.
 */
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/chat_turn.h"

namespace chat_turn_test {

// A stored turn with keys this code does not know, in an order of its own.
constexpr const char* kStored =
    R"({"k":1,"assistant":"hi","user":"q","thinking":"t","metrics":{"n":2},"rag_hits":[{"source":"a"}],"x":[null]})";

TEST(ChatTurnTest, RoundTripKeepsEveryKeyInItsOrder) {
    // Both sides pass through the same parse and dump, so spacing cannot fail the test; a lost,
    // added, changed or moved key does.
    EXPECT_EQ(ChatTurn::fromJson(kessal_json::parse(kStored)).toJson().dump(), kessal_json::parse(kStored).dump());
}

struct EditCase {
    const char* name;
    std::function<void(ChatTurn&)> edit;
    const char* after;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of EditCase;
// without it a failure would print the row as raw bytes.
void PrintTo(const EditCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatTurnEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(ChatTurnEditTest, SetKeysKeepTheirPlaceAndNewOnesGoLast) {
    ChatTurn turn = ChatTurn::fromJson(kessal_json::parse(R"({"user":"q","z":0,"assistant":"a"})"));
    GetParam().edit(turn);
    EXPECT_EQ(turn.toJson().dump(), kessal_json::parse(GetParam().after).dump());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatTurnEditTest,
    ::testing::Values(
        EditCase{"Reply", [](ChatTurn& t) { t.setAssistant("b"); }, R"({"user":"q","z":0,"assistant":"b"})"},
        EditCase{"RawThenThinking",
                 [](ChatTurn& t) {
                     // This row and the next make the same two edits in opposite orders: new keys
                     // follow the order of the calls, not a fixed layout.
                     t.setAssistantRaw("r");
                     t.setThinking("t");
                 },
                 R"({"user":"q","z":0,"assistant":"a","assistant_raw":"r","thinking":"t"})"},
        EditCase{"ThinkingThenRaw",
                 [](ChatTurn& t) {
                     t.setThinking("t");
                     t.setAssistantRaw("r");
                 },
                 R"({"user":"q","z":0,"assistant":"a","thinking":"t","assistant_raw":"r"})"},
        EditCase{"ResultAndReactions",
                 [](ChatTurn& t) {
                     t.setRagHits(KessalJson::array({1}));
                     t.setMetrics(KessalJson{{"m", 1}});
                     t.setReactions(KessalJson::array({2}));
                 },
                 R"({"user":"q","z":0,"assistant":"a","rag_hits":[1],"metrics":{"m":1},"reactions":[2]})"},
        EditCase{"ClearThinking",
                 [](ChatTurn& t) {
                     t.setThinking("t");
                     // Clearing removes the key itself, so the dump equals the starting turn, with
                     // no null or empty "thinking" left behind.
                     t.clearThinking();
                 },
                 R"({"user":"q","z":0,"assistant":"a"})"}));

TEST(ChatTurnTest, ReadsGiveNothingForOtherKindsAndNonRecords) {
    const ChatTurn odd = ChatTurn::fromJson(kessal_json::parse(
        R"({"user":5,"assistant":null,"assistant_raw":"","remote":"yes","rag_hits":{},"reactions":"r","metrics":[]})"));
    EXPECT_TRUE(odd.isRecord());
    EXPECT_EQ(odd.user(), QString());
    // Two fallbacks in a row: the raw text is empty, so the reply is read, and that is null, which
    // reads as an empty string.
    EXPECT_EQ(odd.rawReply(), QString());
    EXPECT_FALSE(odd.remote());
    EXPECT_EQ(odd.ragHits(), nullptr);
    EXPECT_EQ(odd.reactions(), nullptr);
    EXPECT_EQ(odd.metrics(), nullptr);
    // Presence and type are separate questions: "metrics" is there, but as an array, so metrics()
    // gives nullptr while hasMetrics() is true.
    EXPECT_TRUE(odd.hasMetrics());

    ChatTurn notARecord = ChatTurn::fromJson(KessalJson::array({1}));
    EXPECT_FALSE(notARecord.isRecord());
    EXPECT_EQ(notARecord.assistant(), QString());
    notARecord.setAssistant("x");
    EXPECT_EQ(notARecord.toJson(), KessalJson::array({1})) << "a value that is not a record is left as it is";
}

TEST(ChatTurnTest, RawReplyFallsBackToTheReplyWhenEmpty) {
    EXPECT_EQ(ChatTurn::fromJson(kessal_json::parse(R"({"assistant":"a","assistant_raw":"r"})")).rawReply(), "r");
    EXPECT_EQ(ChatTurn::fromJson(kessal_json::parse(R"({"assistant":"a","assistant_raw":""})")).rawReply(), "a");
}

TEST(ChatTurnTest, NewTurnsAreWrittenInTheirStoredShape) {
    EXPECT_EQ(ChatTurn::sent("hi").toJson().dump(), R"({"user":"hi","assistant":""})");
    // With the flag false the text lands in "assistant" and "user" is empty. The absent file is
    // still written, as null.
    EXPECT_EQ(ChatTurn::relayed("tab", QStringLiteral("Pip"), std::nullopt, false, "yo").toJson().dump(),
              R"({"remote":true,"remote_device":"tab","remote_emoji_name":"Pip","remote_emoji_file":null,)"
              R"("user":"","assistant":"yo"})");
    // With the flag true the text is the prompt instead, so "ask" is read back through user().
    const ChatTurn relayed = ChatTurn::relayed("tab", std::nullopt, QStringLiteral("f.png"), true, "ask");
    EXPECT_TRUE(relayed.remote());
    EXPECT_EQ(relayed.user(), "ask");
    EXPECT_EQ(relayed.remoteDevice(), "tab");
    EXPECT_EQ(relayed.remotePersonaFile(), "f.png");
}

}  // namespace chat_turn_test
