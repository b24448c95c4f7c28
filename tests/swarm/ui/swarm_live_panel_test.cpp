/*
 * Runs the live vote panel against a real vote controller whose engine is a fake that plays
 * scripted replies. The panel exists before the vote starts, so what it shows must come from
 * following the controller's session. Tests start a vote, drive the fake world until the session
 * reaches a wanted state, and read the panel at that point. A finished, failed or cancelled
 * session stays in the controller until the panel is closed, which is why results can still be
 * read after the vote has ended.
 */
#include "swarm/ui/swarm_live_panel.h"

#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "persona/emoji_catalog.h"
#include "support/chat_ui_window.h"
#include "support/temp_save_folder.h"
#include "support/widget_shot.h"
#include "swarm/swarm_store.h"
#include "swarm/swarm_vote_controller.h"
#include "swarm/swarm_vote_fixture.h"
#include "swarm/ui/swarm_live_card_delegate.h"
#include "swarm/ui/swarm_live_entries_model.h"
#include "swarm/ui/swarm_tally_bar.h"

namespace {

class SwarmLivePanelTest : public ChatUiTest {
protected:
    // A voter uses up two replies in turn, first the spoken answer and then the vote word. Cat
    // therefore says "Count me in." and votes yes, while Owl's empty vote word ends up as IDK. A
    // test that needs other replies must replace them before it calls start().
    void SetUp() override {
        EmojiCatalog::resetForTesting();
        group = store.createGroup(QStringLiteral("My crew")).id;
        world.engine.replies = {{"Count me in."}, {"yes"}, {"Not today, I am tired."}, {""}};
        panel = new MultiverseSwarmLivePanel(
            controller, [this] { ++closes; }, home);
        panel->resize(1280, 800);
        panel->show();
    }

    // The question has spaces around it on purpose: the panel is expected to show it trimmed and
    // in quotes. Owl has no picture, so a voter without one is covered too.
    SwarmVoteStart start() {
        return controller.startVote(
            AIInferenceBackend::cpuSimd, group,
            {swarmPersonaVoter(1, "Cat", "cat.png", "Be brief."), swarmPersonaVoter(2, "Owl", "", "Be wise.")},
            QStringLiteral(" Jelly biome tonight? "), QStringLiteral("org/model"));
    }
    // The session is null before a vote and after closing, so the condition counts as unmet then
    // and is never called on a null session.
    bool driveUntil(const std::function<bool(const SwarmActiveVoteSession&)>& done) {
        return world.drive([&] { return controller.session() && done(*controller.session()); });
    }

    template <typename T>
    T* part(const char* name) const {
        return panel->findChild<T*>(QLatin1String(name));
    }
    // Visibility is asked relative to the panel, so the result does not depend on whether the
    // panel's own parents are on screen. A widget that is not found counts as not shown.
    bool shows(const char* name) const {
        QWidget* widget = part<QWidget>(name);
        return widget != nullptr && widget->isVisibleTo(panel);
    }
    bool tallyShown() const { return panel->findChild<SwarmVoteTallyBar*>()->isVisibleTo(panel); }
    // The label must exist, as the pointer is used unchecked.
    QString text(const char* name) const { return part<QLabel>(name)->text(); }
    QString title() const { return text("overlayTitle"); }
    QString subtitle() const { return text("overlaySubtitle"); }
    QModelIndex card(int row) const { return panel->entriesModel()->index(row); }
    void click(const char* name) { QTest::mouseClick(part<QPushButton>(name), Qt::LeftButton); }

