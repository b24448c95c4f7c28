#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include "app/storage_error.h"
#include "chat/conversation_rules.h"
#include "chat/qwen_thinking.h"
#include "chat_reply_fixture.h"
#include "support/failing_files.h"

class ChatSendRoadTest : public ChatReplyTest {
protected:
    // readyThread, with the background's jobs held (and the boot's run).
    void readyThreadWithHeldJobs() {
        // Set before the boot, so the boot's own jobs are held too and have to be run by hand
        // before the model is installed.
        screen.holdBackgroundJobs = true;
        ASSERT_NO_FATAL_FAILURE(boot());
        screen.runHeldJobs(true);
        ASSERT_NO_FATAL_FAILURE(installModel(kSmallModel));
        ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
        ASSERT_NO_FATAL_FAILURE(loadModel());
    }

    // Every write of the thread's file fails; a message is sent and the engine's reply ends, polled once.
    QFuture<void> sendWhileThreadWritesFail() {
        auto files = std::make_shared<FailingFiles>();
        // Only writes whose path ends in thread.json fail; reads and writes of other files are not
        // reported as failing.
        files->fails = [](const QString& operation, const QString& path) {
            return operation == QStringLiteral("write") && path.endsWith(QStringLiteral("thread.json"));
        };
        folder().useFiles(files);
        // The clock is held before the send, so the reply cannot end until the advance, and the
        // poll right after it is the one that sees the end.
        holdClock();
        QFuture<void> sent = chat().sendWithText(QStringLiteral("Tell me about the moon."));
        advanceClock(60'000);
        chat().pollTick();
        return sent;
    }
};

TEST_F(ChatSendRoadTest, AReplyStreamsIntoItsTurnAndEndsAsTheEnginesHistoryWithItsMetricsSaved) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    holdClock();
    EXPECT_TRUE(chat().submitInput(QStringLiteral("  Tell me about the moon.  ")));
    ASSERT_EQ(turns().size(), 1u);
    // The turn is in the state as soon as the input is accepted, with the outer spaces trimmed and
    // an empty answer for the stream to fill.
    EXPECT_EQ(turns()[0], (KessalJson{{"user", "Tell me about the moon."}, {"assistant", ""}}));
    EXPECT_TRUE(chat().state().busy());

    advanceClock(200);
    ASSERT_TRUE(waitUntil([this] { return !assistantAt(0).isEmpty(); }));
    const QString streamed = assistantAt(0);

