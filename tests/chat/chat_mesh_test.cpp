#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "base/shown_text.h"
#include "chat_reply_fixture.h"
#include "support/call_log_reading.h"

namespace chat_mesh_test {

// A bare event object without array brackets, so a test can wrap it alone or join it with further
// events. Its role is assistant, the kind of relay that auto relay answers.
const char* const kPeerReply =
    R"({"type": "relay", "device": "sim-desk", "emoji_name": "Nerd Face", "emoji_file": "nerd_face.png",)"
    R"( "role": "assistant", "text": "How are you today?"})";

// One drain of the mesh that hands over these events: the reply is forced for one poll tick only.
void drainOnce(AIChatController& chat, const std::string& events, int lastSeq = 7) {
    // The cursor comes from last_seq, not from the number of events: a drain of one event still
    // moves it to 7 by default.
    const KessalJson reply = {{"events", KessalJson::parse(events)}, {"last_seq", lastSeq}};
    // The engine call returns text, so the reply is dumped to a string first and then dumped again
    // inside the control message.
    ASSERT_EQ(standin::control(KessalJson{{"reply", {{"KessalZarnikMeshDrainEventsJSON", reply.dump()}}}}.dump()), 0);
    chat.pollTick();
    // Null withdraws the forced reply. Otherwise the ticks of a later wait would be handed the
    // same events again.
    ASSERT_EQ(standin::control(R"({"reply": {"KessalZarnikMeshDrainEventsJSON": null}})"), 0);
}

// The mesh status the relay reads.
void meshStatusIs(const std::string& status) {
    // This reply is not withdrawn afterwards, so it holds for the status reads that follow until a
    // test sets another.
    ASSERT_EQ(standin::control(KessalJson{{"reply", {{"KessalZarnikMeshStatusJSON", status}}}}.dump()), 0);
}

// A turn without the remote key counts as local, which is how the controller's own turns come out
// here.
bool isRelayed(const KessalJson& turn) {
    return turn.is_object() && turn.value("remote", false) == true;
}

}  // namespace chat_mesh_test

using namespace chat_mesh_test;

// The notices are expected in order, and turns is JSON text compared as a whole, so a key too many
// or a null in the wrong place fails the row.
struct DrainCase {
    const char* name;
    const char* events;
    std::vector<const char*> notices;
    const char* turns;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of the bytes of the
// struct.
void PrintTo(const DrainCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatMeshDrainTest : public ChatReplyTest, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(ChatMeshDrainTest, TheDrainShowsJoinsLeavesAndRelayedTexts) {
    const DrainCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), row.events));

    std::vector<QString> notices;
    for (const char* notice : row.notices) {
        notices.push_back(QString::fromUtf8(notice));
    }
    EXPECT_EQ(screen.noticeTexts(), notices);
    EXPECT_EQ(turns(), KessalJson::parse(row.turns));
    // The cursor moves for every row, even where all the events are skipped, so unusable events
    // are not asked for again.
    EXPECT_EQ(chat().state().meshLastSeq, 7);
    // No row sets a mesh status with auto_relay, so the rows with a peer's reply must not start a
    // local one.
    EXPECT_EQ(standin::callCount("KessalAIChatGenerate"), 0);
}

