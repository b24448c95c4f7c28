/*
 * Runs SwarmVoteRunner against a scripted engine and hand-fired timers, checking the engine calls,
 * the waits, the reported entries and the failure messages. Most tests script the replies in world
 * and call vote(), which loads the model, asks the voters and drives the timers until each future
 * has ended. Live reports collect in updates and the final result lands in votes, while a failure
 * comes back as its message. The fake engine keeps its calls, clock and unused replies, so a test
 * that runs several votes replaces world in between.
 */
#include "swarm/swarm_vote_runner.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swarm/swarm_voter_prompt.h"
#include "swarm_vote_fixture.h"

namespace {

// Spelled out here instead of taken from the prompt code, so a change of wording has to be made
// here and in the prompt test's copy too. The leading space joins it to the persona's prompt.
const std::string kRule =
    " Reply in plain conversational English only \u2014 1 to 3 short sentences. No code, no error messages, no lists.";

class SwarmVoteRunnerTest : public ::testing::Test {
protected:
    // Builds voters with the ids 1, 2, 3 and files such as "cat.png". The name table holds three
    // entries, so count must not exceed 3.
    std::vector<SwarmLiveVoteEntry> voters(int count) {
        std::vector<SwarmLiveVoteEntry> entries;
        const char* names[] = {"Cat", "Owl", "Fox"};
        for (int i = 0; i < count; ++i) {
            entries.push_back(SwarmLiveVoteEntry::fromMember(swarmPersonaVoter(
                i + 1, names[i], QString::fromLatin1(names[i]).toLower() + ".png", QStringLiteral("Be brief."))));
        }
        return entries;
    }

    // Runs the load and the voters; the failure message when the vote failed.
    std::optional<QString> vote(std::vector<SwarmLiveVoteEntry> entries, const QString& question) {
        // The services hold pointers into world, and the runner lives for this one vote, so a
        // replaced world never meets an old runner.
        SwarmVoteRunner runner(world.engine, world.services());
        QFuture<void> loaded = runner.ensureModelLoaded(QStringLiteral("org/model"), AIInferenceBackend::gpu);
        // The fake timers fire only inside drive(), so the future has to be finished before the
        // wait below, which would otherwise block with nobody left to move the load on.
        EXPECT_TRUE(world.drive([&] { return loaded.isFinished(); }));
        try {
            // Waiting on a finished future rethrows the exception stored in it; this is how a
            // failed load gets here.
            loaded.waitForFinished();
        } catch (const SwarmVoteError& error) {
            return QString::fromUtf8(error.what());
        }
        // The callback stores a copy of the entry at each report, so updates is a history of
        // snapshots and not just the end state.
        auto future = runner.runSequential(
            std::move(entries),
            [this](std::size_t index, const SwarmLiveVoteEntry& entry) { updates.emplace_back(index, entry); },
            question);
        EXPECT_TRUE(world.drive([&] { return future.isFinished(); }));
        try {
            // On a failure result() throws before the assignment, so votes keeps what it held.
            votes = future.result();
        } catch (const SwarmVoteError& error) {
            return QString::fromUtf8(error.what());
        }
        return std::nullopt;
    }

    // The last reported state of each entry.
    std::vector<SwarmLiveVoteEntry> lastStates(std::size_t count) const {
        // A later report overwrites an earlier one of the same index. An index without a report
        // keeps a default entry with an empty name, which shows that the voter was never reached.
        std::vector<SwarmLiveVoteEntry> states(count);
        for (const auto& [index, entry] : updates) {
            states[index] = entry;
        }
        return states;
    }