    advanceClock(60'000);
    ASSERT_TRUE(waitUntil([this] { return !chat().state().busy(); }));
    const KessalJson history = engine().aiChatHistory().json();
    ASSERT_EQ(turns().size(), 1u);
    EXPECT_EQ(turns()[0]["user"], history[0]["user"]);
    EXPECT_EQ(turns()[0]["assistant"], history[0]["assistant"]);
    // With the inequality below, this proves that the text caught after 200 ms was a true
    // beginning of the answer: not the whole of it, and not something the final history replaced.
    EXPECT_TRUE(QString::fromStdString(history[0]["assistant"].get<std::string>()).startsWith(streamed));
    EXPECT_NE(streamed, QString::fromStdString(history[0]["assistant"].get<std::string>()));
    ASSERT_TRUE(chat().state().metrics.has_value());
    EXPECT_EQ(turns()[0]["metrics"], *chat().state().metrics);
    EXPECT_EQ(chat().state().replyTurnIndex, std::optional(0));
    EXPECT_EQ(fileTurns(threadFile()), turns());
}

// The wait of the send road takes a running reply's stream as the poll does: read from the engine at a step, parsed
// through the background and applied when the parse is back, never parsed on the UI thread at every step.
TEST_F(ChatSendRoadTest, TheWaitsStepsHandTheStreamToTheBackgroundParse) {
    ASSERT_NO_FATAL_FAILURE(readyThreadWithHeldJobs());
    screen.runHeldJobs(true);
    // The value is dumped twice on purpose: the inner dump makes the string that the export will
    // return, and the outer one embeds that string, escaped, in the control request.
    const auto force = [](const char* exportName, const KessalJson& value) {
        control(KessalJson{{"reply", {{exportName, value.dump()}}}}.dump());
    };
    // The engine takes the request without generating; its task, stream and history are the test's.
    control(R"({"fail": {"KessalAIChatGenerate": {"status": 0}, "KessalAIChatGenerateEx": {"status": 0}}})");
    force("KessalAIGetTaskJSON", {{"phase", "chat_generate"}});
    force("KessalAIChatGetStreamJSON", {{"seq", 1}, {"text", "The moon is grey."}});
    const std::string question = "Tell me about the moon.";
    QFuture<void> sent = chat().sendWithText(QString::fromStdString(question));
    ASSERT_TRUE(waitUntil([this] { return !screen.backgroundJobs.empty(); })) << "a step reads the stream";
    // The wait steps on (it reads the task each step) while the parse is held.
    const int reads = standin::callCount("KessalAIGetTaskJSON");
    // Three reads beyond the baseline prove that the wait kept stepping. Without them, the single
    // held job checked below could just mean that no further step had come.
    ASSERT_TRUE(waitUntil([reads] { return standin::callCount("KessalAIGetTaskJSON") >= reads + 3; }));
    ASSERT_EQ(turns().size(), 1u);
    EXPECT_EQ(assistantAt(0), QString()) << "the record waits for its parse";
    EXPECT_EQ(screen.backgroundJobs.size(), 1u) << "no read while a parse runs";

    screen.runHeldJobs();
    EXPECT_EQ(assistantAt(0), QStringLiteral("The moon is grey."));
    force("KessalAIGetTaskJSON", {{"phase", "idle"}, {"result", R"({"ok": true})"}});
    force("KessalAIChatGetHistoryJSON", KessalJson::array({{{"user", question}, {"assistant", "The moon is grey."}}}));
    // Held jobs run only when the test runs them, so each try releases those queued since the last
    // one; otherwise the send would stay waiting on work that cannot start.
    ASSERT_TRUE(waitUntil([&] {
        screen.runHeldJobs();
        return sent.isFinished();
    }));
    screen.runHeldJobs(true);
    EXPECT_EQ(assistantAt(0), QStringLiteral("The moon is grey."));
    EXPECT_EQ(fileTurns(threadFile()), turns());
    EXPECT_TRUE(errorNotices().empty());
}

TEST_F(ChatSendRoadTest, AnInputIsSentOnlyWithTextAndAModel) {
    ASSERT_NO_FATAL_FAILURE(boot());
    // Nothing is installed or open yet, so the input is refused by its return value alone, without
    // a notice.
    EXPECT_FALSE(chat().submitInput(QStringLiteral("Hello")));
    ASSERT_NO_FATAL_FAILURE(installModel(kSmallModel));
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    // Now a model and a thread are there, but the text is only white space and trims to nothing.
    EXPECT_FALSE(chat().submitInput(QStringLiteral(" \n ")));
    EXPECT_TRUE(screen.notices.empty());

    // The model was never loaded.
    EXPECT_TRUE(chat().submitInput(QStringLiteral("Hello")));
    EXPECT_EQ(errorNotices(), std::vector<QString>{QStringLiteral("Model still loading…")});
    EXPECT_TRUE(turns().empty());
    EXPECT_EQ(standin::callCount("KessalAIChatGenerate"), 0);
}

TEST_F(ChatSendRoadTest, ARefusedGenerateShowsTheEnginesErrorAndKeepsTheEmptyTurn) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    control(R"({"fail": {"KessalAIChatGenerate": {"status": -1, "error": "GPU lost"}}})");
    ASSERT_TRUE(sendAndSettle(QStringLiteral("Hello")));

    // The engine's own text is shown as it is, without the "Exception: " prefix that the
    // time-out's notice carries.
    EXPECT_EQ(errorNotices(), std::vector<QString>{QStringLiteral("GPU lost")});
    EXPECT_EQ(turns(), KessalJson::array({{{"user", "Hello"}, {"assistant", ""}}}));
    EXPECT_FALSE(chat().state().busy());
}

TEST_F(ChatSendRoadTest, AReplyThatDoesNotEndInTimeFailsWithTheTimeOutAndDropsItsEmptyTurn) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    holdClock();
    QFuture<void> sent = chat().sendWithText(QStringLiteral("Tell me about the moon."));
    screen.nowMs += timing.replyLimitMs + 1;
    ASSERT_TRUE(settle(sent));

    EXPECT_EQ(errorNotices(), std::vector<QString>{QStringLiteral("Exception: Chat generation timed out")});
    // Unlike the refused generate, which keeps its turn with an empty answer, a time-out before
    // any text removes the turn.
    EXPECT_TRUE(turns().empty());
    EXPECT_FALSE(chat().state().busy());
}