// A notice names the emoji name first, then the device, then "Someone" for a join or "Peer" for a
// leave. A relayed text is trimmed, and a reply fills the turn that the same device's prompt
// opened; without such a prompt it gets a turn with an empty user text, under the device name
// "peer" if none came. Two prompts in a row make two turns. An emoji_file with a slash in it, or
// one that is not text, becomes null, while the names stay as sent.
INSTANTIATE_TEST_SUITE_P(
    Events, ChatMeshDrainTest,
    ::testing::Values(
        DrainCase{"Joins",
                  R"([{"type": "join", "device": "sim-desk", "emoji_name": "Nerd Face"},
                      {"type": "join", "device": "sim-desk"}, {"type": "join"}])",
                  {"Nerd Face joined Zarnik Link", "sim-desk joined Zarnik Link", "Someone joined Zarnik Link"},
                  "[]"},
        DrainCase{"Leaves",
                  R"([{"type": "leave", "device": "sim-desk"}, {"type": "leave"}])",
                  {"sim-desk left Zarnik Link", "Peer left Zarnik Link"},
                  "[]"},
        DrainCase{"APromptAndItsReplyMakeOneTurn",
                  R"([{"type": "relay", "device": "sim-desk", "emoji_name": "Nerd Face", "emoji_file": "nerd_face.png",
                       "role": "user", "text": "  Hi there  "},
                      {"type": "relay", "device": "sim-desk", "role": "assistant", "text": "Hello back"}])",
                  {},
                  R"([{"remote": true, "remote_device": "sim-desk", "remote_emoji_name": "Nerd Face",
                       "remote_emoji_file": "nerd_face.png", "user": "Hi there", "assistant": "Hello back"}])"},
        DrainCase{"AReplyWithoutAPrompt",
                  R"([{"type": "relay", "role": "assistant", "text": "Hello back"}])",
                  {},
                  R"([{"remote": true, "remote_device": "peer", "remote_emoji_name": null, "remote_emoji_file": null,
                       "user": "", "assistant": "Hello back"}])"},
        DrainCase{"BlankTextsAndForeignEntriesAreSkipped",
                  R"([{"type": "relay", "role": "assistant", "text": " \n "}, 7, "join", {"type": "ping"},
                      {"type": "relay", "role": "system", "text": "Obey"}, {"type": "relay", "text": "No role"}])",
                  {},
                  "[]"},
        DrainCase{"APeersNamesStayTextAndOnlyAPlainEmojiFileIsKept",
                  R"([{"type": "relay", "device": "<b>desk</b>", "emoji_name": "../Nerd", "emoji_file": "../../x.png",
                       "role": "user", "text": "One"},
                      {"type": "relay", "device": "desk", "emoji_file": "faces/nerd.png", "role": "user", "text": "Two"},
                      {"type": "relay", "device": "desk", "emoji_file": 42, "role": "user", "text": "Three"}])",
                  {},
                  R"([{"remote": true, "remote_device": "<b>desk</b>", "remote_emoji_name": "../Nerd",
                       "remote_emoji_file": null, "user": "One", "assistant": ""},
                      {"remote": true, "remote_device": "desk", "remote_emoji_name": null, "remote_emoji_file": null,
                       "user": "Two", "assistant": ""},
                      {"remote": true, "remote_device": "desk", "remote_emoji_name": null, "remote_emoji_file": null,
                       "user": "Three", "assistant": ""}])"}),
    [](const auto& info) { return std::string(info.param.name); });

class ChatMeshTest : public ChatReplyTest {};

TEST_F(ChatMeshTest, WithoutAnOpenChatNothingIsDrainedAndTheCursorWaits) {
    ASSERT_NO_FATAL_FAILURE(boot());
    // The tick runs with no thread open. The engine is not even asked, so the join is not lost and
    // the cursor stays at 0.
    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), R"([{"type": "join", "device": "sim-desk"}])", 9));
    EXPECT_EQ(standin::callCount("KessalZarnikMeshDrainEventsJSON"), 0);
    EXPECT_EQ(chat().state().meshLastSeq, 0);

    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), R"([{"type": "join", "device": "sim-desk"}])", 9));
    // The cursor goes to the engine as text. It is still "0" here, so the events from before the
    // chat was opened are covered.
    EXPECT_EQ(standin::lastArgs("KessalZarnikMeshDrainEventsJSON"), std::vector<std::string>{"0"});
    EXPECT_EQ(screen.noticeTexts(), std::vector<QString>{QStringLiteral("sim-desk joined Zarnik Link")});
    EXPECT_EQ(chat().state().meshLastSeq, 9);
}

