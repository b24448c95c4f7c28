/*
 * Checks a whole vote, from start to stored result, against a fake engine and fake timers.
 * startVote either refuses or opens a session; the engine then answers from scripted replies, two
 * for each voter, first the answer and then the vote word. The session ends as saved, notSaved,
 * failed or cancelled, and a saved one puts its result in front of the earlier ones in the store's
 * list. A vote advances while world.drive runs, until the given condition holds.
 */
#include "swarm/swarm_vote_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "persona/emoji_catalog.h"
#include "support/temp_save_folder.h"
#include "swarm/swarm_store.h"
#include "swarm_vote_fixture.h"

namespace {

class SwarmVoteControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        EmojiCatalog::resetForTesting();
        group = store.createGroup(QStringLiteral("My crew")).id;
        // Created last, so this is the selected list while the first test votes on group: the
        // result follows the id passed to startVote, not the selection.
        other = store.createGroup(QStringLiteral("Night shift")).id;
        // Four replies serve two voters: Cat answers Count me in. and votes yes, Owl answers Not
        // today. and votes no.
        world.engine.replies = {{"Count me in."}, {"yes"}, {"Not today."}, {"no"}};
    }

    std::vector<SwarmMember> crew() const {
        return {swarmPersonaVoter(1, "Cat", "cat.png", "Be brief."), swarmPersonaVoter(2, "Owl", "", "Be wise.")};
    }
    SwarmVoteStart start(const QString& list, const QString& question = QStringLiteral(" Jelly biome tonight? ")) {
        return controller.startVote(AIInferenceBackend::cpuSimd, list, crew(), question, QStringLiteral("org/model"));
    }
    bool runToEnd() {
        // The session is checked for null first, as a refused first start leaves none.
        return world.drive([this] { return controller.session() && controller.session()->finished(); });
    }
    int loads() const {
        int count = 0;
        for (const std::string& call : world.engine.calls) {
            // rfind with position 0 tests the prefix alone, so other calls that contain the word
            // are not counted.
            count += call.rfind("load ", 0) == 0 ? 1 : 0;
        }
        return count;
    }
    // Returns a reference into the store's own lists; take it again after a vote has been saved.
    const SwarmGroup& groupOf(const QString& id) const {
        for (const SwarmGroup& g : store.groups()) {
            if (g.id == id) {
                return g;
            }
        }
        throw std::logic_error("no such list");
    }

    TempSaveFolder folder;
    FakeSwarmWorld world;
    SwarmStore store{[] { return QDateTime(QDate(2026, 3, 1), QTime(8, 0)); }};
    // Declared after world and store, which it works on, so it is built after them and destroyed
    // before them.
    SwarmVoteController controller{world.services(), store};
    QString group;
    QString other;
};

TEST_F(SwarmVoteControllerTest, AFinishedVoteIsSavedFirstInTheListsResults) {
    QSignalSpy changes(&controller, &SwarmVoteController::changed);
    ASSERT_EQ(start(group), SwarmVoteStart::started);
    const SwarmActiveVoteSession* session = controller.session();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->running());
    EXPECT_EQ(session->question, QStringLiteral("Jelly biome tonight?"));
    EXPECT_EQ(session->backend, AIInferenceBackend::cpuSimd);
    ASSERT_EQ(session->entries.size(), 2u);
    EXPECT_TRUE(session->entries[0].pending);
    EXPECT_EQ(world.engine.calls.front(), "prepare /models");

    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(session->outcome, SwarmVoteOutcome::saved);
    EXPECT_FALSE(session->error.has_value());
    EXPECT_EQ(session->entries[1].voteWord, QStringLiteral("no"));
    // Each changed signal goes with one rise of the revision.
    EXPECT_EQ(controller.revision(), static_cast<quint64>(changes.size()));
    EXPECT_GT(changes.size(), 4);

    const std::vector<SwarmResult>& results = groupOf(group).results;
    ASSERT_EQ(results.size(), 1u);
    // The id takes the time of the fake timers, while the date comes from world.now and not from
    // the store's own clock.
    EXPECT_EQ(results[0].id, QStringLiteral("sr_%1").arg(world.timers.nowMs));
    EXPECT_EQ(results[0].question, QStringLiteral("Jelly biome tonight?"));
    EXPECT_EQ(results[0].at.local, world.now);
    EXPECT_EQ(results[0].votes,
              (std::vector<SwarmVoteEntry>{{"Cat", QStringLiteral("assets/emoji/cat.png"), "Count me in.", "yes"},
                                           {"Owl", std::nullopt, "Not today.", "no"}}));
    EXPECT_TRUE(groupOf(other).results.empty());
    EXPECT_TRUE(TempSaveFolder::readText(folder.path("swarm_store.json")).contains("\"sr_"));

    // A second vote goes first.
    world.engine.replies = {{"Again."}, {"maybe"}, {"Again."}, {"maybe"}};
    ASSERT_EQ(start(group, QStringLiteral("Once more?")), SwarmVoteStart::started);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(groupOf(group).results.front().question, QStringLiteral("Once more?"));
}

