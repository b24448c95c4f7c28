#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "chat/ai_chat_generate_wait.h"
#include "chat/plex_generate_wait.h"
#include "engine/kessal_engine.h"
#include "support/standin_control.h"

namespace chat_generate_wait_test {

// Forces the engine's reply of the export (a JSON value given as its text).
void replyOf(const std::string& exportName, const std::string& reply) {
    // The reply travels as a string inside the control message, so dump() escapes its quotes and a
    // reply of the wrong shape, such as [1], can be forced as well. A failed assertion here leaves
    // just this helper, not the test that called it.
    ASSERT_EQ(standin::control(KessalJson{{"reply", {{exportName, reply}}}}.dump()), 0) << exportName;
}

// What a wait handed its caller and how it ended.
struct WaitRun {
    std::vector<QString> delivered;
    int generatingSteps = 0;
    QFuture<void> future;

    // The callback holds this, so a WaitRun must stay in place for as long as its wait may still
    // deliver.
    std::function<void(const QString&)> onText() {
        return [this](const QString& text) { delivered.push_back(text); };
    }
    ChatGenerateSinks sinks() {
        return {[this] { ++generatingSteps; }, onText()};
    }
    // The failure's message; none when the wait completed.
    std::optional<std::string> failure() {
        // waitForFinished throws the exception stored in the future again. It blocks without
        // running the event loop that drives the polling, so the tests come here after settle has
        // seen the future finish.
        try {
            future.waitForFinished();
        } catch (const ChatWaitError& error) {
            return std::string(error.what());
        }
        return std::nullopt;
    }
    // True when the wait failed with a message holding `fragment`, or completed when `fragment` is null.
    ::testing::AssertionResult fails(const char* fragment) {
        const std::optional<std::string> message = failure();
        if (!fragment) {
            return message ? ::testing::AssertionFailure() << "failed with " << *message
                           : ::testing::AssertionSuccess();
        }
        if (!message) {
            return ::testing::AssertionFailure() << "completed";
        }
        return message->find(fragment) != std::string::npos
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "failed with " << *message;
    }
};

}  // namespace chat_generate_wait_test

using namespace chat_generate_wait_test;

// The waits over a reset stand-in whose replies the tests force.
class ChatGenerateWaitTest : public ::testing::Test {
protected:
    // The engine is one instance for the whole process, so forced replies and call counts would
    // carry over into the next test without a reset; the checks for a count of 0 rely on it.
    void SetUp() override { standin::reset(); }
    void TearDown() override { standin::reset(); }

    static KessalEngine& engine() { return KessalEngine::instance(); }
    // qWaitFor runs the event loop between checks and gives up after 20 seconds with false, which
    // the tests assert on.
    static bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20'000); }
    static bool settle(const QFuture<void>& future) {
        const bool done = waitUntil([&future] { return future.isFinished(); });
        // One more round of events lets through what was still queued when the future finished, so
        // that the checks see it.
        QCoreApplication::processEvents();
        return done;
    }

