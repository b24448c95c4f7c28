/*
 * Drives the home view as a user would, with clicks and keys on its card lists, and reads the
 * outcome from the signals it emits. The fixture shows the view with two threads and one library;
 * tests then press cards and bins, or hand over a changed state and watch what the list model
 * reports. Opening and deleting are only requests here: the rows stay until a new state arrives
 * through setState. One test works on ChatCardModel alone, to check that indexes held by a view
 * follow their cards through a new list.
 */
#include <algorithm>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "base/app_palette.h"
#include "chat/ai_chat_state.h"
#include "chat/ui/chat_home_view.h"
#include "engine/kessal_engine.h"
#include "lan/plex_host_state.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"
#include "widgets/chat_card_list.h"

namespace chat_home_view_test {

// The style decides the card's title: "roots" is shown as "Roots thread".
AIZarnikThreadSummary thread(const char* id, const char* style, int turns) {
    AIZarnikThreadSummary summary;
    summary.id = id;
    summary.threadStyle = style;
    summary.turnCount = turns;
    summary.preview = QStringLiteral("No messages yet");
    return summary;
}

// Builds a new state on each call, so a test can change one field and hand it over, and that field
// is the only difference from what the fixture set.
AIChatState listedState() {
    AIChatState state;
    state.loading = false;
    state.threads = {thread("thread_1", "echo", 3), thread("thread_2", "roots", 1)};
    AIProjectSummary library;
    library.id = "lib_1";
    library.name = "Notes";
    state.projects = {library};
    return state;
}

class ChatHomeViewTest : public ::testing::Test {
protected:
    ChatHomeViewTest() {
        view.resize(360, 640);
        view.show();
        view.setState(listedState());
    }
    // Switches to the tab as a side effect, then returns the list that is visible there, or null
    // if none is. A list taken from another tab is hidden after this call, so finish with it
    // first.
    QListView* list(int tab) {
        view.tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (QListView* candidate : view.findChildren<QListView*>()) {
            if (candidate->isVisibleTo(&view) && candidate->parentWidget()->isVisible()) {
                return candidate;
            }
        }
        return nullptr;
    }
    static void click(QListView* list, int row, bool onDelete) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // The bin's place comes from the delegate, so the click follows its layout. A card is
        // pressed 40 right and 20 down from its corner: with a corner at (0, 100) that is (40,
        // 120).
        const QPoint at =
            onDelete ? ChatCardDelegate::deleteButtonRect(rect).center() : rect.topLeft() + QPoint(40, 20);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Must be declared before the view, which is built from it. Members go in reverse order, so
    // the view is gone before this state is.
    PlexHostState hostState{KessalEngine::instance(), AIInferenceBackend::gpu, 0};
    ChatHomeView view{hostState};
};

TEST_F(ChatHomeViewTest, ATapOpensTheCardAndItsBinAsksToDeleteIt) {
    QSignalSpy opened(&view, &ChatHomeView::threadOpened);
    QSignalSpy deleted(&view, &ChatHomeView::threadDeleteRequested);
    QListView* threads = list(0);
    ASSERT_NE(threads, nullptr);
    ASSERT_EQ(threads->model()->rowCount(), 2);
    EXPECT_EQ(threads->model()->index(1, 0).data().toString(), "Roots thread");

    click(threads, 1, false);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<AIZarnikThreadSummary>().id, "thread_2");
    click(threads, 0, true);
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toString(), "thread_1");
    // The count stays at one: pressing a bin must not open its card as well.
    EXPECT_EQ(opened.count(), 1);

    QSignalSpy libraryOpened(&view, &ChatHomeView::libraryOpened);
    QSignalSpy libraryDeleted(&view, &ChatHomeView::libraryDeleteRequested);
    QListView* libraries = list(1);
    ASSERT_NE(libraries, nullptr);
    click(libraries, 0, false);
    click(libraries, 0, true);
    ASSERT_EQ(libraryOpened.count(), 1);
    EXPECT_EQ(libraryOpened.at(0).at(0).toString(), "lib_1");
    ASSERT_EQ(libraryDeleted.count(), 1);
}