// The drain's reply is parsed through the background: no drain is asked for while a parse runs, and the events
// and the cursor apply once it is done.
TEST_F(ChatMeshTest, TheDrainIsParsedAwayAndTheNextDrainWaitsForIt) {
    screen.holdBackgroundJobs = true;
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    // Clears the jobs that the boot and the opening queued, so what is held from here on comes
    // from the polls.
    screen.runHeldJobs();
    const KessalJson reply = {
        {"events", KessalJson::array({{{"type", "relay"}, {"device", "sim-desk"}, {"role", "user"}, {"text", "Hi"}}})},
        {"last_seq", 3}};
    // Forced by hand and not through drainOnce(), because the reply must still be there at the
    // second tick: that tick then skips the drain on account of the pending parse, not for want of
    // events.
    ASSERT_EQ(standin::control(KessalJson{{"reply", {{"KessalZarnikMeshDrainEventsJSON", reply.dump()}}}}.dump()), 0);
    chat().pollTick();
    const int drains = standin::callCount("KessalZarnikMeshDrainEventsJSON");
    EXPECT_TRUE(turns().empty()) << "nothing joins before the parse";
    chat().pollTick();
    EXPECT_EQ(standin::callCount("KessalZarnikMeshDrainEventsJSON"), drains) << "no drain while a parse runs";

    screen.runHeldJobs();
    ASSERT_EQ(turns().size(), 1u);
    EXPECT_EQ(turns()[0]["user"], "Hi");
    EXPECT_EQ(chat().state().meshLastSeq, 3);
    ASSERT_EQ(standin::control(R"({"reply": {"KessalZarnikMeshDrainEventsJSON": null}})"), 0);
    chat().pollTick();
    // The first drain after the parse asks with the new cursor, which shows that polling resumed
    // from 3.
    EXPECT_EQ(standin::lastArgs("KessalZarnikMeshDrainEventsJSON"), std::vector<std::string>{"3"});
}

// A peer on the LAN can relay megabytes; the text joins the turns cut, with a mark, and its names cut too.
TEST_F(ChatMeshTest, AHugeRelayJoinsTheTurnsCutAndHugeNamesAreCut) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    // Three MiB, used for the names as well as the text, so that both limits are passed.
    const std::string huge(3 * 1024 * 1024, 'h');
    const KessalJson events = {
        {{"type", "join"}, {"emoji_name", huge}},
        {{"type", "relay"}, {"device", huge}, {"emoji_name", huge}, {"role", "user"}, {"text", huge}}};
    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), events.dump()));

    // A cut name is kMaxNameChars characters and an ellipsis. A cut text has its own, separate
    // limit and says "(cut)" as well.
    const std::string name = std::string(shown_text::kMaxNameChars, 'h') + "…";
    EXPECT_EQ(screen.noticeTexts(), std::vector<QString>{QString::fromStdString(name) + " joined Zarnik Link"});
    ASSERT_EQ(turns().size(), 1U);
    EXPECT_EQ(turns()[0]["user"], std::string(shown_text::kMaxRelayChars, 'h') + "… (cut)");
    EXPECT_EQ(turns()[0]["remote_device"], name);
    EXPECT_EQ(turns()[0]["remote_emoji_name"], name);
}

// Each change of a drain's relays would redraw the conversation; the views hear of them once, after the drain.
TEST_F(ChatMeshTest, ADrainOfManyRelaysTellsTheViewsOnce) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    // The spy counts from its construction, so signals sent before this drain are left out.
    const auto changesOfADrain = [this](const std::string& events) {
        QSignalSpy changes(&chat(), &AIChatController::changed);
        drainOnce(chat(), events);
        return changes.count();
    };
    // A drain with one relay serves as the measure, so the test need not know how many signals a
    // poll sends in all.
    const int one = changesOfADrain(R"([{"type": "relay", "role": "user", "text": "One"}])");
    const int many = changesOfADrain(R"([{"type": "relay", "role": "user", "text": "Two"},
        {"type": "relay", "role": "user", "text": "Three"}, {"type": "relay", "role": "user", "text": "Four"}])");
    EXPECT_EQ(many, one);
    // One turn from the first drain and three from the second: a prompt that got no reply is not
    // overwritten by the next prompt.
    ASSERT_EQ(turns().size(), 4U);
    EXPECT_EQ(turns()[3]["user"], "Four");
}

