#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat/chat_turn.h"
#include "chat/sentence_reactions.h"
#include "chat_reply_fixture.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"

namespace chat_poll_test {

// The text argument of the export's last call, as it was sent.
std::string lastTextArg(const std::string& exportName) {
    // The arguments are logged as JSON texts, so a string comes quoted and escaped and one parse
    // gives back the text itself. With no logged arguments the result is an empty string.
    const std::vector<std::string> args = standin::lastArgs(exportName);
    return args.empty() ? std::string() : nlohmann::json::parse(args[0]).get<std::string>();
}

// Collects the warnings logged while it lives.
class WarningLog {
public:
    // Starts from an empty list, since the lines are shared by every WarningLog. Two of them alive
    // at once would mix their counts, and the second would clear what the first had collected.
    // Messages are not passed on to the previous handler while this one is installed.
    WarningLog() {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) {
                s_lines.push_back(text);
            }
        });
    }
    // Puts back the handler that was there before, so later messages no longer land in s_lines.
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    int countContaining(const QString& piece) const {
        return static_cast<int>(std::count_if(s_lines.begin(), s_lines.end(),
                                              [&piece](const QString& line) { return line.contains(piece); }));
    }

private:
    // Static because a Qt message handler is a plain function pointer: the lambda that becomes one
    // can capture nothing, not even `this`.
    static inline std::vector<QString> s_lines;
    QtMessageHandler m_previous = nullptr;
};

}  // namespace chat_poll_test

using namespace chat_poll_test;

class ChatBootTest : public ChatReplyTest {};

TEST_F(ChatBootTest, BootHandsTheEngineItsRootAndTheSavedSettingsThenListsAndPolls) {
    // The file has to exist before boot(), as the settings are read from it there and sent on to
    // the engine.
    TempSaveFolder::writeText(folder().path("ai_chat_settings.json"),
                              R"({"max_reply_tokens": 96, "rag_top_k": 2, "temperature": 0.5})");
    ASSERT_NO_FATAL_FAILURE(boot());

    EXPECT_EQ(lastTextArg("KessalSetAIStorageRoot"), modelsDir().toStdString());
    // Two parses in all: lastTextArg takes the argument out of its JSON string, and this one reads
    // the config that the string holds.
    const nlohmann::json sent = nlohmann::json::parse(lastTextArg("KessalAIChatSetGenConfigJSON"));
    EXPECT_EQ(sent["rag_top_k"], 2);
    EXPECT_EQ(sent["temperature"], 0.5);
    EXPECT_EQ(chat().state().settings.max_reply_tokens, 96);
    EXPECT_FALSE(chat().state().loading);
    EXPECT_FALSE(chat().state().catalog.empty());
    EXPECT_GE(standin::callCount("KessalAIGetTaskJSON"), 1) << "the boot polled";
    EXPECT_EQ(chat().state().replyPhase, ReplyPhase::idle);
}

TEST_F(ChatBootTest, ClosedBeforeTheSettingsAreLoadedStartsNoRefreshPollOrTimer) {
    timing.pollIntervalMs = 60;
    chat().start();
    // Closing comes straight after start(), before the settings have arrived. The wait below shows
    // that they still reach the engine once; the boot must go no further than that.
    chat().close();
    ASSERT_TRUE(waitUntil([] { return standin::callCount("KessalAIChatSetGenConfigJSON") == 1; }));
    // Gives whatever the boot may have queued a chance to run, so that the zero counts below mean
    // something.
    QCoreApplication::processEvents();

    // The state stays at loading because no refresh ran to end it.
    EXPECT_TRUE(chat().state().loading);
    EXPECT_EQ(standin::callCount("KessalRAGListProjectsJSON"), 0);
    EXPECT_EQ(standin::callCount("KessalAIGetTaskJSON"), 0);
    EXPECT_FALSE(chat().findChild<QTimer*>()->isActive());
}

TEST_F(ChatBootTest, TheFirstBootOfTheProcessTurnsAutoRelayOffAndLaterBootsKeepTheUsersChoice) {
    // The default is applied once per process, and an earlier test in the same run may have used
    // it up. Forgetting it makes the boot below count as the first one.
    AIChatController::forgetAutoRelayDefaultForTesting();
    ASSERT_NO_FATAL_FAILURE(boot());
    EXPECT_EQ(engine().zarnikMeshStatus()["auto_relay"], false);

    engine().zarnikMeshSetAutoRelay(true);
    // A second controller on the same engine plays the later boot. It must leave auto_relay at the
    // true set just above, where the first boot had turned it off.
    AIChatController second(engine(), screen.services(timing));
    second.start();
    ASSERT_TRUE(waitUntil([&second] { return !second.state().loading; }));
    EXPECT_EQ(engine().zarnikMeshStatus()["auto_relay"], true);
}

class ChatPollTest : public ChatReplyTest {};