    FakeSwarmWorld world;
    std::vector<std::pair<std::size_t, SwarmLiveVoteEntry>> updates;
    std::vector<SwarmVoteEntry> votes;
};

TEST_F(SwarmVoteRunnerTest, AsksEveryVoterInTurnOnAClearedChat) {
    // Replies are used up in call order, two per voter: the answer, then the vote word. "Nope"
    // therefore belongs to the second voter and has to come out as "no".
    world.engine.replies = {{"Yes! We go tonight. Then we rest."}, {"yes"}, {"I doubt it."}, {"Nope"}};
    ASSERT_EQ(vote(voters(2), QStringLiteral("  Explore the jelly biome?  ")), std::nullopt);

    const std::string sys = "system 'Be brief." + kRule + "'";
    // The trailing numbers are the token limit and the profile: 8 and 2 for the vote word, against
    // 128 and 1 for an answer. The question arrives without its outer spaces.
    const std::string votePrompt =
        "generate '\"Explore the jelly biome?\" \u2014 reply with ONE word only: yes, no, or maybe.' 8 2";
    const std::vector<std::string> expected = {
        "project ''", "thread ''", "clear history", "load org/model 1",
        // first voter: the answer, then the vote word on a cleared history
        "clear history", sys, "generate 'Explore the jelly biome?' 128 1", "clear history", sys, votePrompt,
        // second voter
        "clear history", sys, "generate 'Explore the jelly biome?' 128 1", "clear history", sys, votePrompt,
        // the engine's chat is left empty
        "clear history", "system ''"};
    EXPECT_EQ(world.engine.calls, expected);

    ASSERT_EQ(votes.size(), 2u);
    // The first answer has three sentences and is kept up to the second: "Then we rest." is
    // dropped.
    EXPECT_EQ(votes[0], (SwarmVoteEntry{"Cat", QStringLiteral("assets/emoji/cat.png"), "Yes! We go tonight.", "yes"}));
    EXPECT_EQ(votes[1], (SwarmVoteEntry{"Owl", QStringLiteral("assets/emoji/owl.png"), "I doubt it.", "no"}));
    EXPECT_EQ(world.bubbles, 2);

    const std::vector<SwarmLiveVoteEntry> states = lastStates(2);
    for (const SwarmLiveVoteEntry& entry : states) {
        EXPECT_TRUE(entry.done);
        EXPECT_FALSE(entry.pending);
        EXPECT_EQ(entry.displayText, entry.fullResponse);
    }
    // The stream reaches the entry word by word, sanitized, while the voter is pending.
    std::vector<QString> streamed;
    // Pending reports with text are the ones made while the answer streams. They grow from "Yes!"
    // to the two-sentence cut, so the third sentence never shows, not even for a moment.
    for (const auto& [index, entry] : updates) {
        if (index == 0 && entry.pending && !entry.displayText.isEmpty()) {
            streamed.push_back(entry.displayText);
        }
    }
    EXPECT_EQ(streamed.front(), QStringLiteral("Yes!"));
    EXPECT_EQ(streamed.back(), QStringLiteral("Yes! We go tonight."));
}

TEST_F(SwarmVoteRunnerTest, WaitsOnTheTaskAt80MsAndOnTheStreamAt60Ms) {
    world.engine.replies = {{"Fine by me."}, {"yes"}};
    ASSERT_EQ(vote(voters(1), QStringLiteral("Go?")), std::nullopt);
    // load: 2 reads; answer: 3 words then idle; vote word: 1 word then idle
    EXPECT_EQ(world.timers.delays, (std::vector<int>{80, 80, 60, 60, 60, 60, 80, 80}));
}

TEST_F(SwarmVoteRunnerTest, ShapesEachAnswerAndVoteWord) {
    struct Case {
        const char* what;
        FakeSwarmReply answer;
        FakeSwarmReply voteReply;
        bool bubbleSfx;
        QString fullResponse;
        QString voteWord;
    };
    // The short initializers fill FakeSwarmReply in field order, so {"Nope", false, true} is a
    // reply that ends, with a blank stream. An answer without words goes idle at the first read
    // and becomes "[No response]", yet the vote word is still asked and the bubble still sounds.
    // "Sounds great" matches no vote word and gives an empty one.
    const std::vector<Case> cases = {
        {"empty answer", {""}, {"yes"}, true, "[No response]", "yes"},
        {"answer that sanitizes to nothing", {"   "}, {"no"}, true, "[No response]", "no"},
        {"unknown vote word", {"Count me in."}, {"Sounds great"}, true, "Count me in.", ""},
        {"repetition cut", {"Sure thing lalalalala"}, {"maybe"}, true, "Sure thing", "maybe"},
        {"blank stream reads the history",
         {"From history.", false, true},
         {"Nope", false, true},
         true,
         "From history.",
         "no"},
        {"sound off", {"Okay then."}, {"yes"}, false, "Okay then.", "yes"},
    };
    for (const Case& c : cases) {
        // The services captured the address of the member, so assigning a new value in place
        // resets everything they reach. The updates are cleared as well, because lastStates()
        // would otherwise mix in the previous case.
        world = FakeSwarmWorld();
        updates.clear();
        world.bubbleSfx = c.bubbleSfx;
        world.engine.replies = {c.answer, c.voteReply};
        ASSERT_EQ(vote(voters(1), QStringLiteral("Go?")), std::nullopt) << c.what;
        ASSERT_EQ(votes.size(), 1u) << c.what;
        EXPECT_EQ(votes[0].fullResponse, c.fullResponse) << c.what;
        EXPECT_EQ(votes[0].voteWord, c.voteWord) << c.what;
        EXPECT_EQ(lastStates(1)[0].displayText, c.fullResponse) << c.what;
        EXPECT_EQ(world.bubbles, c.bubbleSfx ? 1 : 0) << c.what;
    }
}

TEST_F(SwarmVoteRunnerTest, LoadFailures) {
    struct Case {
        const char* what;
        int status;
        int reads;
        bool loaded;
        std::string lastError;
        std::string taskError;
        QString message;
    };
    // With status -1 no job starts, so the reads and the loaded flag of those rows have no effect.
    // The last row ends with the model loaded and still fails, because the task's own error counts
    // too.
    const std::vector<Case> cases = {
        {"refused at once", -1, 2, true, "bad repo id", "", "bad repo id"},
        {"refused without an engine error", -1, 2, true, "", "", "The engine refused to load the model"},
        {"not loaded, engine error", 0, 2, false, "out of memory", "", "out of memory"},
        {"not loaded, no engine error", 0, 2, false, "", "", "Model failed to load"},
        {"task error at idle", 0, 2, true, "", "Simulated chat_load failure", "Simulated chat_load failure"},
    };
    for (const Case& c : cases) {
        world = FakeSwarmWorld();
        world.engine.loadStatus = c.status;
        world.engine.loadReads = c.reads;
        world.engine.loadSucceeds = c.loaded;
        world.engine.lastErrorText = c.lastError;
        world.engine.loadTaskError = c.taskError;
        EXPECT_EQ(vote(voters(1), QStringLiteral("Go?")), c.message) << c.what;
        // rfind with position 0 matches just at the start, so this checks that the last logged
        // call is the load itself.
        EXPECT_EQ(world.engine.calls.back().rfind("load ", 0), 0u) << c.what << ": no voter was asked";
    }
}

TEST_F(SwarmVoteRunnerTest, ALoadThatNeverEndsTimesOutAfter600Reads) {
    // The task stays "chat_load" at every read. The runner gives up after 600 reads of 80 ms,
    // which is 48 seconds on the fake clock and no real waiting.
    world.engine.loadReads = -1;
    EXPECT_EQ(vote(voters(1), QStringLiteral("Go?")), QStringLiteral("Engine timed out"));
    EXPECT_EQ(world.engine.taskReads, 600);
    EXPECT_EQ(world.timers.delays, std::vector<int>(600, 80));
}

TEST_F(SwarmVoteRunnerTest, AnAnswerThatNeverEndsTimesOutAfterTheChatReplyLimit) {
    // From the fourth read on, the stream holds all four words and stops growing, while the task
    // stays "chat_generate".
    world.engine.replies = {{"and on and on", true}};
    const std::int64_t start = world.timers.nowMs;
    EXPECT_EQ(vote(voters(1), QStringLiteral("Go?")), QStringLiteral("Chat generation timed out"));
    // The load takes two reads of 80 ms, so the answer's time starts 160 ms after the vote's. The
    // limit is noticed at a 60 ms step, which allows an overshoot of less than one step.
    const std::int64_t streamStart = start + 2 * 80;
    EXPECT_GE(world.timers.nowMs - streamStart, 300'000);
    EXPECT_LT(world.timers.nowMs - streamStart, 300'000 + 60);
    EXPECT_TRUE(lastStates(1)[0].pending);
}

TEST_F(SwarmVoteRunnerTest, AFailureMidVoteStopsWithTheDoneEntriesKept) {
    // The third reply has status -1 and meets the second voter's answer call, since the first
    // voter used up two replies.
    world.engine.replies = {{"Count me in."}, {"yes"}, {"", false, false, "", -1, "generate refused"}};
    EXPECT_EQ(vote(voters(3), QStringLiteral("Go?")), QStringLiteral("generate refused"));

    const std::vector<SwarmLiveVoteEntry> states = lastStates(3);
    EXPECT_TRUE(states[0].done);
    EXPECT_EQ(states[0].fullResponse, QStringLiteral("Count me in."));
    EXPECT_TRUE(states[1].pending);
    EXPECT_FALSE(states[1].done);
    EXPECT_EQ(states[2].name, QString()) << "the third voter was never asked";
    EXPECT_NE(world.engine.calls.back(), "system ''") << "no closing clear after a failure";
}

// A refused call without an engine error still says what failed.
TEST_F(SwarmVoteRunnerTest, ARefusedGenerateWithoutAnEngineErrorNamesTheCall) {
    // The empty last field leaves the engine's last error blank, so the runner has to supply its
    // own text. That text differs between the answer and the vote word.
    const FakeSwarmReply refused{"", false, false, "", -1, ""};
    world.engine.replies = {refused};
    EXPECT_EQ(vote(voters(1), QStringLiteral("Go?")), QStringLiteral("The engine refused to generate an answer"));
    world = FakeSwarmWorld();
    world.engine.replies = {{"Count me in."}, refused};
    EXPECT_EQ(vote(voters(1), QStringLiteral("Go?")), QStringLiteral("The engine refused to generate a vote word"));
}

TEST_F(SwarmVoteRunnerTest, ATaskErrorAfterTheAnswerFailsTheVote) {
    // The whole text arrives before the job ends with an error; the error still wins over the
    // text.
    world.engine.replies = {{"Half an answer", false, false, "decode failed"}};
    EXPECT_EQ(vote(voters(1), QStringLiteral("Go?")), QStringLiteral("decode failed"));
}

TEST_F(SwarmVoteRunnerTest, AnUnreadableTaskReplyFailsTheVote) {
    // The fake throws a std::runtime_error at the load's first read. vote() catches SwarmVoteError
    // alone, so the runner has to turn one into the other and keep the message.
    world.engine.throwOnTask = true;
    EXPECT_EQ(vote(voters(1), QStringLiteral("Go?")), QStringLiteral("task reply unreadable"));
}

TEST_F(SwarmVoteRunnerTest, AStoppedRunnerMakesNoFurtherCall) {
    world.engine.replies = {{"Count me in."}, {"yes"}};
    SwarmVoteRunner runner(world.engine, world.services());
    QFuture<void> loaded = runner.ensureModelLoaded(QStringLiteral("org/model"), AIInferenceBackend::gpu);
    runner.stop();
    const std::size_t calls = world.engine.calls.size();
    const int reads = world.engine.taskReads;
    // A condition that never holds makes drive() go on until the timer queue is empty, so a step
    // queued before the stop gets its chance to call the engine.
    world.drive([] { return false; });
    EXPECT_EQ(world.engine.calls.size(), calls);
    EXPECT_EQ(world.engine.taskReads, reads);
    EXPECT_TRUE(loaded.isCanceled());
}

}  // namespace