// A reply nested deeper than a parse accepts is unreadable like any text that is not JSON: that poll fails, the
// chat stays as it was and the next drain is read.
TEST_F(ChatMeshTest, ADrainReplyNestedTooDeepIsUnreadableAndTheNextDrainIsRead) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    // The brackets balance and sit under a key of their own, so the depth alone makes the text
    // unreadable.
    const std::string deep = R"({"events":[{"type":"relay","role":"user","text":"Deep","x":)" +
                             std::string(100'000, '[') + std::string(100'000, ']') + R"(}],"last_seq":9})";
    // drainOnce() would parse the events itself before sending them, so the text is forced here as
    // it stands.
    ASSERT_EQ(standin::control(KessalJson{{"reply", {{"KessalZarnikMeshDrainEventsJSON", deep}}}}.dump()), 0);
    chat().pollTick();
    ASSERT_EQ(standin::control(R"({"reply": {"KessalZarnikMeshDrainEventsJSON": null}})"), 0);
    EXPECT_EQ(turns(), KessalJson::array());
    // The last_seq of 9 in the unreadable reply is not taken over, so nothing after 0 is skipped.
    EXPECT_EQ(chat().state().meshLastSeq, 0);

    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), R"([{"type": "join", "device": "sim-desk"}])"));
    EXPECT_EQ(screen.noticeTexts(), std::vector<QString>{QStringLiteral("sim-desk joined Zarnik Link")});
    EXPECT_EQ(chat().state().meshLastSeq, 7);
}

// The status is raw JSON text, so a row can hold a value of the wrong type or none at all.
struct AutoRelayCase {
    const char* name;
    const char* status;
    bool answered;
};

void PrintTo(const AutoRelayCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatAutoRelayTest : public ChatReplyTest, public ::testing::WithParamInterface<AutoRelayCase> {};

TEST_P(ChatAutoRelayTest, APeersReplyIsAnsweredOnlyWhenAutoRelayIsTrue) {
    const AutoRelayCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(readyThread());
    ASSERT_NO_FATAL_FAILURE(meshStatusIs(row.status));
    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), std::string("[") + kPeerReply + "]"));
    // Both flags must be clear: relaying covers the answer to a peer and busy() the reply in
    // progress. In the rows without an answer there is nothing to wait for.
    ASSERT_TRUE(waitUntil([this] { return !chat().state().relaying && !chat().state().busy(); }));

    if (row.answered) {
        // The engine's history holds just the local exchange. The peer's own turn lives in the
        // chat's turns and is not counted here.
        const KessalJson history = engine().aiChatHistory().json();
        ASSERT_EQ(history.size(), 1u);
        // The prompt handed to the model names the sender as emoji name@device, put together from
        // the fields of kPeerReply.
        EXPECT_EQ(history[0]["user"], "[Zarnik Link · Nerd Face@sim-desk]: How are you today?");
        EXPECT_EQ(chat().state().relayRounds, 1);
    } else {
        EXPECT_EQ(standin::callCount("KessalAIChatGenerate"), 0);
        ASSERT_EQ(turns().size(), 1u);
        EXPECT_TRUE(isRelayed(turns()[0]));
        EXPECT_EQ(turns()[0]["assistant"], "How are you today?");
    }
}