TEST_F(SwarmVoteControllerTest, NoSecondVoteStartsWhileOneRuns) {
    ASSERT_EQ(start(group), SwarmVoteStart::started);
    const quint64 revision = controller.revision();
    for (const QString& list : {group, other}) {
        EXPECT_EQ(start(list), SwarmVoteStart::voteRunning);
    }
    // Each refusal raises the revision by one, even though the running session stays as it is.
    EXPECT_EQ(controller.revision(), revision + 2);
    EXPECT_EQ(controller.session()->groupId, group);
    EXPECT_EQ(loads(), 1);
    // A running session cannot be cleared; once finished it gives way to a new start without a
    // clear.
    EXPECT_FALSE(controller.clearSession());

    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(start(other), SwarmVoteStart::started);
}

TEST_F(SwarmVoteControllerTest, ABusyTaskSlotRefusesTheStart) {
    world.engine.idleTask.phase = "download";
    EXPECT_EQ(start(group), SwarmVoteStart::engineBusy);
    EXPECT_EQ(controller.session(), nullptr);
    EXPECT_EQ(loads(), 0);

    world.engine.idleTask.phase = "idle";
    // A task state that cannot be read counts as busy, the same as a download in progress.
    world.engine.throwOnTask = true;
    EXPECT_EQ(start(group), SwarmVoteStart::engineBusy);
    EXPECT_EQ(controller.session(), nullptr);
}

TEST_F(SwarmVoteControllerTest, RefusalsHaveTheirNotices) {
    EXPECT_EQ(swarmVoteStartNotice(SwarmVoteStart::started), QString());
    EXPECT_EQ(swarmVoteStartNotice(SwarmVoteStart::voteRunning), QStringLiteral("Wait for the swarm to finish voting"));
    EXPECT_EQ(swarmVoteStartNotice(SwarmVoteStart::engineBusy),
              QStringLiteral("The AI engine is busy with another task"));
}

TEST_F(SwarmVoteControllerTest, AFailedVoteSaysSoAndSavesNothing) {
    struct Case {
        const char* what;
        std::function<void(FakeSwarmEngine&)> script;
        QString error;
        // Whether the first voter is done when the vote fails; it stays done in the session
        // although nothing is saved.
        bool firstDone;
    };
    const std::vector<Case> cases = {
        {"model fails to load", [](FakeSwarmEngine& e) { e.loadSucceeds = false; }, "Exception: Model failed to load",
         false},
        {"load refused", [](FakeSwarmEngine& e) { e.loadStatus = -1, e.lastErrorText = "bad repo id"; },
         "Exception: bad repo id", false},
        {"second voter fails",
         [](FakeSwarmEngine& e) {
             // The first two replies complete the first voter, so the refusal in the third hits
             // the second voter's answer. That voter stays pending, and the engine's text follows
             // the Exception: prefix in the error.
             e.replies = {{"Count me in."}, {"yes"}, {"", false, false, "", -1, "generate refused"}};
         },
         "Exception: generate refused", true},
    };
    for (const Case& c : cases) {
        FakeSwarmWorld fresh;
        // The cases share the fixture's store; its results stay empty throughout because a failed
        // vote adds none.
        SwarmVoteController failing(fresh.services(), store);
        c.script(fresh.engine);
        ASSERT_EQ(failing.startVote(AIInferenceBackend::gpu, group, crew(), "Go?", "org/model"),
                  SwarmVoteStart::started);
        ASSERT_TRUE(fresh.drive([&] { return failing.session()->finished(); })) << c.what;
        const SwarmActiveVoteSession& session = *failing.session();
        EXPECT_EQ(session.outcome, SwarmVoteOutcome::failed) << c.what;
        EXPECT_FALSE(session.saved()) << c.what;
        EXPECT_EQ(session.error, c.error) << c.what;
        EXPECT_EQ(session.entries[0].done, c.firstDone) << c.what;
        EXPECT_TRUE(session.entries[1].pending) << c.what;
        EXPECT_TRUE(groupOf(group).results.empty()) << c.what;
    }
}