    void startChatWait() {
        // The clock reads nowMs through this at the moment it is asked, so a test that raises
        // nowMs moves the time for a wait already running.
        run.future = waitForChatGenerate(
            engine(), &context, run.sinks(), [this] { return nowMs; }, timing);
    }
    void startPlexWait() {
        run.future = waitForPlexGenerate(
            engine(), &context, run.onText(), [this] { return nowMs; }, 20, 300'000);
    }

    AIChatTiming timing{0, 50, 300'000};
    QObject context;
    WaitRun run;
    std::int64_t nowMs = 1'000;
};

struct EndedReplyCase {
    const char* name;
    const char* task;
    const char* stream;
    const char* history;
    std::vector<const char*> delivered;
    const char* failure;  // a piece of the failure's message; nullptr: completes
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of the
// row type. Without it a failure would print the raw bytes of the row.
void PrintTo(const EndedReplyCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatEndedReplyWaitTest : public ChatGenerateWaitTest, public ::testing::WithParamInterface<EndedReplyCase> {};

TEST_P(ChatEndedReplyWaitTest, AReplyThatEndedBeforeTheFirstLookDeliversItsLatestTextOrItsError) {
    const EndedReplyCase& row = GetParam();
    replyOf("KessalAIGetTaskJSON", row.task);
    replyOf("KessalAIChatGetStreamJSON", row.stream);
    replyOf("KessalAIChatGetHistoryJSON", row.history);
    startChatWait();
    ASSERT_TRUE(settle(run.future));

    std::vector<QString> delivered;
    for (const char* text : row.delivered) {
        delivered.push_back(QString::fromUtf8(text));
    }
    EXPECT_EQ(run.delivered, delivered);
    EXPECT_TRUE(run.fails(row.failure));
}

// The stream's text comes first and is trimmed. A blank stream falls back to the last entry of the
// history, so "From history." is delivered and "Old." is not. An error counts when it is a string
// with something in it: a blank one and the number 5 are passed over, while " Out of memory "
// fails the wait, keeps its spaces and holds back the text "Fine.". The row names become test
// names, where GoogleTest wants letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ends, ChatEndedReplyWaitTest,
    ::testing::Values(
        EndedReplyCase{"TheStreamsText",
                       R"({"phase": "idle"})",
                       R"({"text": " From the stream. "})",
                       "[]",
                       {"From the stream."},
                       nullptr},
        EndedReplyCase{"TheHistorysLastReply",
                       R"({"phase": "idle"})",
                       R"({"text": "  "})",
                       R"([{"user": "a", "assistant": "Old."}, {"user": "b", "assistant": " From history. "}])",
                       {"From history."},
                       nullptr},
        EndedReplyCase{"NothingAtAll", "{}", "{}", "[]", {}, nullptr},
        EndedReplyCase{
            "ABlankError", R"({"phase": "idle", "error": " \n "})", R"({"text": "Fine."})", "[]", {"Fine."}, nullptr},
        EndedReplyCase{"AnErrorThatIsNoText",
                       R"({"phase": "idle", "error": 5})",
                       R"({"text": "Fine."})",
                       "[]",
                       {"Fine."},
                       nullptr},
        EndedReplyCase{"AnError",
                       R"({"phase": "idle", "error": " Out of memory "})",
                       R"({"text": "Fine."})",
                       "[]",
                       {},
                       " Out of memory "},
        EndedReplyCase{"ATaskThatCannotBeRead", "[1]", "{}", "[]", {}, "not a JSON object"}),
    [](const auto& info) { return std::string(info.param.name); });

// The caller reads a running reply's stream its own way (off the UI thread): the wait hands it each generating
// step and reads no stream itself, and a reply it saw generate passes no text at its end.
TEST_F(ChatGenerateWaitTest, ARunningReplysStepsGoToTheCallerAndOtherPhasesKeepItWaiting) {
    replyOf("KessalAIGetTaskJSON", R"({"phase": "chat_load"})");
    replyOf("KessalAIChatGetStreamJSON", R"({"text": "Hello"})");
    startChatWait();
    // The count is taken after the start, so three more reads prove that the wait polls on during
    // chat_load and did not stop at its first look.
    const int reads = standin::callCount("KessalAIGetTaskJSON");
    ASSERT_TRUE(waitUntil([reads] { return standin::callCount("KessalAIGetTaskJSON") >= reads + 3; }));
    EXPECT_FALSE(run.future.isFinished());
    EXPECT_EQ(run.generatingSteps, 0);

    replyOf("KessalAIGetTaskJSON", R"({"phase": "chat_generate"})");
    ASSERT_TRUE(waitUntil([this] { return run.generatingSteps >= 3; }));
    EXPECT_FALSE(run.future.isFinished());

    replyOf("KessalAIGetTaskJSON", R"({"phase": "idle"})");
    ASSERT_TRUE(settle(run.future));
    EXPECT_EQ(run.failure(), std::nullopt);
    // "Hello" was there to be read all along; had the first look already found the phase idle, it
    // would have been delivered, as the rows above show.
    EXPECT_TRUE(run.delivered.empty());
    EXPECT_EQ(standin::callCount("KessalAIChatGetStreamJSON"), 0);
    EXPECT_EQ(standin::callCount("KessalAIChatGetHistoryJSON"), 0);
}

TEST_F(ChatGenerateWaitTest, TheWaitFailsOnceItsClockPassesTheLimit) {
    replyOf("KessalAIGetTaskJSON", R"({"phase": "chat_generate"})");
    startChatWait();
    // The clock moves after the start, so the elapsed time equals the limit exactly: reaching it
    // is enough to fail.
    nowMs += timing.replyLimitMs;
    ASSERT_TRUE(settle(run.future));
    EXPECT_EQ(run.failure(), std::optional<std::string>("Chat generation timed out"));
}

TEST_F(ChatGenerateWaitTest, AWaitWhoseContextGoesStopsWithoutCompleting) {
    replyOf("KessalAIGetTaskJSON", R"({"phase": "chat_generate"})");
    replyOf("KessalAIChatGetStreamJSON", R"({"text": "Hello"})");
    auto owner = std::make_unique<QObject>();
    run.future = waitForChatGenerate(
        engine(), owner.get(), run.sinks(), [this] { return nowMs; }, timing);
    ASSERT_TRUE(waitUntil([this] { return run.generatingSteps > 0; }));
    owner.reset();
    const int steps = run.generatingSteps;
    // A second wait on the same step interval, still owned, takes several steps meanwhile.
    WaitRun live;
    live.future = waitForChatGenerate(
        engine(), &context, live.sinks(), [this] { return nowMs; }, timing);
    ASSERT_TRUE(waitUntil([&live] { return live.generatingSteps >= 3; }));

    // The future ends as cancelled, which a caller can tell from a completed reply. The step count
    // has stood still while the other wait took three steps.
    EXPECT_TRUE(run.future.isCanceled());
    EXPECT_EQ(run.generatingSteps, steps);
}

struct PlexStatusCase {
    const char* name;
    const char* status;
    const char* events;
    std::vector<const char*> delivered;
    const char* failure;  // a piece of the failure's message; nullptr: completes
    bool eventsRead;
};

void PrintTo(const PlexStatusCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatPlexWaitTest : public ChatGenerateWaitTest, public ::testing::WithParamInterface<PlexStatusCase> {};

TEST_P(ChatPlexWaitTest, TheMultiplexWaitEndsOnTheHostsStreamAndItsErrorEvents) {
    const PlexStatusCase& row = GetParam();
    replyOf("KessalPlexStatusJSON", row.status);
    replyOf("KessalPlexDrainEventsJSON", row.events);
    startPlexWait();
    ASSERT_TRUE(settle(run.future));

    std::vector<QString> delivered;
    for (const char* text : row.delivered) {
        delivered.push_back(QString::fromUtf8(text));
    }
    EXPECT_EQ(run.delivered, delivered);
    EXPECT_TRUE(run.fails(row.failure));
    EXPECT_EQ(standin::callCount("KessalPlexDrainEventsJSON") > 0, row.eventsRead);
}

// In these rows the events are read when stream_done is set; a stream that is merely inactive but
// has text completes without them, so the error "unread" stays unseen. A sequence of -1 does not
// keep a finished text back. An entry that is no object, such as 3, is skipped, an error event
// without a message gives "plex error", and of two error events the first one, "slot lost", is
// reported. The text "Half" is delivered even though that wait fails.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ChatPlexWaitTest,
    ::testing::Values(
        PlexStatusCase{"DoneAtTheFirstRead",
                       R"({"stream_seq": 2, "stream_text": "All done.", "stream_done": true})",
                       R"({"events": [{"type": "connected"}], "last_seq": 1})",
                       {"All done."},
                       nullptr,
                       true},
        PlexStatusCase{"ASequenceThatNeverMoves",
                       R"({"stream_seq": -1, "stream_text": "Late text.", "stream_done": true})",
                       R"({"events": [], "last_seq": 0})",
                       {"Late text."},
                       nullptr,
                       true},
        PlexStatusCase{"AStreamThatStoppedAfterText",
                       R"({"stream_seq": 3, "stream_text": "Partial.", "stream_active": false})",
                       R"({"events": [{"type": "error", "error": "unread"}], "last_seq": 1})",
                       {"Partial."},
                       nullptr,
                       false},
        PlexStatusCase{"AnErrorEventWithoutText",
                       R"({"stream_done": true})",
                       R"({"events": [{"type": "connected"}, 3, {"type": "error"}], "last_seq": 2})",
                       {},
                       "plex error",
                       true},
        PlexStatusCase{"AnErrorEvent",
                       R"({"stream_seq": 1, "stream_text": "Half", "stream_done": true})",
                       R"({"events": [{"type": "error", "error": "slot lost"}, {"type": "error", "error": "later"}]})",
                       {"Half"},
                       "slot lost",
                       true},
        PlexStatusCase{"AStatusThatIsNoObject", "[]", "{}", {}, "not a JSON object", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatGenerateWaitTest, TheMultiplexWaitPassesATextOnceWhateverItsSequenceDoes) {
    replyOf("KessalPlexStatusJSON", R"({"stream_seq": 1, "stream_text": "Hi", "stream_active": true})");
    startPlexWait();
    ASSERT_TRUE(waitUntil([this] { return run.delivered.size() == 1; }));
    // The sequence moves from 1 to 2 with the same text. Two reads after the change make sure the
    // wait has seen it, and "Hi" must not arrive a second time. The next change brings a new text,
    // which is delivered whole and not as the added part.
    replyOf("KessalPlexStatusJSON", R"({"stream_seq": 2, "stream_text": "Hi", "stream_active": true})");
    const int reads = standin::callCount("KessalPlexStatusJSON");
    ASSERT_TRUE(waitUntil([reads] { return standin::callCount("KessalPlexStatusJSON") >= reads + 2; }));
    replyOf("KessalPlexStatusJSON", R"({"stream_seq": 3, "stream_text": "Hi there", "stream_done": true})");
    ASSERT_TRUE(settle(run.future));

    EXPECT_EQ(run.delivered, (std::vector<QString>{QStringLiteral("Hi"), QStringLiteral("Hi there")}));
    EXPECT_EQ(run.failure(), std::nullopt);
}

TEST_F(ChatGenerateWaitTest, TheMultiplexWaitKeepsWaitingForAnEmptyStreamUntilItsLimit) {
    // An inactive stream ends the wait once it has text, as the row with "Partial." shows. With no
    // text and no stream_done the wait goes on, so it takes the time limit to end this one.
    replyOf("KessalPlexStatusJSON", R"({"stream_seq": 1, "stream_active": false})");
    startPlexWait();
    const int reads = standin::callCount("KessalPlexStatusJSON");
    ASSERT_TRUE(waitUntil([reads] { return standin::callCount("KessalPlexStatusJSON") >= reads + 3; }));
    EXPECT_FALSE(run.future.isFinished());

    nowMs += 300'000;
    ASSERT_TRUE(settle(run.future));
    EXPECT_EQ(run.failure(), std::optional<std::string>("Doze generation timed out"));
    EXPECT_TRUE(run.delivered.empty());
}