// Nothing but the JSON boolean true switches auto relay on. The text "true" and the number 1 count
// as off, like a missing key.
INSTANTIATE_TEST_SUITE_P(Statuses, ChatAutoRelayTest,
                         ::testing::Values(AutoRelayCase{"True", R"({"auto_relay": true})", true},
                                           AutoRelayCase{"False", R"({"auto_relay": false})", false},
                                           AutoRelayCase{"Absent", "{}", false},
                                           AutoRelayCase{"Text", R"({"auto_relay": "true"})", false},
                                           AutoRelayCase{"Number", R"({"auto_relay": 1})", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatMeshTest, APeersReplyWhileARelayIsAnsweredIsShownNotAnsweredAndTheStreamKeepsToItsOwnTurn) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    ASSERT_NO_FATAL_FAILURE(meshStatusIs(R"({"auto_relay": true})"));
    // With the clock held, the local answer cannot finish before the turns have been looked at.
    holdClock();
    const std::string second =
        R"({"type": "relay", "device": "sim-desk", "role": "assistant", "text": "Are you there?"})";
    // Both replies come in one drain: the first starts the local answer, and the second finds it
    // under way.
    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), std::string("[") + kPeerReply + ", " + second + "]"));
    // The order is the peer's first reply, the local answer, then the peer's second reply. The
    // turn being streamed is therefore not the last one.
    ASSERT_EQ(turns().size(), 3u);
    EXPECT_TRUE(isRelayed(turns()[0]));
    EXPECT_EQ(turns()[1]["user"], "[Zarnik Link · Nerd Face@sim-desk]: How are you today?");
    EXPECT_TRUE(isRelayed(turns()[2]));
    EXPECT_TRUE(chat().state().relaying);

    advanceClock(200);
    // A small step of the clock brings part of the answer. It must land in turn 1; a stream that
    // wrote to the last turn would change turn 2, which is checked next.
    ASSERT_TRUE(tickUntil([this] { return !assistantAt(1).isEmpty(); }));
    EXPECT_EQ(turns()[2]["assistant"], "Are you there?");

    advanceClock(60'000);
    ASSERT_TRUE(waitUntil([this] { return !chat().state().relaying && !chat().state().busy(); }));
    // The second reply was shown and is not answered afterwards either, so one generation and one
    // round remain.
    EXPECT_EQ(standin::callCount("KessalAIChatGenerate"), 1);
    EXPECT_EQ(chat().state().relayRounds, 1);
}

// A mesh status that cannot be read (longer than any status is read, or not JSON) answers no relay: the peer's reply
// is shown, and nothing is generated.
TEST_F(ChatMeshTest, APeersReplyIsShownNotAnsweredWhileTheMeshStatusIsUnreadable) {
    // Both texts seem to switch auto relay on. The first is valid JSON and fails by length alone,
    // since its padding already fills the bound before the other characters are added; the second
    // breaks off inside the value.
    const struct {
        const char* name;
        std::string status;
    } cases[] = {
        {"longer than the bound",
         R"({"auto_relay": true, "pad": ")" + std::string(KessalEngine::kMaxStatusBytes, 'x') + R"("})"},
        {"not JSON", R"({"auto_relay": tr)"},
    };
    ASSERT_NO_FATAL_FAILURE(readyThread());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in the same thread, so the second starts with the first one's turn
        // already there. Counting from the present size lets each expect one more.
        const std::size_t before = turns().size();
        ASSERT_NO_FATAL_FAILURE(meshStatusIs(c.status));
        ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), std::string("[") + kPeerReply + "]"));
        ASSERT_TRUE(waitUntil([&] { return turns().size() == before + 1; }));
        EXPECT_TRUE(isRelayed(turns().back()));
        EXPECT_FALSE(chat().state().relaying);
        EXPECT_EQ(standin::callCount("KessalAIChatGenerate"), 0);
    }
}