TEST_F(SwarmVoteControllerTest, CancelEndsTheVoteAtOnceAndTheEngineIsLeftAlone) {
    world.engine.replies = {{"and on and on", true}};
    ASSERT_EQ(start(group), SwarmVoteStart::started);
    // Waits until the engine's task has been read a few times, so the cancel falls in the middle
    // of the first answer.
    ASSERT_TRUE(world.drive([this] { return world.engine.taskReads > 5; }));

    controller.cancel();
    const SwarmActiveVoteSession& session = *controller.session();
    EXPECT_EQ(session.outcome, SwarmVoteOutcome::cancelled);
    EXPECT_FALSE(session.running());
    EXPECT_EQ(session.error, QStringLiteral("Vote cancelled"));
    EXPECT_TRUE(session.entries[0].pending);

    // Counts taken right after the cancel. The drive below has a condition that never holds, and
    // equal counts afterwards prove that nothing still polls or calls the engine.
    const std::size_t calls = world.engine.calls.size();
    const int reads = world.engine.taskReads;
    world.drive([] { return false; });
    EXPECT_EQ(world.engine.calls.size(), calls);
    EXPECT_EQ(world.engine.taskReads, reads);
    EXPECT_TRUE(groupOf(group).results.empty());

    EXPECT_TRUE(controller.clearSession());
    EXPECT_EQ(controller.session(), nullptr);
}

TEST_F(SwarmVoteControllerTest, ACancelFromAChangeNoticeStopsTheRunAtOnce) {
    struct Moment {
        const char* what;
        std::function<bool(const SwarmActiveVoteSession&)> when;
    };
    // The last moment falls after both votes are in but before the result is stored, so a cancel
    // there still saves nothing.
    const std::vector<Moment> moments = {
        {"while the first answer streams",
         [](const SwarmActiveVoteSession& s) { return !s.entries[0].displayText.isEmpty(); }},
        {"when the first voter is done", [](const SwarmActiveVoteSession& s) { return s.entries[0].done; }},
        {"when the last voter is done", [](const SwarmActiveVoteSession& s) { return s.entries[1].done; }},
    };
    for (const Moment& moment : moments) {
        FakeSwarmWorld fresh;
        fresh.engine.replies = {{"Count me in."}, {"yes"}, {"Not today."}, {"no"}};
        SwarmVoteController cancelling(fresh.services(), store);
        std::size_t callsAtCancel = 0;
        // Runs inside the emission, so cancel is called while the controller is in the middle of a
        // step. The run must notice this on return from the signal and not go on to the next
        // engine call.
        QObject::connect(&cancelling, &SwarmVoteController::changed, [&] {
            const SwarmActiveVoteSession* session = cancelling.session();
            // The running test keeps a later notice from cancelling again and from moving
            // callsAtCancel.
            if (session && session->running() && moment.when(*session)) {
                cancelling.cancel();
                callsAtCancel = fresh.engine.calls.size();
            }
        });
        ASSERT_EQ(cancelling.startVote(AIInferenceBackend::gpu, group, crew(), "Go?", "org/model"),
                  SwarmVoteStart::started);
        fresh.drive([] { return false; });
        EXPECT_EQ(cancelling.session()->outcome, SwarmVoteOutcome::cancelled) << moment.what;
        EXPECT_EQ(fresh.engine.calls.size(), callsAtCancel) << moment.what;
        EXPECT_TRUE(groupOf(group).results.empty()) << moment.what;
    }
}

TEST_F(SwarmVoteControllerTest, AResultForAListThatIsGoneIsNotKept) {
    // startVote accepts an id that matches no list; the loss shows at the end, as notSaved without
    // an error text.
    ASSERT_EQ(start(QStringLiteral("sw_gone")), SwarmVoteStart::started);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(controller.session()->outcome, SwarmVoteOutcome::notSaved);
    EXPECT_FALSE(controller.session()->error.has_value());
    for (const SwarmGroup& g : store.groups()) {
        EXPECT_TRUE(g.results.empty());
    }
}

}  // namespace