    TempSaveFolder folder;
    FakeSwarmWorld world;
    SwarmStore store{[] { return QDateTime(QDate(2026, 3, 1), QTime(8, 0)); }};
    // Built from world and store, so it must stay declared after both; members are also destroyed
    // in reverse order, which ends the controller before the things it uses.
    SwarmVoteController controller{world.services(), store};
    QString group;
    MultiverseSwarmLivePanel* panel = nullptr;
    int closes = 0;
};

TEST_F(SwarmLivePanelTest, WithoutAVoteItShowsNothingAndItsBackActionClosesAtOnce) {
    EXPECT_EQ(title(), QStringLiteral("Swarm vote"));
    EXPECT_EQ(subtitle(), QStringLiteral("No active vote"));
    EXPECT_TRUE(shows("swarmLiveNothing"));
    EXPECT_FALSE(shows("swarmLiveCards"));
    click("overlayBack");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(notice(), QString());
}

TEST_F(SwarmLivePanelTest, FollowsAVoteThroughItsVotersToTheSavedResult) {
    ASSERT_EQ(start(), SwarmVoteStart::started);
    // Read straight after start() without driving the world, so the panel must switch to the
    // running state within the startVote call.
    EXPECT_EQ(title(), QStringLiteral("Swarm voting…"));
    EXPECT_EQ(subtitle(), QStringLiteral("0 of 2 answered"));
    EXPECT_EQ(text("swarmLiveQuestion"), QStringLiteral("\"Jelly biome tonight?\""));
    EXPECT_FALSE(shows("swarmLiveNothing"));
    EXPECT_FALSE(shows("swarmLiveError"));
    EXPECT_FALSE(tallyShown());
    EXPECT_TRUE(shows("swarmLiveProgress"));
    EXPECT_EQ(part<QProgressBar>("swarmLiveProgress")->value(), 0);
    EXPECT_TRUE(shows("swarmLiveCancel"));
    EXPECT_FALSE(shows("swarmLiveDone"));
    ASSERT_EQ(panel->entriesModel()->rowCount(), 2);
    EXPECT_EQ(card(0).data().toString(), QStringLiteral("Cat"));
    EXPECT_EQ(SwarmLiveCardDelegate::shownText(card(0)), QStringLiteral("..."));

    // Stops as soon as Cat's answer has some text, before the vote word is in. The card then shows
    // that text but no badge yet.
    ASSERT_TRUE(driveUntil([](const SwarmActiveVoteSession& s) { return !s.entries[0].displayText.isEmpty(); }));
    EXPECT_NE(SwarmLiveCardDelegate::shownText(card(0)), QStringLiteral("..."));
    EXPECT_EQ(SwarmLiveCardDelegate::badgeText(card(0)), QString());

    ASSERT_TRUE(driveUntil([](const SwarmActiveVoteSession& s) { return s.entries[0].done; }));
    EXPECT_EQ(subtitle(), QStringLiteral("1 of 2 answered"));
    EXPECT_EQ(SwarmLiveCardDelegate::badgeText(card(0)), QStringLiteral("YES"));
    EXPECT_TRUE(tallyShown());
    // Owl is still pending and must not be counted as IDK, so the tally holds one yes and nothing
    // else.
    EXPECT_EQ(panel->findChild<SwarmVoteTallyBar*>()->counts(), (SwarmTallyCounts{1, 0, 0, 0}));
    // One of two voters done is 500, as the bar counts in thousandths.
    EXPECT_EQ(part<QProgressBar>("swarmLiveProgress")->value(), 500);
    saveWidgetShot(*panel, "swarm_live_running_1280");

    ASSERT_TRUE(driveUntil([](const SwarmActiveVoteSession& s) { return s.finished(); }));
    EXPECT_EQ(title(), QStringLiteral("Vote complete"));
    EXPECT_EQ(subtitle(), QStringLiteral("Saved to Past votes"));
    // The second voter gave no vote word: IDK, and no badge.
    EXPECT_EQ(panel->findChild<SwarmVoteTallyBar*>()->counts(), (SwarmTallyCounts{1, 0, 0, 1}));
    EXPECT_EQ(SwarmLiveCardDelegate::badgeText(card(1)), QString());
    EXPECT_FALSE(shows("swarmLiveProgress"));
    EXPECT_FALSE(shows("swarmLiveCancel"));
    EXPECT_TRUE(shows("swarmLiveDone"));
    panel->resize(440, 800);
    settle();
    saveWidgetShot(*panel, "swarm_live_saved_440");

    // Done closes the panel and also clears the session, which sends the title back to its idle
    // text.
    click("swarmLiveDone");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(controller.session(), nullptr);
    EXPECT_EQ(title(), QStringLiteral("Swarm vote"));
}

TEST_F(SwarmLivePanelTest, AFailedVoteSaysItFailedAndWasNotSaved) {
    struct Case {
        const char* what;
        std::function<void(FakeSwarmEngine&)> script;
        const char* error;
        bool tally;  // the first voter had voted
    };
    const std::vector<Case> cases = {
        {"the model fails to load", [](FakeSwarmEngine& e) { e.loadSucceeds = false; },
         "Exception: Model failed to load", false},
        {"the second voter fails",
         [](FakeSwarmEngine& e) {
             // The first two replies complete Cat's vote, so the refusal strikes Owl's answer. One
             // vote is in by then, hence the tally stays visible.
             e.replies = {{"Count me in."}, {"yes"}, {"", false, false, "", -1, "refused"}};
         },
         "Exception: refused", true},
    };
    for (const Case& c : cases) {
        // A new world and controller per case keep one scripted failure from leaking into the
        // next. The store and its group are shared with the fixture.
        FakeSwarmWorld fresh;
        c.script(fresh.engine);
        SwarmVoteController failing(fresh.services(), store);
        int closed = 0;
        // Declared after the controller and the counter it refers to, so it is destroyed before
        // them at the end of the pass.
        MultiverseSwarmLivePanel failed(
            failing, [&] { ++closed; }, home);
        failed.resize(1280, 800);
        failed.show();
        ASSERT_EQ(failing.startVote(AIInferenceBackend::gpu, group,
                                    {swarmPersonaVoter(1, "Cat", "cat.png", ""), swarmPersonaVoter(2, "Owl", "", "")},
                                    "Go?", "org/model"),
                  SwarmVoteStart::started);
        ASSERT_TRUE(fresh.drive([&] { return failing.session()->finished(); })) << c.what;

        const auto label = [&](const char* name) { return failed.findChild<QLabel*>(QLatin1String(name)); };
        EXPECT_EQ(label("overlayTitle")->text(), QStringLiteral("Vote failed")) << c.what;
        EXPECT_EQ(label("overlaySubtitle")->text(), QStringLiteral("Not saved")) << c.what;
        EXPECT_TRUE(label("swarmLiveError")->isVisibleTo(&failed)) << c.what;
        EXPECT_EQ(label("swarmLiveError")->text(), QString::fromLatin1(c.error)) << c.what;
        EXPECT_EQ(failed.findChild<SwarmVoteTallyBar*>()->isVisibleTo(&failed), c.tally) << c.what;
        // The voter that was asked keeps its "..." and its mark.
        const QModelIndex asked = failed.entriesModel()->index(c.tally ? 1 : 0);
        EXPECT_EQ(SwarmLiveCardDelegate::shownText(asked), QStringLiteral("...")) << c.what;
        // The failure does not resolve the waiting voter: its entry stays pending although the
        // session has finished.
        EXPECT_TRUE(failed.entriesModel()->anyPending()) << c.what;
        // Compared as std::string because == on two char pointers would compare addresses, not
        // text.
        if (std::string(c.what) == "the model fails to load") {
            saveWidgetShot(failed, "swarm_live_failed_1280");
        }

        QTest::mouseClick(failed.findChild<QPushButton*>("overlayBack"), Qt::LeftButton);
        EXPECT_EQ(closed, 1) << c.what;
        EXPECT_EQ(failing.session(), nullptr) << c.what;
    }
}

TEST_F(SwarmLivePanelTest, ClosingIsRefusedWhileTheVoteRunsAndCancelEndsIt) {
    world.engine.replies = {{"and on and on", true}};
    ASSERT_EQ(start(), SwarmVoteStart::started);
    ASSERT_TRUE(driveUntil([](const SwarmActiveVoteSession& s) { return !s.entries[0].displayText.isEmpty(); }));

    click("overlayBack");
    // While the vote runs, Back must leave both panel and session alone and answer with a plain
    // notice, not an error.
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(notice(), QStringLiteral("Wait for the swarm to finish voting"));
    EXPECT_FALSE(noticeIsError());
    ASSERT_NE(controller.session(), nullptr);
    EXPECT_TRUE(controller.session()->running());

    click("swarmLiveCancel");
    // Checked without driving the world, so cancelling takes effect within the click. The session
    // is kept, now with an outcome, for the panel to report.
    EXPECT_EQ(controller.session()->outcome, SwarmVoteOutcome::cancelled);
    EXPECT_EQ(title(), QStringLiteral("Vote cancelled"));
    EXPECT_EQ(subtitle(), QStringLiteral("Not saved"));
    EXPECT_EQ(text("swarmLiveError"), QStringLiteral("Vote cancelled"));
    EXPECT_TRUE(shows("swarmLiveDone"));
    EXPECT_FALSE(shows("swarmLiveCancel"));

    // The same button that was refused above now closes the panel, since the vote is no longer
    // running, and clears the session.
    click("overlayBack");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(controller.session(), nullptr);
}

}  // namespace