TEST_F(ChatHomeViewTest, TheKeyboardReachesEachCardAndItsBinInReadingOrderAndPressesThem) {
    QSignalSpy opened(&view, &ChatHomeView::threadOpened);
    QSignalSpy deleted(&view, &ChatHomeView::threadDeleteRequested);
    auto* threads = qobject_cast<ChatCardList*>(list(0));
    ASSERT_NE(threads, nullptr);
    // Qt reports a focus widget only for the active window, and activation may take a while, so
    // the test waits before it sends a key.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // Tab comes into the list on its first card, then goes through each card and its bin.
    struct Place {
        int row;
        bool onDelete;
    };
    // The focus reason matters: coming in by Tab puts the keyboard on the first card, by Backtab
    // on the last bin.
    threads->setFocus(Qt::TabFocusReason);
    // Starts with the place where Tab came in, so three more presses give the four places of two
    // cards.
    std::vector<Place> walked{{threads->currentIndex().row(), threads->onDeleteButton()}};
    for (int press = 0; press < 3; ++press) {
        // The key goes to whatever has the focus, as a real one would. The check after it stops
        // the test if the list let the focus go too early.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), threads) << "Tab left the list after " << press << " presses";
        walked.push_back({threads->currentIndex().row(), threads->onDeleteButton()});
    }
    const std::vector<std::pair<int, bool>> expected = {{0, false}, {0, true}, {1, false}, {1, true}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(walked[i].row, expected[i].first) << i;
        EXPECT_EQ(walked[i].onDelete, expected[i].second) << i;
    }
    QTest::keyClick(threads, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), threads) << "Tab goes on past the last bin";

    // Keys press what the keyboard is on; Backtab comes in on the last bin.
    struct Press {
        // The two counts are running totals, as the spies are not cleared between rows.
        std::vector<Qt::Key> keys;
        int opens;
        int deletes;
    };
    threads->setFocus(Qt::BacktabFocusReason);
    // Space on the last bin asks to delete thread_2. Up and Left lead to the first card, which
    // Return opens. Down and Right lead back to the last bin for a second request about thread_2,
    // possible because its row is still there. Up and the Delete key then ask for thread_1.
    const Press presses[] = {
        {{Qt::Key_Space}, 0, 1},
        {{Qt::Key_Up, Qt::Key_Left, Qt::Key_Return}, 1, 1},
        {{Qt::Key_Down, Qt::Key_Right, Qt::Key_Space}, 1, 2},
        {{Qt::Key_Up, Qt::Key_Delete}, 1, 3},
    };
    for (const Press& press : presses) {
        for (const Qt::Key key : press.keys) {
            QTest::keyClick(threads, key);
        }
        EXPECT_EQ(opened.count(), press.opens);
        EXPECT_EQ(deleted.count(), press.deletes);
    }
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<AIZarnikThreadSummary>().id, "thread_1");
    ASSERT_EQ(deleted.count(), 3);
    EXPECT_EQ(deleted.at(0).at(0).toString(), "thread_2");
    EXPECT_EQ(deleted.at(1).at(0).toString(), "thread_2");
    EXPECT_EQ(deleted.at(2).at(0).toString(), "thread_1");
}

TEST_F(ChatHomeViewTest, WhileAReplyRunsAThreadsBinDoesNothing) {
    AIChatState state = listedState();
    state.replyPhase = ReplyPhase::generating;
    view.setState(state);
    QSignalSpy deleted(&view, &ChatHomeView::threadDeleteRequested);
    click(list(0), 0, true);
    EXPECT_EQ(deleted.count(), 0);
}

TEST_F(ChatHomeViewTest, NewStateOfTheSameCardsRepaintsOnlyTheRowsThatChanged) {
    // The model is fetched once and watched across both updates, so the view has to update this
    // one and not swap in another.
    auto* model = qobject_cast<ChatCardModel*>(list(0)->model());
    ASSERT_NE(model, nullptr);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    AIChatState state = listedState();
    // The second thread goes from 1 turn to 2; only its row may be signalled.
    state.threads[1].turnCount = 2;
    view.setState(state);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);

    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    state.threads.pop_back();
    view.setState(state);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(removed.count(), 1);
    // rowsRemoved carries the parent, the first row and the last row, so argument 1 is the first
    // row removed.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 1);
    EXPECT_EQ(model->rowCount(), 1);
}