TEST_F(ChatSendRoadTest, WhenThePollAndTheSendRoadBothCompleteAReplyTheyLeaveTheSameReactionsAndFile) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    holdClock();
    QFuture<void> sent = chat().sendWithText(QStringLiteral("Tell me about the moon."));
    advanceClock(60'000);
    chat().pollTick();
    ASSERT_EQ(turns().size(), 1u);
    const KessalJson reactions = turns()[0].value("reactions", KessalJson());
    // The stamp is left out because the second completion may save again at a later moment;
    // everything else must stay equal.
    const KessalJson file = fileWithoutStamp(threadFile());
    ASSERT_TRUE(reactions.is_array());
    ASSERT_FALSE(reactions.empty());
    std::set<std::string> sentences;
    for (const KessalJson& reaction : reactions) {
        // insert().second is false for a sentence already in the set, so a reaction added twice to
        // the same sentence fails here.
        EXPECT_TRUE(sentences.insert(reaction["sentence"].get<std::string>()).second) << reaction.dump();
    }

    // The send's wait now completes a reply that the poll has already completed; the reactions,
    // the file and the notices must not change.
    ASSERT_TRUE(settle(sent));
    ASSERT_EQ(turns().size(), 1u);
    EXPECT_EQ(turns()[0]["reactions"], reactions);
    EXPECT_EQ(fileWithoutStamp(threadFile()), file);
    EXPECT_TRUE(screen.notices.empty());
}

class ChatHistoryReadTest : public ChatReplyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ChatHistoryReadTest, AHistoryThatCannotBeReadKeepsTheConversationAndItsFile) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    const KessalJson earlier = KessalJson::array({{{"user", "Hi"}, {"assistant", "Hello, friend."}}});
    // The earlier turn is set in the state and saved, not generated, so the test has a
    // conversation that a bad history could wipe out.
    chat().setStateForTesting([&](AIChatState& state) { state.turns = earlier; });
    chat().saveCurrentChat();
    const QByteArray file = fileBytes(threadFile());
    ASSERT_FALSE(file.isEmpty());
    control(KessalJson{{"reply", {{"KessalAIChatGetHistoryJSON", GetParam()}}}}.dump());
    ASSERT_TRUE(sendAndSettle(QStringLiteral("Tell me about the moon.")));

    ASSERT_EQ(turns().size(), 2u);
    EXPECT_EQ(turns()[0], earlier[0]);
    EXPECT_EQ(turns()[1]["user"], "Tell me about the moon.");
    EXPECT_NE(turns()[1]["assistant"], "");
    // The state holds two turns while the file still holds one. Comparing raw bytes, stamp
    // included, shows that the reply's end did not save over it.
    EXPECT_EQ(fileBytes(threadFile()), file);
    EXPECT_TRUE(screen.notices.empty());
}

// The last value is valid JSON but an object, where the end of a reply needs an array of turns.
INSTANTIATE_TEST_SUITE_P(Replies, ChatHistoryReadTest, ::testing::Values("absent", "not json", "{\"turns\": []}"));

TEST_F(ChatSendRoadTest, AQwenReplyKeepsItsThinkingApartFromItsAnswer) {
    ASSERT_NO_FATAL_FAILURE(readyThread(kQwenModel));
    ASSERT_TRUE(sendAndSettle(QStringLiteral("Tell me about the moon.")));

    ASSERT_EQ(turns().size(), 1u);
    const KessalJson& turn = turns()[0];
    const QString raw = QString::fromStdString(turn.value("assistant_raw", ""));
    const QString answer = QString::fromStdString(turn.value("assistant", ""));
    EXPECT_TRUE(raw.contains(QwenThinkingParser::open));
    EXPECT_TRUE(raw.contains(QwenThinkingParser::close));
    EXPECT_FALSE(QString::fromStdString(turn.value("thinking", "")).isEmpty());
    EXPECT_FALSE(answer.isEmpty());
    EXPECT_FALSE(answer.contains(QwenThinkingParser::open));
    // section(close, 1) takes everything after the first closing mark, so a raw text of opening
    // mark, "plan", closing mark and " Grey." must give the answer "Grey.".
    EXPECT_EQ(answer, raw.section(QwenThinkingParser::close, 1).trimmed());
    EXPECT_EQ(fileTurns(threadFile()), turns());
}

// The parameter is true for a thread and false for a library chat.
class ChatReactionLaneTest : public ChatReplyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChatReactionLaneTest, SentenceReactionsAndBubblesComeOnlyInTheThreadLane) {
    const bool thread = GetParam();
    if (thread) {
        ASSERT_NO_FATAL_FAILURE(readyThread());
    } else {
        ASSERT_NO_FATAL_FAILURE(readyLibraryChat());
    }
    ASSERT_TRUE(sendAndSettle(QStringLiteral("Tell me about the moon.")));
    ASSERT_EQ(turns().size(), 1u);
    const KessalJson saved = fileTurns(thread ? threadFile() : chatFile());
    ASSERT_EQ(saved, turns());

