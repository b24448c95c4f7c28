/*
 * Exercises the past-votes panel on top of a live SwarmStore, after a widget-free check of the
 * tally bar's percentage labels. The fixture owns the store and a counter of close callbacks. A
 * test seeds the store, opens the panel, lets it load with settle(), then compares widgets, model
 * roles and the store's selected group. Some tests also change the store while the panel is open,
 * to prove that it follows along without being reopened.
 */
#include "swarm/ui/swarm_history_panel.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "support/chat_ui_window.h"
#include "support/temp_save_folder.h"
#include "support/widget_shot.h"
#include "swarm/swarm_store.h"
#include "swarm/ui/swarm_group_chip_row.h"
#include "swarm/ui/swarm_history_model.h"
#include "swarm/ui/swarm_tally_bar.h"

namespace {

TEST(SwarmVoteTallyBar, EachBucketShowsItsOwnRoundedShare) {
    struct Case {
        SwarmTallyCounts counts;
        std::array<const char*, 4> labels;
    };
    // Shares are rounded one by one, so they need not add up to 100: three equal votes give 33 +
    // 33 + 33 = 99, while 1 of 8 is 12.5, shown as 13, and 7 of 8 is 87.5, shown as 88, which
    // makes 101. With no votes the labels must read 0% instead of dividing by zero.
    const std::vector<Case> cases = {
        {{2, 1, 0, 0}, {"YES 67%", "NO 33%", "MAYBE 0%", "IDK 0%"}},
        {{0, 0, 0, 0}, {"YES 0%", "NO 0%", "MAYBE 0%", "IDK 0%"}},
        {{1, 1, 1, 0}, {"YES 33%", "NO 33%", "MAYBE 33%", "IDK 0%"}},
        {{1, 0, 0, 7}, {"YES 13%", "NO 0%", "MAYBE 0%", "IDK 88%"}},
        {{0, 0, 0, 3}, {"YES 0%", "NO 0%", "MAYBE 0%", "IDK 100%"}},
    };
    for (const Case& c : cases) {
        const auto labels = SwarmVoteTallyBar::labels(c.counts);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i], QString::fromLatin1(c.labels[i])) << c.labels[0] << " bucket " << i;
        }
    }
}

class SwarmHistoryPanelTest : public ChatUiTest {
protected:
    // Returns before loading has finished, which lets a test look at the booting state first. Call
    // settle() before reading loaded content.
    MultiverseSwarmHistoryPanel* open() {
        auto* panel = new MultiverseSwarmHistoryPanel(
            store, [this] { ++closes; }, home);
        panel->resize(1280, 800);
        panel->show();
        return panel;
    }
    // Makes one vote per word, with the same voter name and answer, so only the words and their
    // number affect the tallies. The fixed time lets a test compare the formatted date exactly.
    static SwarmResult result(const char* id, const char* question, std::vector<const char*> words) {
        SwarmResult r;
        r.id = QString::fromLatin1(id);
        r.question = QString::fromLatin1(question);
        r.at.local = QDateTime(QDate(2026, 3, 7), QTime(9, 5));
        for (const char* word : words) {
            r.votes.push_back({QStringLiteral("Cat"), QStringLiteral("assets/emoji/cat.png"),
                               QStringLiteral("A long answer that goes on for a while, and then some more."),
                               QString::fromLatin1(word)});
        }
        return r;
    }

    TempSaveFolder folder;
    SwarmStore store{[] { return QDateTime(QDate(2026, 3, 1), QTime(8, 0)); }};
    int closes = 0;
};

TEST_F(SwarmHistoryPanelTest, AnEmptyStoreGetsAFirstListThatHasNoVotesYet) {
    MultiverseSwarmHistoryPanel* panel = open();
    auto* empty = panel->findChild<QLabel*>("swarmHistoryEmpty");
    EXPECT_FALSE(empty->isVisible());  // booting: the spinner only
    settle();
    // The test created no group itself, so opening the panel on an empty store has to end with one
    // group that is also selected.
    ASSERT_EQ(store.groups().size(), 1u);
    EXPECT_EQ(store.groups()[0].name, QStringLiteral("Swarm 01"));
    EXPECT_EQ(store.selectedGroupId(), store.groups()[0].id);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(),
              QStringLiteral("No votes yet for Swarm 01.\nUse New question on the dock to ask your swarm."));
    EXPECT_FALSE(panel->findChild<QListView*>("swarmHistoryCards")->isVisible());
    saveWidgetShot(*panel, "swarm_history_empty_1280");

    QTest::mouseClick(panel->findChild<QPushButton*>("overlayBack"), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}