// Each card a view holds (the pressed one, the hovered one) stays on its card whatever a new list does around it.
TEST_F(ChatHomeViewTest, ANewListKeepsEveryCardOnItsRow) {
    struct Case {
        std::vector<const char*> before;
        std::vector<const char*> after;
    };
    // In order: filling an empty list, adding on both sides of a card, removing from the start and
    // the middle, reordering, all of these mixed, and emptying the list.
    const std::vector<Case> cases = {
        {{}, {"a", "b"}},
        {{"b"}, {"a", "b", "c"}},
        {{"a", "b", "c", "d"}, {"b", "d"}},
        {{"a", "b", "c"}, {"c", "a", "b"}},
        {{"a", "b", "c"}, {"x", "c", "y", "a"}},
        {{"a", "b"}, {}},
    };
    for (const Case& test : cases) {
        ChatCardModel model;
        const auto cardsOf = [](const std::vector<const char*>& ids) {
            std::vector<ChatCard> cards;
            for (const char* id : ids) {
                cards.push_back({id, QString(id).toUpper(), QString(), true});
            }
            return cards;
        };
        model.setCards(cardsOf(test.before));
        // Persistent indexes stand in for what a view holds. They follow a row only if the model
        // announces its inserts, moves and removals; a reset would lose them.
        std::vector<QPersistentModelIndex> held;
        for (int row = 0; row < model.rowCount(); ++row) {
            held.emplace_back(model.index(row));
        }
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setCards(cardsOf(test.after));
        EXPECT_EQ(reset.count(), 0);
        ASSERT_EQ(model.rowCount(), static_cast<int>(test.after.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            EXPECT_EQ(model.index(row).data(ChatCardModel::idRole).toString(), test.after[row]);
        }
        for (std::size_t i = 0; i < held.size(); ++i) {
            const QString id = test.before[i];
            const bool kept = std::find(test.after.begin(), test.after.end(), id) != test.after.end();
            // A card that left must take its index with it, or the view would point at a different
            // card.
            EXPECT_EQ(held[i].isValid(), kept) << id.toStdString();
            if (kept) {
                // From a, b, c to x, c, y, a, the index held on "a" goes from row 0 to row 3 and
                // the one on "c" from row 2 to row 1, while the one on "b" becomes invalid.
                EXPECT_EQ(held[i].data(ChatCardModel::idRole).toString(), id);
            }
        }
    }
}

TEST_F(ChatHomeViewTest, EmptyListsSayWhatToTapAndTheButtonsAsk) {
    // A default state has no threads and no libraries, which is what brings up the hints.
    view.setState(AIChatState{});
    QSignalSpy newThread(&view, &ChatHomeView::newThreadRequested);
    QSignalSpy newLibrary(&view, &ChatHomeView::newLibraryRequested);
    bool sawThreadsHint = false;
    for (QLabel* label : view.findChildren<QLabel*>()) {
        sawThreadsHint =
            sawThreadsHint || (label->text() == "No threads yet — tap New zarnik thread" && label->isVisibleTo(&view));
    }
    EXPECT_TRUE(sawThreadsHint);
    // click() also works on a button in a tab that is not showing, so the library button is
    // reached without a switch. With every button pressed, a count of one means that no second
    // button sends the same request.
    for (QPushButton* button : view.findChildren<QPushButton*>()) {
        button->click();
    }
    EXPECT_EQ(newThread.count(), 1);
    EXPECT_EQ(newLibrary.count(), 1);
}

TEST_F(ChatHomeViewTest, TheThirdTabIsTheMultiplexHost) {
    ASSERT_EQ(view.tabs()->count(), 3);
    EXPECT_EQ(view.tabs()->tabText(2), "Doze");
    view.tabs()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    bool sawTitle = false;
    // Visibility is asked relative to the view, so a title sitting in a tab that is not selected
    // does not count.
    for (QLabel* label : view.findChildren<QLabel*>()) {
        sawTitle = sawTitle || (label->text() == "Host multiplex" && label->isVisibleTo(&view));
    }
    EXPECT_TRUE(sawTitle);
}

TEST_F(ChatHomeViewTest, FitsAWideAndANarrowPanel) {
    const AppLookForScreens look;
    // Makes the view paint its own background in the chat sheet colour, so the shots show it on
    // that colour.
    view.setAutoFillBackground(true);
    QPalette page = view.palette();
    page.setColor(QPalette::Window, QColor::fromRgba(AppColors::kChatSheet));
    view.setPalette(page);
    for (const int width : {320, 440}) {
        view.resize(width, 600);
        // The layout has to take up the new width before the edges are measured.
        QCoreApplication::processEvents();
        EXPECT_TRUE(widgetsPastRightEdge(view).isEmpty()) << width;
        saveWidgetShot(view, QStringLiteral("chat_home_%1").arg(width));
    }
}

}  // namespace chat_home_view_test