    // In a library chat the key must be missing altogether; an empty list of reactions would fail
    // too.
    EXPECT_EQ(turns()[0].contains("reactions"), thread);
    EXPECT_EQ(screen.bubbles.empty(), !thread);
    for (const auto& [rotate, variant] : screen.bubbles) {
        EXPECT_TRUE(rotate);
        EXPECT_FALSE(variant.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, ChatReactionLaneTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Thread" : "LibraryChat"); });

// The poll sees the reply end first; its failed save is shown once, and the wait's end after it shows nothing.
TEST_F(ChatSendRoadTest, ASaveThatFailsAtTheEndOfAReplyIsShownOnce) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    QFuture<void> sent = sendWhileThreadWritesFail();
    // This notice comes from the poll alone, as the send has not been settled yet.
    EXPECT_EQ(errorNotices().size(), 1u);
    EXPECT_FALSE(chat().state().busy()) << "a reply whose save failed is over once it is said";
    ASSERT_TRUE(settle(sent));

    QString failure;
    try {
        // The same write is tried again directly to get the error's text, so the notice is
        // compared with what the storage really reports. It also proves that writes were still
        // failing.
        chat().persistZarnikThread(turns());
        ADD_FAILURE() << "the thread was written";
    } catch (const StorageError& error) {
        failure = error.message();
    }
    EXPECT_EQ(errorNotices(), std::vector<QString>{failure});
    ASSERT_EQ(turns().size(), 1u);
    EXPECT_NE(turns()[0]["assistant"], "");
    EXPECT_FALSE(QFile::exists(threadFile()));
}

// Through the background, the failed save is shown once, when its job has run; the reply is over only then.
TEST_F(ChatSendRoadTest, ASaveThatFailsInTheBackgroundIsShownOnceWhenItsJobHasRun) {
    ASSERT_NO_FATAL_FAILURE(readyThreadWithHeldJobs());
    QFuture<void> sent = sendWhileThreadWritesFail();
    // The poll has seen the reply end, but the save's job is still held, so the conversation must
    // not be free for another message yet.
    EXPECT_TRUE(chat().state().busy());
    screen.runHeldJobs(true);
    ASSERT_TRUE(settle(sent));
    EXPECT_FALSE(chat().state().busy());

    ASSERT_EQ(errorNotices().size(), 1u);
    EXPECT_TRUE(errorNotices()[0].contains(QStringLiteral("thread.json"))) << errorNotices()[0].toStdString();
    ASSERT_EQ(turns().size(), 1u);
    EXPECT_NE(turns()[0]["assistant"], "");
    EXPECT_FALSE(QFile::exists(threadFile()));
}

// One way a reply through the host can end, with the notice it must leave.
struct PlexCase {
    const char* name;
    const char* control;  // applied before the send
    bool pastTheLimit;    // the clock of the limit moves past it after the send
    const char* notice;   // "" for none
};

// googletest finds this function by the argument's type and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const PlexCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatPlexRoadTest : public ChatReplyTest, public ::testing::WithParamInterface<PlexCase> {};

TEST_P(ChatPlexRoadTest, AMultiplexClientSendsThroughTheHostAndShowsItsReplyOrItsFailure) {
    const PlexCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot());
    // No model is installed and no thread is opened here: the host generates, which the zero count
    // of KessalAIChatGenerate at the end confirms.
    ASSERT_EQ(engine().plexJoin("192.0.2.42", KessalEngine::kMultiplexPort), 0);
    control(row.control);
    QFuture<void> sent = chat().sendWithText(QStringLiteral("Hello host"));
    ASSERT_EQ(turns().size(), 1u);
    if (row.pastTheLimit) {
        screen.nowMs += timing.replyLimitMs + 1;
    }
    ASSERT_TRUE(settle(sent));

    ASSERT_EQ(turns().size(), 1u);
    EXPECT_EQ(turns()[0]["user"], "Hello host");
    if (std::string(row.notice).empty()) {
        EXPECT_TRUE(screen.notices.empty());
        EXPECT_NE(turns()[0]["assistant"], "");
        EXPECT_EQ(turns()[0]["assistant"], engine().plexStatus()["stream_text"]);
    } else {
        EXPECT_EQ(errorNotices(), std::vector<QString>{QString::fromUtf8(row.notice)});
        // A failed reply through the host keeps its turn with an empty answer, even when it timed
        // out, whereas a local time-out drops the turn.
        EXPECT_EQ(turns()[0]["assistant"], "");
    }
    EXPECT_FALSE(chat().state().busy());
    EXPECT_EQ(standin::callCount("KessalAIChatGenerate"), 0);
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, ChatPlexRoadTest,
    ::testing::Values(PlexCase{"Answered", "{}", false, ""},
                      PlexCase{"HostError", R"({"plex_error": true})", false, "Exception: host busy"},
                      PlexCase{"TimedOut", R"({"clock": "manual"})", true, "Exception: Doze generation timed out"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatSendRoadTest, AMultiplexClientStaysBusyUntilTheHostsReplyEndsAndShowsNoOldEngineError) {
    ASSERT_NO_FATAL_FAILURE(boot());
    // An earlier job left its error in the task slot.
    control(R"({"task_fail": "download"})");
    ASSERT_EQ(engine().aiDownloadModel(kSmallModel), 0);
    ASSERT_FALSE(finishTask());
    control(R"({"task_fail": null})");
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    chat().pollTick();
    ASSERT_EQ(engine().plexJoin("192.0.2.42", KessalEngine::kMultiplexPort), 0);
    holdClock();
    QFuture<void> sent = chat().sendWithText(QStringLiteral("alpha"));
    // The poll reads the engine's state while only the host is at work, so neither the missing
    // local task nor the old download error may end the wait or show a notice.
    for (int tick = 0; tick < 3; ++tick) {
        chat().pollTick();
        EXPECT_TRUE(chat().state().busy()) << "tick " << tick;
        const ConversationInput input = conversation_rules::input(chat().state(), true);
        EXPECT_FALSE(input.canSend);
        EXPECT_EQ(input.hint, QStringLiteral("Loading…"));
    }
    // A second message while the host's reply is awaited is not sent.
    EXPECT_TRUE(chat().sendWithText(QStringLiteral("beta")).isFinished());
    EXPECT_EQ(turns().size(), 1u);
    EXPECT_EQ(standin::callCount("KessalPlexClientGenerate"), 1);

    advanceClock(60'000);
    ASSERT_TRUE(settle(sent));
    chat().pollTick();
    EXPECT_FALSE(chat().state().busy());
    ASSERT_EQ(turns().size(), 1u);
    EXPECT_NE(assistantAt(0), QString());
    EXPECT_EQ(turns()[0]["assistant"], engine().plexStatus()["stream_text"]);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(screen.notices.empty()) << screen.notices.front().text.toStdString();
}

TEST_F(ChatSendRoadTest, AMultiplexReplyShowsWhatTheFileHoldsAtEveryStepAndKeepsItsPartAfterADisconnect) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    ASSERT_EQ(engine().plexJoin("192.0.2.42", KessalEngine::kMultiplexPort), 0);
    holdClock();
    // Saves first and compares then, so it checks what a save at this very step writes, partial
    // answer included.
    const auto fileAgrees = [this](const char* step) {
        chat().saveCurrentChat();
        EXPECT_EQ(fileTurns(threadFile()), turns()) << step;
    };
    QFuture<void> sent = chat().sendWithText(QStringLiteral("alpha"));
    fileAgrees("sent");
    QString before;
    for (int step = 0; step < 3; ++step) {
        advanceClock(50);
        // A null QString equals an empty one, so the first step waits for real text and the later
        // ones for text that differs from the step before.
        ASSERT_TRUE(tickUntil([&] { return assistantAt(0) != before; })) << "step " << step;
        before = assistantAt(0);
        fileAgrees("streaming");
    }
    ASSERT_FALSE(sent.isFinished());
    engine().plexDisconnect();
    ASSERT_TRUE(settle(sent));
    chat().pollTick();

    EXPECT_EQ(errorNotices(), std::vector<QString>{QStringLiteral("Exception: connection closed")});
    ASSERT_EQ(turns().size(), 1u);
    // Text that had already arrived survives the lost connection, although the reply ends with an
    // error.
    EXPECT_EQ(assistantAt(0), before);
    EXPECT_FALSE(chat().state().busy());
    fileAgrees("disconnected");
    closeChat();
    // Read again after closing, to show that leaving the chat does not overwrite the partial
    // answer in the file.
    EXPECT_EQ(QString::fromStdString(fileTurns(threadFile())[0].value("assistant", std::string())), before);
}