// The poll sees the end of the reply before the send road's wait does: the stand-in's clock stands still while
// the reply runs, and the test ticks right after moving it past the end.
TEST_F(ChatPollTest, AReplyThatEndsWithAnEngineErrorShowsItOnceAndDropsOnlyTheRepliesEmptyTurn) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    // A peer's prompt without a reply yet: a turn whose "assistant" is empty that is not the reply's.
    const KessalJson peerPrompt = {{"remote", true},
                                   {"remote_device", "sim-desk"},
                                   {"remote_emoji_name", nullptr},
                                   {"remote_emoji_file", nullptr},
                                   {"user", "Hello there"},
                                   {"assistant", ""}};
    // The peer's turn is put in before the send, so it is turn 0 and the reply's own turn becomes
    // turn 1. Both have an empty "assistant", so dropping a turn just for being empty could take
    // the wrong one.
    chat().setStateForTesting([&](AIChatState& state) { state.turns = KessalJson::array({peerPrompt}); });
    control(R"({"task_fail": "chat_generate"})");
    holdClock();

    QFuture<void> sent = chat().sendWithText(QStringLiteral("Tell me about the moon."));
    ASSERT_EQ(turns().size(), 2u);
    // Far past the end of the simulated reply, so the next tick finds it over.
    advanceClock(60'000);
    chat().pollTick();
    // A failed reply is shown with "Exception: " before the engine's text; a failed load, tested
    // further down, shows the bare text.
    const std::vector<QString> once{QStringLiteral("Exception: Simulated chat_generate failure")};
    EXPECT_EQ(errorNotices(), once);
    EXPECT_EQ(turns(), KessalJson::array({peerPrompt}));
    EXPECT_FALSE(chat().state().busy()) << "a failed reply is over once it is said";

    // The wait sees the same end later: the reply is over already.
    ASSERT_TRUE(settle(sent));
    EXPECT_EQ(errorNotices(), once);
    EXPECT_EQ(turns(), KessalJson::array({peerPrompt}));
    EXPECT_FALSE(chat().state().busy());
    // Nothing is saved for a failed reply: the thread's file has not even been created.
    EXPECT_FALSE(QFile::exists(threadFile()));
}

// The first end seen ends the reply, with or without a result: its text comes from the engine's history.
TEST_F(ChatPollTest, AReplyWithoutAResultEndsAtThePollThatSeesItWithTheEnginesHistory) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    holdClock();
    QFuture<void> sent = chat().sendWithText(QStringLiteral("Tell me about the moon."));
    advanceClock(60'000);
    // Replaces the finished task's status with one that has no "result", so the poll has no
    // metrics or hits to take over and must get the text from the history.
    control(R"({"reply": {"KessalAIGetTaskJSON": "{\"phase\": \"idle\"}"}})");
    chat().pollTick();

    EXPECT_FALSE(chat().state().metrics.has_value());
    EXPECT_TRUE(chat().state().ragHits.empty());
    const KessalJson history = engine().aiChatHistory().json();
    ASSERT_EQ(turns().size(), 1u);
    EXPECT_EQ(turns()[0]["assistant"], history[0]["assistant"]);
    EXPECT_EQ(fileTurns(threadFile()), turns());
    EXPECT_FALSE(chat().state().busy());

    ASSERT_TRUE(settle(sent));
    // The same checks as before the send settled: its late look at the end must leave both the
    // turn and the file as the poll made them.
    EXPECT_EQ(turns()[0]["assistant"], history[0]["assistant"]);
    EXPECT_EQ(fileTurns(threadFile()), turns());
}