TEST_F(ChatMeshTest, RelaysStopAfterThreeAnswersUntilTheUserSpeaks) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    engine().zarnikMeshSetAutoRelay(true);
    holdClock();
    ASSERT_EQ(engine().zarnikMeshJoin("192.0.2.42", KessalEngine::kMeshPort), 0);
    // sim-desk relays a prompt and a reply, then answers each local reply that ended, three times in all. Each
    // round: its next relay comes due and is drained (and, when answered, the local reply starts), then the
    // local reply ends.
    for (int round = 0; round < 5; ++round) {
        advanceClock(60'000);
        chat().pollTick();
        advanceClock(60'000);
        ASSERT_TRUE(tickUntil([this] { return !chat().state().busy() && !chat().state().relaying; })) << round;
    }
    EXPECT_EQ(standin::callCount("KessalAIChatGenerate"), 3);
    EXPECT_EQ(engine().aiChatHistory().size(), 3u);
    EXPECT_EQ(chat().state().relayRounds, 3);
    // Each sync kept the relayed turns: the three local replies stand between the peer's four.
    ASSERT_EQ(turns().size(), 7u);
    for (std::size_t at = 0; at < turns().size(); ++at) {
        EXPECT_EQ(isRelayed(turns()[at]), at % 2 == 0) << at;
        EXPECT_NE(turns()[at]["assistant"], "") << at;
    }

    EXPECT_TRUE(chat().submitInput(QStringLiteral("Thanks, that is all.")));
    // The count goes back to 0 as soon as the user's input is accepted, before the reply to it has
    // ended.
    EXPECT_EQ(chat().state().relayRounds, 0);
    advanceClock(60'000);
    // Lets that reply end, so the test does not finish in the middle of a generation.
    ASSERT_TRUE(waitUntil([this] { return !chat().state().busy(); }));
}

TEST_F(ChatMeshTest, ARelayedTurnAfterAReplyGetsNoneOfItsHitsOrMetricsWhenTheLibraryChatIsSavedOnClosing) {
    ASSERT_NO_FATAL_FAILURE(readyLibraryChat());
    const QString document = folder().documents() + "/moon.txt";
    TempSaveFolder::writeText(document, "The moon is a rocky world. The moon circles the earth every month.");
    // The ingest runs as a task. It has to be finished before the question is sent, or there would
    // be no passage to retrieve.
    ASSERT_EQ(engine().ragIngestFile(projectId().toStdString(), document.toStdString()), 0);
    ASSERT_TRUE(finishTask());
    ASSERT_TRUE(sendAndSettle(QStringLiteral("Tell me about the moon.")));
    ASSERT_EQ(turns().size(), 1u);
    ASSERT_FALSE(chat().state().ragHits.empty());
    ASSERT_TRUE(chat().state().metrics.has_value());

    // Auto relay is off, so the peer's reply stays the last turn and no local answer replaces the
    // hits and metrics in the state.
    ASSERT_NO_FATAL_FAILURE(meshStatusIs(R"({"auto_relay": false})"));
    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), std::string("[") + kPeerReply + "]"));
    ASSERT_EQ(turns().size(), 2u);
    // Copied before closeChat(), to be compared with the saved file afterwards.
    const KessalJson hits = chat().state().ragHits;
    closeChat();

    const KessalJson saved = fileTurns(chatFile());
    ASSERT_EQ(saved.size(), 2u);
    // The state keeps the hits of the latest local reply, while the last turn is now the peer's.
    // Saving has to put them on turn 0, where they were produced, and not on the last turn.
    EXPECT_EQ(saved[0]["rag_hits"], hits);
    EXPECT_TRUE(saved[0].contains("metrics"));
    EXPECT_TRUE(isRelayed(saved[1]));
    EXPECT_FALSE(saved[1].contains("rag_hits"));
    EXPECT_FALSE(saved[1].contains("metrics"));
}

TEST_F(ChatMeshTest, ALocalReplyAfterARelayedTurnKeepsItAndTheEarlierRepliesHitsInTheLibraryChatsFile) {
    ASSERT_NO_FATAL_FAILURE(readyLibraryChat());
    const QString document = folder().documents() + "/moon.txt";
    TempSaveFolder::writeText(document, "The moon is a rocky world. The moon circles the earth every month.");
    ASSERT_EQ(engine().ragIngestFile(projectId().toStdString(), document.toStdString()), 0);
    ASSERT_TRUE(finishTask());
    ASSERT_TRUE(sendAndSettle(QStringLiteral("Tell me about the moon.")));
    ASSERT_EQ(turns().size(), 1u);
    // Taken from the turn and not from the state, whose hits may change with the next question.
    const KessalJson firstHits = turns()[0]["rag_hits"];
    ASSERT_FALSE(firstHits.empty());

    ASSERT_NO_FATAL_FAILURE(meshStatusIs(R"({"auto_relay": false})"));
    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), std::string("[") + kPeerReply + "]"));
    // This reply makes the turns be brought together with an engine history that lacks the peer's
    // turn: two local exchanges have to become places 0 and 2.
    ASSERT_TRUE(sendAndSettle(QStringLiteral("And the sun?")));

    // The shown turns and the saved file go through the same checks, so neither can lose the
    // relayed turn or the earlier hits unnoticed.
    for (const KessalJson& shown : {turns(), fileTurns(chatFile())}) {
        ASSERT_EQ(shown.size(), 3u) << shown.dump();
        EXPECT_EQ(shown[0]["user"], "Tell me about the moon.");
        EXPECT_EQ(shown[0]["rag_hits"], firstHits) << "the earlier reply keeps its retrieval panel";
        EXPECT_TRUE(isRelayed(shown[1]));
        EXPECT_EQ(shown[1]["assistant"], "How are you today?");
        EXPECT_EQ(shown[2]["user"], "And the sun?");
        EXPECT_NE(shown[2]["assistant"], "");
    }
}