TEST_F(SwarmHistoryPanelTest, ResultsShowNewestFirstAndACardOpensOnATap) {
    const QString crew = store.createGroup(QStringLiteral("My crew")).id;
    store.addResult(crew, result("sr_1", "Older?", {"no"}));
    // Both results carry the same time, so the time cannot decide their order: the one added last
    // must come out at row 0. Its words yes, yes, no give Y2, N1, M0 and 3 voters.
    store.addResult(crew, result("sr_2", "Jelly biome tonight?", {"yes", "yes", "no"}));
    MultiverseSwarmHistoryPanel* panel = open();
    settle();

    SwarmHistoryModel* model = panel->resultsModel();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0).data().toString(), QStringLiteral("Jelly biome tonight?"));
    EXPECT_EQ(model->index(0).data(SwarmHistoryModel::SummaryRole).toString(),
              QString::fromUtf8("Y2 · N1 · M0 · 3 voters"));
    EXPECT_EQ(model->index(0).data(SwarmHistoryModel::WhenRole).toString(), QString::fromUtf8("3/7/2026 · 09:05"));
    EXPECT_FALSE(model->index(0).data(SwarmHistoryModel::ExpandedRole).toBool());

    auto* cards = panel->findChild<QListView*>("swarmHistoryCards");
    ASSERT_TRUE(cards->isVisible());
    // Measured before the click, because the open card is judged by how much it grows from here.
    const int closedHeight = cards->visualRect(model->index(0)).height();
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->visualRect(model->index(0)).center());
    EXPECT_TRUE(model->index(0).data(SwarmHistoryModel::ExpandedRole).toBool());
    EXPECT_FALSE(model->index(1).data(SwarmHistoryModel::ExpandedRole).toBool());
    // The role flips during the click, but the row height is polled since layout may follow later.
    // The growth must exceed the tally bar's own height, so a card that gained just the bar would
    // not pass.
    EXPECT_TRUE(waitFor(
        [&] { return cards->visualRect(model->index(0)).height() > closedHeight + SwarmVoteTallyBar::kHeight; }));
    saveWidgetShot(*panel, "swarm_history_open_1280");
    panel->resize(440, 800);
    settle();
    saveWidgetShot(*panel, "swarm_history_open_440");

    // A new vote keeps the open card open.
    store.addResult(crew, result("sr_3", "Newest?", {"maybe"}));
    // There is no settle() after addResult, so the model has to take in the new result within that
    // call. The open card moves from row 0 to row 1, which shows that the open state belongs to
    // the result and not to the row number.
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0).data().toString(), QStringLiteral("Newest?"));
    EXPECT_TRUE(model->index(1).data(SwarmHistoryModel::ExpandedRole).toBool());

    model->toggle(1);
    EXPECT_FALSE(model->index(1).data(SwarmHistoryModel::ExpandedRole).toBool());
}

TEST_F(SwarmHistoryPanelTest, ListChipsShowFromTwoListsOnAndSwitchTheShownVotes) {
    const QString crew = store.createGroup(QStringLiteral("My crew")).id;
    store.addResult(crew, result("sr_1", "Crew question?", {"yes"}));
    MultiverseSwarmHistoryPanel* panel = open();
    settle();
    // Looks the row up again on each use, since a change of lists can replace the widget and leave
    // a stored pointer dangling.
    const auto chipRow = [&] { return panel->findChild<GroupChipRow*>(); };
    ASSERT_NE(chipRow(), nullptr);
    EXPECT_TRUE(chipRow()->chips().empty()) << "one list, no chips";

    const QString night = store.createGroup(QStringLiteral("Night shift")).id;
    settle();
    ASSERT_EQ(chipRow()->chips().size(), 2u);
    EXPECT_EQ(chipRow()->createButton(), nullptr) << "no New list here";

    // Chips stand in the order the lists were created: 0 is the crew with one result, 1 is the
    // night list with none. The differing row counts prove that the click changed the shown votes
    // as well as the selection.
    QTest::mouseClick(chipRow()->chips()[0], Qt::LeftButton);
    settle();
    EXPECT_EQ(store.selectedGroupId(), crew);
    EXPECT_EQ(panel->resultsModel()->rowCount(), 1);

    QTest::mouseClick(chipRow()->chips()[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(store.selectedGroupId(), night);
    EXPECT_EQ(panel->resultsModel()->rowCount(), 0);
    auto* empty = panel->findChild<QLabel*>("swarmHistoryEmpty");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(empty->text().startsWith("No votes yet for Night shift."));
    EXPECT_EQ(panel->findChildren<GroupChipRow*>().size(), 1u) << "the old row went";
}

}  // namespace