TEST_F(ChatPollTest, AResultWithHitsPutsThemAndItsMetricsOnTheReplyAndOpensItsPanel) {
    ASSERT_NO_FATAL_FAILURE(readyThread());
    const KessalJson hits =
        KessalJson::array({{{"source", "notes.md"}, {"score", 0.5}, {"text", "The moon is grey."}}});
    const KessalJson metrics = {{"decode_tps", 12.5}, {"reply_tokens_requested", 512}};
    // Three layers of JSON text: the result is a string inside the task, and the task is a string
    // inside the control message. Each layer needs its own dump(), or the reader of that layer
    // gets an object where it expects text.
    const KessalJson task = {{"phase", "idle"},
                             {"result", KessalJson{{"metrics", metrics}, {"rag_hits", hits}}.dump()}};
    holdClock();
    QFuture<void> sent = chat().sendWithText(QStringLiteral("Tell me about the moon."));
    advanceClock(60'000);
    control(KessalJson{{"reply", {{"KessalAIGetTaskJSON", task.dump()}}}}.dump());
    chat().pollTick();

    EXPECT_EQ(chat().state().metrics, std::optional<KessalJson>(metrics));
    EXPECT_EQ(chat().state().ragHits, hits);
    // The set holds turn indexes; the reply is the conversation's only turn, so its panel is
    // number 0.
    EXPECT_EQ(chat().state().expandedRagTurns, std::set<int>{0});
    ASSERT_EQ(turns().size(), 1u);
    EXPECT_NE(turns()[0]["assistant"], "");
    EXPECT_EQ(turns()[0]["rag_hits"], hits);
    EXPECT_EQ(turns()[0]["metrics"], metrics);
    EXPECT_EQ(fileTurns(threadFile()), turns());
    ASSERT_TRUE(settle(sent));
}

struct LoadEdgeCase {
    const char* name;
    AIInferenceBackend asked;
    bool noGpu;
    bool fallbackNotice;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure, where
// it would otherwise print the struct's bytes.
void PrintTo(const LoadEdgeCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatLoadEdgeTest : public ChatReplyTest, public ::testing::WithParamInterface<LoadEdgeCase> {};

TEST_P(ChatLoadEdgeTest, TheGpuFallbackNoticeShowsOnceWhenAGpuLoadLandsOnTheCpu) {
    const LoadEdgeCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(installModel(kSmallModel));
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    control(row.noGpu ? R"({"no_gpu": true})" : R"({"no_gpu": false})");
    ASSERT_NO_FATAL_FAILURE(loadModel(row.asked));
    // The two extra ticks give a repeated notice its chance to appear; the count below must still
    // be one, or zero where none is due.
    chat().pollTick();
    chat().pollTick();

    const QString fallback = QStringLiteral("GPU mount failed — running on CPU (Tavik/Dorrel parity fallback).");
    const std::vector<QString> notices = screen.noticeTexts();
    EXPECT_EQ(std::count(notices.begin(), notices.end(), fallback), row.fallbackNotice ? 1 : 0);
    // A load that succeeded uses up the request, and the choice then follows what the engine
    // reports, which after a fallback is not the backend that was asked for.
    EXPECT_FALSE(chat().state().requestedBackend.has_value());
    EXPECT_EQ(chat().state().backendChoice, ai_backend::fromStatus(engine().aiChatStatus()));
}

// The last row has no GPU either but asked for the CPU, so landing there is no fallback and brings
// no notice.
INSTANTIATE_TEST_SUITE_P(Backends, ChatLoadEdgeTest,
                         ::testing::Values(LoadEdgeCase{"GpuWithoutGpu", AIInferenceBackend::gpu, true, true},
                                           LoadEdgeCase{"GpuWithGpu", AIInferenceBackend::gpu, false, false},
                                           LoadEdgeCase{"SimdWithoutGpu", AIInferenceBackend::cpuSimd, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatPollTest, AFailedLoadShowsTheEnginesErrorAndKeepsTheAskedBackendForTheNextLoad) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(installModel(kSmallModel));
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    control(R"({"task_fail": "chat_load", "no_gpu": true})");
    holdClock();
    chat().mountModel(AIInferenceBackend::gpu);
    // With the clock held, this tick sees the load still running; the tick after the advance sees
    // it failed.
    chat().pollTick();
    advanceClock(60'000);
    chat().pollTick();

    EXPECT_EQ(errorNotices(), std::vector<QString>{QStringLiteral("Simulated chat_load failure")});
    // There is no GPU here, but the load failed outright, so nothing runs on the CPU and the
    // fallback notice would be untrue.
    EXPECT_FALSE(screen.shown(QStringLiteral("GPU mount failed — running on CPU (Tavik/Dorrel parity fallback).")));
    // Unlike after a successful load, the request stays set.
    EXPECT_EQ(chat().state().requestedBackend, std::optional(AIInferenceBackend::gpu));
}

struct LibraryJobCase {
    const char* name;
    // Starts the job; the library id is the test's own.
    std::function<void(KessalEngine&, const QString& projectId, const QString& folder)> start;
    // True once the lists show what the job did.
    std::function<bool(const AIChatState&)> shown;
};

void PrintTo(const LibraryJobCase& row, std::ostream* out) {
    *out << row.name;
}

class ChatLibraryJobTest : public ChatReplyTest, public ::testing::WithParamInterface<LibraryJobCase> {};

TEST_P(ChatLibraryJobTest, TheEndOfALibraryJobRefreshesTheLists) {
    const LibraryJobCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(boot());
    const QString project = QString::fromStdString(engine().ragCreateProject("Notes"));
    // Brings the new library into the lists before the job starts, so that a later change in them
    // can only come from the job's end.
    chat().refreshAll();
    holdClock();
    row.start(engine(), project, folder().documents());
    chat().pollTick();
    advanceClock(60'000);
    EXPECT_FALSE(row.shown(chat().state()));

    chat().pollTick();
    EXPECT_TRUE(row.shown(chat().state()));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, ChatLibraryJobTest,
    ::testing::Values(LibraryJobCase{"EmbedderDownload",
                                     [](KessalEngine& engine, const QString&, const QString&) {
                                         // ASSERT_EQ needs a function that returns void, as this
                                         // lambda does. A failure leaves only the lambda; the test
                                         // itself goes on.
                                         ASSERT_EQ(engine.ragDownloadEmbedder(), 0);
                                     },
                                     [](const AIChatState& state) {
                                         // A missing flag counts as not ready, which is what the
                                         // check before the last tick needs.
                                         return json_member::boolAt(state.ragStatus, "embedder_ready").value_or(false);
                                     }},
                      LibraryJobCase{"DocumentIngest",
                                     [](KessalEngine& engine, const QString& project, const QString& folder) {
                                         const QString path = folder + "/moon.txt";
                                         TempSaveFolder::writeText(path, "The moon is made of rock.");
                                         ASSERT_EQ(engine.ragIngestFile(project.toStdString(), path.toStdString()), 0);
                                     },
                                     [](const AIChatState& state) {
                                         // The size is tested first, so the index is not used on
                                         // an empty list.
                                         return state.projects.size() == 1 && state.projects[0].docCount == 1;
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// The engine's stream record is parsed through the background: while a parse runs the poll reads no new record,
// and a parse applies only while its reply still streams, with every byte the engine gave.
TEST_F(ChatPollTest, TheStreamRecordIsParsedAwayAndAppliesOnlyWhileItsReplyStreams) {
    // With jobs held, a parse stays unfinished for as long as the test likes, which makes "while a
    // parse runs" a state that can be checked.
    screen.holdBackgroundJobs = true;
    chat().setStateForTesting([](AIChatState& state) {
        state.open = chat_session::LibraryChat{"library_1", "chat_1", kSmallModel, std::nullopt};
        state.turns = KessalJson::array({{{"user", "Hi"}, {"assistant", ""}}});
        state.streamTurnIndex = 0;
        state.replyPhase = ReplyPhase::generating;
    });
    const auto stream = [](const std::string& text) {
        control(KessalJson{{"reply", {{"KessalAIChatGetStreamJSON", KessalJson{{"seq", 1}, {"text", text}}.dump()}}}}
                    .dump());
    };
    // Holds a two-byte and a four-byte UTF-8 character, so a conversion that loses or replaces
    // bytes on the way makes the comparisons with `first` fail.
    const std::string first = "Hello \xC3\xA9\xF0\x9F\x98\x80";
    control(R"({"reply": {"KessalAIGetTaskJSON": "{\"phase\": \"chat_generate\"}"}})");
    stream(first);
    chat().pollTick();
    // Later counts are compared with this number, so it does not matter how many reads came
    // before.
    const int reads = standin::callCount("KessalAIChatGetStreamJSON");
    EXPECT_EQ(turns()[0]["assistant"], "") << "the record is not applied before its parse";
    stream("Hello world");
    chat().pollTick();
    EXPECT_EQ(standin::callCount("KessalAIChatGetStreamJSON"), reads) << "no read while a parse runs";

    screen.runHeldJobs();
    EXPECT_EQ(turns()[0]["assistant"], first);
    EXPECT_EQ(turns()[0]["assistant_raw"], first);
    // No parse is pending any more, so this tick reads again. It picks up "Hello world", whose
    // parse is now the one held.
    chat().pollTick();
    EXPECT_EQ(standin::callCount("KessalAIChatGetStreamJSON"), reads + 1);
    // The reply ends before the parse of its newest record is done.
    control(R"({"reply": {"KessalAIGetTaskJSON": "{\"phase\": \"idle\"}"}})");
    chat().pollTick();
    // The end has been seen but not yet worked out, so the phase is no longer generating. That is
    // what makes the held parse too late.
    ASSERT_EQ(chat().state().replyPhase, ReplyPhase::finishing);
    screen.runHeldJobs();
    EXPECT_EQ(turns()[0]["assistant"], first) << "a parse that lands after its reply is dropped";
}

// While a Qwen reply streams, its turn shows only the answer: nothing while the thinking part is open, then the
// answer, with the thinking kept apart and the raw text whole.
TEST_F(ChatPollTest, AStreamingQwenReplyShowsItsAnswerApartFromItsThinking) {
    chat().setStateForTesting([](AIChatState& state) {
        state.open = chat_session::LibraryChat{"library_1", "chat_1", kQwenModel, std::nullopt};
        state.turns = KessalJson::array({{{"user", "Hi"}, {"assistant", ""}}});
        state.streamTurnIndex = 0;
        state.replyPhase = ReplyPhase::generating;
    });
    control(R"({"reply": {"KessalAIGetTaskJSON": "{\"phase\": \"chat_generate\"}"}})");
    // A record carries the whole reply so far, not an addition to it. The third text therefore
    // replaces the second, and the "thinking" key that the second one set must be gone again.
    struct Step {
        const char* text;
        const char* assistant;
        const char* thinking;  // nullptr: no thinking key
    };
    const Step steps[] = {
        {"<|think|>weighing", "", "weighing"},
        {"<|think|>weighing it<|/think|> The moon \xC3\xA9.", "The moon \xC3\xA9.", "weighing it"},
        {"No thinking at all.", "No thinking at all.", nullptr},
    };
    for (int seq = 0; seq < 3; ++seq) {
        const Step& step = steps[seq];
        SCOPED_TRACE(step.text);
        control(KessalJson{
            {"reply", {{"KessalAIChatGetStreamJSON", KessalJson{{"seq", seq + 1}, {"text", step.text}}.dump()}}}}
                    .dump());
        chat().pollTick();
        // Lets a parse result that comes back through the event loop land before the turn is
        // checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(turns()[0]["assistant"], step.assistant);
        // The raw text keeps the markers, whatever was split off for display.
        EXPECT_EQ(turns()[0]["assistant_raw"], step.text);
        EXPECT_EQ(turns()[0].contains("thinking"), step.thinking != nullptr);
        if (step.thinking != nullptr) {
            EXPECT_EQ(turns()[0]["thinking"], step.thinking);
        }
    }
}

// The save at a reply's end is written through the background. A write of the conversation that comes after it,
// a save or the page's closing, writes it first, and the job, run later, writes nothing over the newer file.
class ChatReplySaveTest : public ChatReplyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChatReplySaveTest, TheSaveAtAReplysEndRunsAwayAndALaterWriteComesAfterIt) {
    const bool closing = GetParam();
    screen.holdBackgroundJobs = true;
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openLibraryChat(kSmallModel));
    // Clears out what booting and opening the chat had queued, so the jobs held later belong to
    // the reply's end.
    screen.runHeldJobs();
    const std::string question = "Tell me about the moon.";
    const std::string reply = "The moon is grey.";
    chat().setStateForTesting([&question](AIChatState& state) {
        state.turns = KessalJson::array({{{"user", question}, {"assistant", ""}}});
        state.streamTurnIndex = 0;
        state.replyPhase = ReplyPhase::generating;
    });
    control(R"({"reply": {"KessalAIGetTaskJSON": "{\"phase\": \"chat_generate\"}"}})");
    chat().pollTick();
    screen.runHeldJobs();
    control(KessalJson{
        {"reply",
         {{"KessalAIGetTaskJSON", KessalJson{{"phase", "idle"}, {"result", R"({"ok": true})"}}.dump()},
          {"KessalAIChatGetHistoryJSON", KessalJson::array({{{"user", question}, {"assistant", reply}}}).dump()}}}}
                .dump());
    chat().pollTick();
    // The parse of the history, then the save.
    screen.runHeldJobs();
    ASSERT_EQ(turns().size(), 1u);
    EXPECT_EQ(turns()[0]["assistant"], reply);
    // The jobs just run queued the save as a new one, and runHeldJobs() without an argument left
    // it held.
    ASSERT_FALSE(screen.backgroundJobs.empty());
    EXPECT_FALSE(QFile::exists(chatFile())) << "the save waits for the background";

    KessalJson expected = turns();
    // Takes the pending save out of the screen's list and keeps it, so the later write happens
    // first and the old job can be run by hand after it.
    const std::vector<std::function<void()>> held = std::exchange(screen.backgroundJobs, {});
    if (closing) {
        // Nothing has changed since the reply ended, so closing must itself write the one turn
        // that the held job was meant to save.
        closeChat();
    } else {
        chat().setStateForTesting([](AIChatState& state) {
            KessalJson turns = state.turns;
            // With a second turn the newer file differs from what the held job knows. If that job
            // still wrote, the file would fall back to one turn and the last check would fail.
            turns.push_back({{"user", "And the sun?"}, {"assistant", "Bright."}});
            state.turns = std::move(turns);
        });
        expected = turns();
        chat().saveCurrentChat();
    }
    EXPECT_EQ(fileTurns(chatFile()), expected);
    for (const std::function<void()>& job : held) {
        job();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(fileTurns(chatFile()), expected) << "the job wrote nothing over the newer file";
}

// A save at a reply's end that comes while an earlier one is still on its way goes through the background behind
// it, writing it first when it has not run; the UI thread writes neither.
TEST_F(ChatPollTest, ALaterSaveAtAReplysEndWritesTheEarlierInTheBackgroundNotOnTheUIThread) {
    screen.holdBackgroundJobs = true;
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    screen.runHeldJobs(true);
    // Grows with the loop, as the engine's history covers the whole conversation: one exchange at
    // the first reply's end, two at the second's.
    KessalJson history = KessalJson::array();
    // Two replies end one after the other, each synced by the poll; the first one's save is still held.
    for (const char* question : {"Tell me about the moon.", "And the sun?"}) {
        chat().setStateForTesting([question](AIChatState& state) {
            KessalJson turns = state.turns;
            turns.push_back({{"user", question}, {"assistant", ""}});
            // Points at the turn just added: 0 in the first round, 1 in the second.
            state.streamTurnIndex = static_cast<int>(turns.size()) - 1;
            state.replyPhase = ReplyPhase::generating;
            state.turns = std::move(turns);
        });
        history.push_back({{"user", question}, {"assistant", std::string("About ") + question}});
        control(R"({"reply": {"KessalAIGetTaskJSON": "{\"phase\": \"chat_generate\"}"}})");
        chat().pollTick();
        control(
            KessalJson{{"reply",
                        {{"KessalAIGetTaskJSON", KessalJson{{"phase", "idle"}, {"result", R"({"ok": true})"}}.dump()},
                         {"KessalAIChatGetHistoryJSON", history.dump()}}}}
                .dump());
        chat().pollTick();
        // The history's parse; its apply queues the save.
        screen.backgroundJobs.back()();
        // The parse's result is applied on the UI thread through the event loop; only then is the
        // save queued.
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(turns().size(), 2u);
    ASSERT_EQ(turns()[1]["assistant"], "About And the sun?");
    EXPECT_FALSE(QFile::exists(threadFile())) << "no save is written on the UI thread";

    // The later save (queued after the earlier and before the lists' refresh the sync asks for) writes the earlier
    // one first, then its own; the earlier job, run later, writes nothing over it.
    while (!QFile::exists(threadFile()) && !screen.backgroundJobs.empty()) {
        // Taken from the back, newest first: the lists' refresh, then the second save. That save
        // creates the file and so ends the loop while the first save is still held.
        const std::function<void()> job = std::move(screen.backgroundJobs.back());
        // Removed before it runs, since a job may queue others and back() would then be a
        // different one.
        screen.backgroundJobs.pop_back();
        job();
    }
    EXPECT_EQ(fileTurns(threadFile()), turns());
    // Now the earlier save runs too, after the later one. Had it still written, the file would
    // have lost its second turn.
    screen.runHeldJobs(true);
    EXPECT_EQ(fileTurns(threadFile()), turns());
    EXPECT_TRUE(screen.notices.empty());
}

// The parameter is false for the explicit save and true for closing the page.
INSTANTIATE_TEST_SUITE_P(LaterWrites, ChatReplySaveTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Closing" : "ASave"); });

// A thread's reply of more sentences than get reactions reacts, rings and stores reactions for its first ones only.
TEST_F(ChatPollTest, AThreadReplyReactsToItsFirstSentencesOnly) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openThread(kSmallModel));
    const std::string question = "Tell me everything.";
    chat().setStateForTesting([&question](AIChatState& state) {
        state.turns = KessalJson::array({{{"user", question}, {"assistant", ""}}});
        state.streamTurnIndex = 0;
        state.replyPhase = ReplyPhase::generating;
    });
    std::string reply;
    std::vector<std::string> sentences;
    // Twenty sentences more than the limit, so both the capped count and the order of the kept
    // ones can be checked.
    for (int index = 0; index < kMaxReactionsPerReply + 20; ++index) {
        sentences.push_back("Sentence number " + std::to_string(index) + " is here.");
        reply += sentences.back() + " ";
    }
    // Forces the reply of one export. The test counts on replies forced earlier staying in place,
    // as a tick needs both the task's phase and the stream's record.
    const auto force = [](const char* exportName, const KessalJson& value) {
        control(KessalJson{{"reply", {{exportName, value.dump()}}}}.dump());
    };
    force("KessalAIGetTaskJSON", {{"phase", "chat_generate"}});
    // Half the reply, then the whole.
    force("KessalAIChatGetStreamJSON", {{"seq", 1}, {"text", reply.substr(0, reply.size() / 2)}});
    chat().pollTick();
    // The first half was cut by length, so it may stop inside a sentence. The whole text repeats
    // that sentence in full, and it must get one reaction with its complete text.
    force("KessalAIChatGetStreamJSON", {{"seq", 2}, {"text", reply}});
    chat().pollTick();
    force("KessalAIGetTaskJSON", {{"phase", "idle"}, {"result", R"({"ok": true})"}});
    force("KessalAIChatGetHistoryJSON", KessalJson::array({{{"user", question}, {"assistant", reply}}}));
    chat().pollTick();

    ASSERT_EQ(turns().size(), 1u);
    EXPECT_EQ(turns()[0]["assistant"], reply);
    const KessalJson& reactions = turns()[0]["reactions"];
    ASSERT_EQ(reactions.size(), static_cast<std::size_t>(kMaxReactionsPerReply));
    for (std::size_t index = 0; index < reactions.size(); ++index) {
        EXPECT_EQ(reactions[index]["sentence"], sentences[index]) << index;
    }
    // The poll met the same sentences up to three times, in the half, in the whole and in the
    // history, yet each kept one rings once.
    EXPECT_EQ(screen.bubbles.size(), static_cast<std::size_t>(kMaxReactionsPerReply));
    EXPECT_EQ(fileTurns(threadFile()), turns());
}

TEST_F(ChatPollTest, ATaskReplyThatCannotBeReadSkipsTheTickAndIsLoggedOnce) {
    ASSERT_NO_FATAL_FAILURE(boot());
    // A reply in progress, so that a tick that wrongly took the unreadable task for an end would
    // show in the phase.
    chat().setStateForTesting([](AIChatState& state) { state.replyPhase = ReplyPhase::generating; });
    const KessalJson taskBefore = chat().state().task;
    WarningLog warnings;
    // Valid JSON, but an array where a task object is expected. Two ticks read it and one warning
    // must come of it.
    control(R"({"reply": {"KessalAIGetTaskJSON": "[]"}})");
    chat().pollTick();
    chat().pollTick();

    EXPECT_TRUE(chat().state().busy());
    EXPECT_EQ(chat().state().replyPhase, ReplyPhase::generating);
    EXPECT_EQ(chat().state().task, taskBefore);
    EXPECT_TRUE(screen.notices.empty());
    EXPECT_EQ(warnings.countContaining(QStringLiteral("Chat poll")), 1);

    control(R"({"reply": {"KessalAIGetTaskJSON": null}})");
    // The skipped ticks did not stop the poll: with the forced reply set to null, a single tick
    // ends the reply.
    chat().pollTick();
    EXPECT_FALSE(chat().state().busy());
    EXPECT_EQ(chat().state().replyPhase, ReplyPhase::idle);
}

// The end of a reply worked out on a worker thread of its own, as the page's background runs it: the history is
// merged in (a Qwen reply split into thinking and answer, a thread's reply with its reactions, the result's
// metrics on the reply) and the file holds the turns the conversation shows.
struct FinishLaneCase {
    const char* name;
    bool qwen;
    bool thread;
    const char* reply;
    const char* answer;
    const char* thinking;  // nullptr: no thinking key
};

class ChatFinishLaneTest : public ChatReplyTest, public ::testing::WithParamInterface<FinishLaneCase> {};

TEST_P(ChatFinishLaneTest, TheBackgroundOnItsThreadMergesTheHistoryAndWritesWhatTheConversationShows) {
    const FinishLaneCase& lane = GetParam();
    const std::string repoId = lane.qwen ? kQwenModel : kSmallModel;
    // Jobs now run on a real worker thread, so their moment of landing is not fixed. The test
    // therefore ticks until a condition holds instead of counting ticks.
    screen.backgroundThread = true;
    ASSERT_NO_FATAL_FAILURE(boot());
    if (lane.thread) {
        ASSERT_NO_FATAL_FAILURE(openThread(repoId));
    } else {
        ASSERT_NO_FATAL_FAILURE(openLibraryChat(repoId));
    }
    const std::string question = "Tell me about the moon.";
    // An exchange before the reply, so the reply is turn 1. It shows that the merge finds the
    // right turn and leaves the earlier one alone.
    const KessalJson earlier = {{"user", "Earlier"}, {"assistant", "Before."}};
    chat().setStateForTesting([&](AIChatState& state) {
        state.turns = KessalJson::array({earlier, {{"user", question}, {"assistant", ""}}});
        state.streamTurnIndex = 1;
        state.replyPhase = ReplyPhase::generating;
    });
    const auto force = [](const char* exportName, const KessalJson& value) {
        control(KessalJson{{"reply", {{exportName, value.dump()}}}}.dump());
    };
    force("KessalAIGetTaskJSON", {{"phase", "chat_generate"}});
    force("KessalAIChatGetStreamJSON", {{"seq", 1}, {"text", lane.reply}});
    // Waits until streamed text has reached the turn before the end is forced, so the merge meets
    // a turn that already has text. The raw text is used because it is there even while an answer
    // is still hidden.
    ASSERT_TRUE(tickUntil([this] { return !ChatTurnRead(turns()[1]).rawReplyUtf8().empty(); }));
    force("KessalAIGetTaskJSON", {{"phase", "idle"}, {"result", R"({"ok": true, "metrics": {"tokens": 7}})"}});
    force("KessalAIChatGetHistoryJSON", KessalJson::array({earlier, {{"user", question}, {"assistant", lane.reply}}}));
    const QString file = lane.thread ? threadFile() : chatFile();
    ASSERT_TRUE(tickUntil([&] {
        // The file is part of the condition because the save may finish after the state is
        // complete. The size comes before turns()[1], which needs a second turn. If the wait runs
        // out, the file's bytes are printed.
        return !chat().state().busy() && turns().size() == 2 && turns()[1].contains("metrics") &&
               fileTurns(file) == turns();
    })) << fileBytes(file).toStdString();

    const KessalJson& reply = turns()[1];
    EXPECT_EQ(reply["assistant"], lane.answer);
    EXPECT_EQ(reply["metrics"], KessalJson({{"tokens", 7}}));
    EXPECT_EQ(reply.contains("thinking"), lane.thinking != nullptr);
    if (lane.thinking != nullptr) {
        EXPECT_EQ(reply["thinking"], lane.thinking);
    }
    // A reactions key must be there for a thread and absent for a library chat, even though both
    // get the same reply text.
    ASSERT_EQ(reply.contains("reactions"), lane.thread);
    if (lane.thread) {
        // "The moon is grey." and "It has no air." make two sentences, so index 1 is the second.
        ASSERT_EQ(reply["reactions"].size(), 2u);
        EXPECT_EQ(reply["reactions"][1]["sentence"], "It has no air.");
    }
    EXPECT_EQ(turns()[0]["user"], "Earlier");
    EXPECT_EQ(turns()[0]["assistant"], "Before.");
    EXPECT_TRUE(screen.notices.empty());
}

INSTANTIATE_TEST_SUITE_P(Lanes, ChatFinishLaneTest,
                         ::testing::Values(FinishLaneCase{"LibraryChat", false, false,
                                                          "The moon is grey. It has no air.",
                                                          "The moon is grey. It has no air.", nullptr},
                                           FinishLaneCase{"QwenLibraryChat", true, false,
                                                          "<|think|>weighing it<|/think|> The moon \xC3\xA9.",
                                                          "The moon \xC3\xA9.", "weighing it"},
                                           FinishLaneCase{"Thread", false, true, "The moon is grey. It has no air.",
                                                          "The moon is grey. It has no air.", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// The end of a reply is worked out on a copy of the conversation: when the conversation changes before that
// result lands (here a peer's reply joins its relayed prompt), the change stays and the end is worked out again.
TEST_F(ChatPollTest, AChangeWhileTheReplysEndIsWorkedOutStaysAndTheEndIsWorkedOutAgain) {
    screen.holdBackgroundJobs = true;
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_NO_FATAL_FAILURE(openLibraryChat(kSmallModel));
    screen.runHeldJobs(true);
    const std::string question = "Tell me about the moon.";
    const std::string reply = "The moon is grey.";
    // A peer's prompt was relayed while the reply streamed.
    chat().setStateForTesting([&](AIChatState& state) {
        // Turn 0 is the reply that is ending, and streamTurnIndex points at it. Turn 1 is the
        // peer's prompt, which still waits for its answer.
        state.turns = KessalJson::array(
            {{{"user", question}, {"assistant", reply}},
             ChatTurn::relayed("desk", std::nullopt, std::nullopt, true, QStringLiteral("And the sun?")).toJson()});
        state.streamTurnIndex = 0;
        state.replyPhase = ReplyPhase::generating;
    });
    const auto force = [](const char* exportName, const KessalJson& value) {
        control(KessalJson{{"reply", {{exportName, value.dump()}}}}.dump());
    };
    force("KessalAIGetTaskJSON", {{"phase", "idle"}, {"result", R"({"ok": true})"}});
    // " Truly." makes the engine's text differ from the streamed one, so the last checks can tell
    // whether the history was really merged in.
    force("KessalAIChatGetHistoryJSON", KessalJson::array({{{"user", question}, {"assistant", reply + " Truly."}}}));
    chat().pollTick();
    ASSERT_TRUE(chat().state().busy()) << "busy until the reply's end is worked out and saved";
    // The tick's drain and the reply's end are held; the drain goes first, then the peer's reply arrives.
    ASSERT_EQ(screen.backgroundJobs.size(), 2u);
    // Sets the reply's end aside. It was made from the conversation as it was at the tick, before
    // the peer's answer.
    const std::function<void()> finish = std::move(screen.backgroundJobs.back());
    screen.backgroundJobs.pop_back();
    screen.runHeldJobs();
    force("KessalZarnikMeshDrainEventsJSON",
          {{"last_seq", 1},
           {"events",
            KessalJson::array(
                {{{"seq", 1}, {"type", "relay"}, {"device", "desk"}, {"role", "assistant"}, {"text", "Bright."}}})}});
    // This tick asks for the peer's events and the job run after it applies them: "Bright." goes
    // to turn 1, whose prompt came from the same device, and adds no new turn.
    chat().pollTick();
    screen.runHeldJobs();
    ASSERT_EQ(turns().size(), 2u);
    ASSERT_EQ(turns()[1]["assistant"], "Bright.");

    // The outdated end lands now. Taking its turns as they are would wipe out "Bright.", so it has
    // to be worked out again on the present turns, in the jobs run next.
    finish();
    screen.runHeldJobs(true);
    ASSERT_EQ(turns().size(), 2u);
    EXPECT_EQ(turns()[0]["assistant"], reply + " Truly.");
    EXPECT_EQ(turns()[1]["assistant"], "Bright.") << "the peer's reply is kept";
    EXPECT_EQ(fileTurns(chatFile()), turns());
    // Busy has lasted over the discarded attempt and ends once the second one is merged and saved.
    EXPECT_FALSE(chat().state().busy());
}