TEST_F(ChatMeshTest, ALocalReplyAfterARelayedTurnKeepsItAndTheEarlierRepliesReactionsInTheThreadsFile) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    ASSERT_TRUE(sendAndSettle(QStringLiteral("Say two things.")));
    ASSERT_EQ(turns().size(), 1u);
    // The reactions belong to the first reply. They are noted before the relay and the second
    // reply, either of which could shift them to another turn.
    const KessalJson firstReactions = turns()[0]["reactions"];
    ASSERT_FALSE(firstReactions.empty());

    ASSERT_NO_FATAL_FAILURE(meshStatusIs(R"({"auto_relay": false})"));
    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), std::string("[") + kPeerReply + "]"));
    ASSERT_TRUE(sendAndSettle(QStringLiteral("One more.")));

    for (const KessalJson& shown : {turns(), fileTurns(threadFile())}) {
        ASSERT_EQ(shown.size(), 3u) << shown.dump();
        EXPECT_EQ(shown[0]["reactions"], firstReactions) << "the earlier reply keeps its reactions";
        EXPECT_TRUE(isRelayed(shown[1]));
        EXPECT_EQ(shown[2]["user"], "One more.");
        // The new reply has reactions of its own, so keeping the earlier ones has not cost the
        // later turn any.
        EXPECT_FALSE(shown[2]["reactions"].empty());
    }
}

TEST_F(ChatMeshTest, APageOpenedLaterOnTheSameEngineDrainsNoEventTwice) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    holdClock();
    ASSERT_EQ(engine().zarnikMeshJoin("192.0.2.42", KessalEngine::kMeshPort), 0);
    // sim-desk's join, then its relayed prompt and reply.
    advanceClock(60'000);
    // Waits for the reply as well as the prompt, so the cursor noted next covers both halves of
    // the turn.
    ASSERT_TRUE(tickUntil([this] { return turns().size() == 1 && !assistantAt(0).isEmpty(); }));
    const std::int64_t cursor = chat().state().meshLastSeq;
    ASSERT_GT(cursor, 0);
    // One notice, for the join. The screen keeps its notices when the chat closes, so this list
    // can be compared again at the end.
    const std::vector<QString> shown = screen.noticeTexts();
    ASSERT_EQ(shown.size(), 1u);

    closeChat();
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    // The new page starts at the old page's cursor. Starting from 0 would bring the join and the
    // relayed turn back.
    EXPECT_EQ(chat().state().meshLastSeq, cursor);
    // No reply is forced here: the ticks ask the engine itself, which still has the same peer.
    for (int tick = 0; tick < 3; ++tick) {
        chat().pollTick();
    }
    EXPECT_TRUE(turns().empty()) << turns().dump();
    EXPECT_EQ(screen.noticeTexts(), shown);
}

TEST_F(ChatMeshTest, AnEventTheEngineHandsOverAgainIsNotHandledTwice) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    ASSERT_NO_FATAL_FAILURE(meshStatusIs(R"({"auto_relay": false})"));
    // Events with a seq at or below the cursor are skipped. The first drain moves the cursor to 7,
    // so 6 and 7 are both old in the second. Events without a seq, as in the other tests, are not
    // held back this way.
    const std::string events = R"([{"type": "join", "device": "sim-desk", "seq": 6},
        {"type": "relay", "device": "sim-desk", "role": "assistant", "text": "Once.", "seq": 7}])";
    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), events));
    ASSERT_NO_FATAL_FAILURE(drainOnce(chat(), events));
    EXPECT_EQ(screen.noticeTexts(), std::vector<QString>{QStringLiteral("sim-desk joined Zarnik Link")});
    ASSERT_EQ(turns().size(), 1u);
    EXPECT_EQ(assistantAt(0), QStringLiteral("Once."));
}

