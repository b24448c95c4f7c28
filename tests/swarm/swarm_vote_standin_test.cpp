#include <QTest>

#include <gtest/gtest.h>

#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "models/ai_task_record.h"
#include "persona/emoji_catalog.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "swarm/swarm_store.h"
#include "swarm/swarm_vote_controller.h"

namespace {

constexpr const char* kModel = "HuggingFaceTB/SmolLM2-135M-Instruct";

// Votes of three catalog personas on the stand-in engine, through the shared engine and real timers.
class SwarmVoteStandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        EmojiCatalog::resetForTesting();
        engine().setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
        // The conversion works on the downloaded model, so the download has to reach idle first.
        // Both are jobs in the engine's one task slot.
        ASSERT_EQ(engine().aiDownloadModel(kModel), 0);
        ASSERT_TRUE(jobEndsWithout("error"));
        ASSERT_EQ(engine().aiConvertEntity(kModel), 0);
        ASSERT_TRUE(jobEndsWithout("error"));
        group = store.createGroup(QStringLiteral("My crew")).id;
    }
    void TearDown() override { standin::reset(); }

    static KessalEngine& engine() { return KessalEngine::instance(); }
    // Spins the event loop for up to 20 seconds until the task is idle, then looks for the key in
    // the task record. A job still running at the end of that time gives false as well.
    static bool jobEndsWithout(const char* key) {
        const bool idle = QTest::qWaitFor([] { return aiTaskPhase(engine().aiTask()) == "idle"; }, 20'000);
        return idle && !engine().aiTask().contains(key);
    }

    SwarmVoteServices services() {
        // Only the sound is replaced, by a counter that needs no audio device. The engine, the
        // timers and the clock stay the application's own.
        SwarmVoteServices s = defaultSwarmVoteServices();
        s.bubbleSfxEnabled = [] { return true; };
        s.playBubble = [this] { ++bubbles; };
        return s;
    }
    std::vector<SwarmMember> personas() const {
        const EmojiPersonaList& catalog = EmojiCatalog::load();
        std::vector<SwarmMember> members;
        for (std::size_t i = 0; i < 3 && i < catalog.size(); ++i) {
            members.push_back(SwarmMember::fromPersona(*catalog[i]));
        }
        return members;
    }
    // Starts a vote and waits for its end.
    const SwarmActiveVoteSession& vote() {
        // Waiting with qWaitFor keeps the event loop running, which the vote's real timers need.
        // The reference returned is to the controller's session, not to a copy.
        EXPECT_EQ(controller.startVote(AIInferenceBackend::gpu, group, personas(), QStringLiteral("Jelly tonight?"),
                                       QString::fromLatin1(kModel)),
                  SwarmVoteStart::started);
        EXPECT_TRUE(QTest::qWaitFor([this] { return controller.session()->finished(); }, 60'000));
        return *controller.session();
    }

    // The order of these members matters: the controller is built from the store and from services
    // that write to bubbles, so it is declared after both and destroyed before them. The group id
    // is filled in by SetUp.
    TempSaveFolder folder;
    SwarmStore store;
    int bubbles = 0;
    SwarmVoteController controller{services(), store};
    QString group;
};

TEST_F(SwarmVoteStandinTest, ThreePersonasVoteAndTheEngineChatIsLeftEmpty) {
    const SwarmActiveVoteSession& session = vote();
    ASSERT_EQ(session.outcome, SwarmVoteOutcome::saved) << session.error.value_or(QString()).toStdString();
    ASSERT_EQ(session.entries.size(), 3u);
    const SwarmResult& result = store.groups().front().results.front();
    ASSERT_EQ(result.votes.size(), 3u);
    for (const SwarmVoteEntry& vote : result.votes) {
        EXPECT_FALSE(vote.fullResponse.isEmpty());
        EXPECT_NE(vote.fullResponse, QStringLiteral("[No response]"));
        EXPECT_TRUE(vote.voteWord == u"yes" || vote.voteWord == u"no" || vote.voteWord == u"maybe")
            << vote.voteWord.toStdString();
        EXPECT_TRUE(vote.memberEmojiAsset.has_value());
    }
    EXPECT_EQ(bubbles, 3);

    // The engine keeps the model and an empty chat: the closing clear and the empty system prompt come last.
    EXPECT_TRUE(engine().aiChatHistory().empty());
    EXPECT_EQ(engine().aiChatStatus().value("loaded", false), true);
    // Three voters with two generations each, the answer and the vote word.
    EXPECT_EQ(standin::callCount("KessalAIChatGenerateEx"), 6);
    std::vector<nlohmann::json> chatCalls;
    // Keeps the clear and system prompt calls in log order, so the last two can be compared
    // whatever other calls lie between them.
    for (const nlohmann::json& call : standin::callLog()) {
        if (call["export"] == "KessalAIChatClearHistory" || call["export"] == "KessalAIChatSetSystemPrompt") {
            chatCalls.push_back({call["export"], call["args"]});
        }
    }
    ASSERT_GE(chatCalls.size(), 2u);
    EXPECT_EQ(chatCalls[chatCalls.size() - 2][0], "KessalAIChatClearHistory");
    // The log holds the argument as JSON text, so an empty prompt shows as a string of two quote
    // characters.
    EXPECT_EQ(chatCalls.back(), (nlohmann::json{"KessalAIChatSetSystemPrompt", {"\"\""}}));
}

TEST_F(SwarmVoteStandinTest, AnEarlierJobsErrorDoesNotFailTheVote) {
    ASSERT_EQ(standin::control(R"({"task_fail": "test_load"})"), 0);
    ASSERT_EQ(engine().aiTestLoadEntity(kModel), 0);
    ASSERT_FALSE(jobEndsWithout("error")) << "the earlier job left its error in the task slot";
    // The scripted failure is lifted, so what remains is the old error in the idle task. The vote
    // must not take it for an error of its own load.
    ASSERT_EQ(standin::control(R"({"task_fail": null})"), 0);

    EXPECT_EQ(vote().outcome, SwarmVoteOutcome::saved);
}

TEST_F(SwarmVoteStandinTest, EmptyRepliesGiveNoResponseAndNoVoteWord) {
    // This empties the answers and the vote words alike. A missing answer is no failure: the vote
    // is saved and the bubble sounds for each voter.
    ASSERT_EQ(standin::control(R"({"reply_mode": "empty"})"), 0);
    const SwarmActiveVoteSession& session = vote();
    ASSERT_EQ(session.outcome, SwarmVoteOutcome::saved);
    for (const SwarmLiveVoteEntry& entry : session.entries) {
        EXPECT_EQ(entry.fullResponse, QStringLiteral("[No response]"));
        EXPECT_EQ(entry.voteWord, QString());
        EXPECT_TRUE(entry.done);
    }
    EXPECT_EQ(bubbles, 3);
}

TEST_F(SwarmVoteStandinTest, AFailedLoadEndsTheVoteWithTheEnginesError) {
    ASSERT_EQ(standin::control(R"({"task_fail": "chat_load"})"), 0);
    const SwarmActiveVoteSession& session = vote();
    EXPECT_EQ(session.outcome, SwarmVoteOutcome::failed);
    // The session's text has the prefix "Exception: ", which the runner's message for a task error
    // does not have. Nothing is saved for a failed vote.
    EXPECT_EQ(session.error, QStringLiteral("Exception: Simulated chat_load failure"));
    EXPECT_TRUE(store.groups().front().results.empty());
}

}  // namespace