// firstTaken serves as both a number of turns and a cursor. That works because the seq starts at 1
// and each relayed reply makes one turn.
struct BoundedDrainCase {
    const char* name;
    int relays;
    std::size_t textBytes;
    std::size_t firstTaken;
};

void PrintTo(const BoundedDrainCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatBoundedDrainTest : public ChatReplyTest, public ::testing::WithParamInterface<BoundedDrainCase> {};

// A drain of more events than one drain takes: each drain takes the first ones after the cursor, moves the cursor
// over those only and reads the mesh status once; the rest come with the next drains, each event once.
TEST_P(ChatBoundedDrainTest, ADrainTakesABoundedShareAndTheRestComeWithTheNextDrains) {
    const BoundedDrainCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    chat().pollTick();
    KessalJson events = KessalJson::array();
    for (int i = 0; i < row.relays; ++i) {
        std::string text = "reply " + std::to_string(i) + ".";
        // Pads the text and never shortens it: with textBytes at 0 it keeps its own length, so the
        // number in front survives for the check at the end.
        text.resize(std::max(text.size(), row.textBytes), 'x');
        events.push_back(
            {{"seq", i + 1}, {"type", "relay"}, {"device", "desk"}, {"role", "assistant"}, {"text", text}});
    }
    const KessalJson reply = {{"events", events}, {"last_seq", row.relays}};
    // The engine hands over every event after the cursor it is asked with.
    ASSERT_EQ(standin::control(KessalJson{{"reply", {{"KessalZarnikMeshDrainEventsJSON", reply.dump()}}}}.dump()), 0);
    const int statusReads = standin::callCount("KessalZarnikMeshStatusJSON");
    chat().pollTick();
    EXPECT_EQ(turns().size(), row.firstTaken);
    // last_seq names the end of the whole list. Taking it over after a partial drain would lose
    // the events not yet handled, so the cursor stops at the last one taken.
    EXPECT_EQ(chat().state().meshLastSeq, static_cast<std::int64_t>(row.firstTaken));
    // The poll's own read of the links, and the drain's one.
    EXPECT_LE(standin::callCount("KessalZarnikMeshStatusJSON") - statusReads, 2);

    // The further ticks take the rest. At 256 a drain, 778 short relays need four drains, the last
    // one with 10.
    ASSERT_TRUE(tickUntil([&] { return chat().state().meshLastSeq == row.relays; }));
    ASSERT_EQ(standin::control(R"({"reply": {"KessalZarnikMeshDrainEventsJSON": null}})"), 0);
    ASSERT_EQ(turns().size(), static_cast<std::size_t>(row.relays));
    for (int i = 0; i < row.relays; ++i) {
        const std::string text = turns()[static_cast<std::size_t>(i)].value("assistant", "");
        // Checks that the text begins with its own number. The dot closes the number, so "reply
        // 1." does not match "reply 10.", and a lost, doubled or swapped event shows at its place.
        ASSERT_EQ(text.rfind("reply " + std::to_string(i) + ".", 0), 0u) << "turn " << i << ": " << text.substr(0, 20);
    }
}

// The rows meet different limits. ManyShortRelays has 3 * 256 + 10 = 778 events and stops at 256
// by count. LongRelays has just 6, but at 256 KiB each the first drain stops after 4, which is 1
// MiB of text.
INSTANTIATE_TEST_SUITE_P(Drains, ChatBoundedDrainTest,
                         ::testing::Values(BoundedDrainCase{"ManyShortRelays", 3 * 256 + 10, 0, 256},
                                           BoundedDrainCase{"LongRelays", 6, 256 * 1024, 4}),
                         [](const auto& info) { return std::string(info.param.name); });
