// The persona picker: what a tap, Back, Escape and "Keep current" complete the page with, the search and the
// quick picks over the grid, the captured marks, the view embedded without its header and an empty catalog.

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "emoji_persona_fixture.h"
#include "persona/ui/emoji_persona_grid_model.h"
#include "persona/ui/emoji_persona_grid_view.h"
#include "persona/ui/emoji_persona_picker_page.h"
#include "persona/ui/emoji_persona_picker_view.h"
#include "persona/ui/emoji_pick_tile.h"
#include "persona/ui/emoji_quick_pick_row.h"

namespace emoji_persona_picker_test {

// Comparing ids rather than pointers makes a failed expectation print which personas were there.
std::vector<int> idsOf(const EmojiPersonaList& personas) {
    std::vector<int> ids;
    for (const EmojiPersonaRef& persona : personas) {
        ids.push_back(persona->id);
    }
    return ids;
}

// Drives the picker as a caller would: open() shows the page and keeps its future, the test acts
// on the page, and outcome() waits for the answer. The finders look into the top route at each
// call, so the picker has to be on top when they are used.
class EmojiPersonaPickerTest : public emoji_persona_fixture::EmojiPersonaTest {
protected:
    // Opens the picker page over home and waits until it is in place.
    EmojiPersonaPickerPage* open(const EmojiPersonaRef& current) {
        // The future is returned while the page is still open, so it is kept for outcome() to read
        // later.
        result = showEmojiPersonaPicker(home, current);
        return onTop<EmojiPersonaPickerPage>();
    }
    // The future's persona once the page is gone; fails the test when it does not complete.
    EmojiPersonaRef outcome() {
        // The wait keeps the event loop running so that the page can close. result() on an
        // unfinished future would block the thread and that loop with it, so after a timeout the
        // helper returns null instead; the test has failed by then.
        EXPECT_TRUE(QTest::qWaitFor([this] { return result.isFinished(); }, 10'000));
        return result.isFinished() ? result.result() : nullptr;
    }
    EmojiPersonaGridView* grid() const { return navigator.top()->content()->findChild<EmojiPersonaGridView*>(); }
    std::vector<EmojiPickTile*> quickTiles() const {
        return navigator.top()->content()->findChild<EmojiQuickPickRow*>()->tiles();
    }
    QLineEdit* search() const { return navigator.top()->content()->findChild<QLineEdit*>("personaSearch"); }
    // Takes a row of the grid as shown, not an id: with the whole catalog row 5 is id 6, and after
    // a search row 0 is the first match. The click goes to the viewport, where an item view
    // receives its mouse events and to which tileRect() is relative.
    void clickGridTile(int row) {
        EmojiPersonaGridView* view = grid();
        const QRect tile = view->tileRect(row);
        // A row without a tile would give an empty rectangle, and the click would land somewhere
        // unintended.
        ASSERT_FALSE(tile.isEmpty()) << "row " << row;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, tile.center());
    }

    // Replaced by each open(), so outcome() has to be read before the next one.
    QFuture<EmojiPersonaRef> result;
};

TEST_F(EmojiPersonaPickerTest, ATapOnATileCompletesThePageWithThatVeryPersona) {
    struct Case {
        const char* how;
        int id;
        std::function<void()> tap;
    };
    // The quick picks over this catalog are ids 1, 2, 7, 3 and 4, so the tile at index 3 is Alien
    // with id 3, not the fourth persona.
    const Case cases[] = {
        {"a grid tile", 6, [this] { clickGridTile(5); }},
        {"the last grid tile", 8, [this] { clickGridTile(7); }},
        {"a quick-pick tile", 3, [this] { QTest::mouseClick(quickTiles()[3], Qt::LeftButton); }},
        {"Return on the grid's current tile", 2,
         [this] {
             EmojiPersonaGridView* view = grid();
             view->setFocus();
             // Row 1 is id 2. Return acts on the current index, so it is set here without a click
             // that would already pick.
             view->setCurrentIndex(view->model()->index(1, 0));
             QTest::keyClick(view, Qt::Key_Return);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The current persona is 1 and no case picks it, so a page that gave back the current one
        // would fail.
        ASSERT_NE(open(persona(1)), nullptr);
        c.tap();
        // Compares pointers: the caller gets the catalog's own object, not an equal copy.
        EXPECT_EQ(outcome().get(), persona(c.id).get());
        EXPECT_TRUE(waitForAnimations(navigator));
        EXPECT_EQ(navigator.depth(), 1) << "the page is gone";
    }
}

TEST_F(EmojiPersonaPickerTest, LeavingWithoutAPickGivesNoPersonaNotTheCurrentOne) {
    struct Case {
        const char* how;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"Back",
         [this] {
             QTest::mouseClick(navigator.top()->content()->findChild<QPushButton*>("personaBack"), Qt::LeftButton);
         }},
        {"Escape in the search field", [this] { QTest::keyClick(search(), Qt::Key_Escape); }},
        {"the platform's back key", [this] { QTest::keyClick(search(), Qt::Key_Back); }},
        {"a pop of the navigator", [this] { navigator.pop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Opened with a current persona, so that a null answer shows it is not used as a fallback.
        ASSERT_NE(open(persona(6)), nullptr);
        c.leave();
        // Null means that nothing was chosen. A caller can tell this from "Keep current", which
        // gives the persona back.
        EXPECT_EQ(outcome(), nullptr);
        EXPECT_TRUE(waitForAnimations(navigator));
        EXPECT_EQ(navigator.depth(), 1);
    }
}

TEST_F(EmojiPersonaPickerTest, KeepCurrentGivesBackTheVeryObjectPassedAndShowsOnlyWithOne) {
    ASSERT_NE(open(persona(6)), nullptr);
    auto* keep = navigator.top()->content()->findChild<QPushButton*>("keepCurrent");
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(keep->isVisible());
    EXPECT_EQ(keep->text(), "Keep current · Sunny");
    QTest::mouseClick(keep, Qt::LeftButton);
    EXPECT_EQ(outcome().get(), persona(6).get());

    // A name with an ampersand keeps it as text rather than making a shortcut of it.
    ASSERT_NE(open(persona(8)), nullptr);
    keep = navigator.top()->content()->findChild<QPushButton*>("keepCurrent");
    // Qt reads a single ampersand in a button's text as a shortcut mark and draws a doubled one as
    // one ampersand.
    EXPECT_EQ(keep->text(), "Keep current · Unit-7 && <b>friends</b>");
    navigator.pop();
    // Leaving by a pop gives null even though a current persona was offered.
    EXPECT_EQ(outcome(), nullptr);

    ASSERT_NE(open(nullptr), nullptr);
    // Without a current persona the button is not created at all, rather than hidden.
    EXPECT_EQ(navigator.top()->content()->findChild<QPushButton*>("keepCurrent"), nullptr);
}

TEST_F(EmojiPersonaPickerTest, SearchFiltersTheGridAndAnyTextHidesTheQuickPicks) {
    ASSERT_NE(open(nullptr), nullptr);
    // Looked up once for all cases: the row stays in the page during a search and is merely
    // hidden.
    auto* quickRow = navigator.top()->content()->findChild<EmojiQuickPickRow*>();
    EXPECT_EQ(search()->placeholderText(), "Search emojis…");
    struct Case {
        QString text;
        std::vector<int> shown;
        bool quickPicks;
    };
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8};
    // All cases run on one open page, so the last also checks that clearing the field brings the
    // quick picks back. Blanks are trimmed for the search but still count as text for the row:
    // three of them show all eight personas and no quick picks.
    const Case cases[] = {
        {"", all, true},         {"   ", all, false},  // blanks: the whole catalog, no quick picks
        {"FACE", {1, 2}, false}, {" ghost", {4, 5}, false}, {"unit-7 &", {8}, false},
        {"nobody", {}, false},   {"", all, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        search()->setText(c.text);
        EXPECT_EQ(idsOf(grid()->personas()), c.shown);
        // The model's rows and personas() have to agree, as a row number is used to look up the
        // persona.
        EXPECT_EQ(grid()->model()->rowCount(), static_cast<int>(c.shown.size()));
        EXPECT_EQ(quickRow->isVisible(), c.quickPicks);
    }

    // A search result is picked like any tile.
    search()->setText("tears");
    clickGridTile(0);
    // Row 0 of the result is id 2; in the unfiltered grid it would have been id 1.
    EXPECT_EQ(outcome().get(), persona(2).get());
}

TEST_F(EmojiPersonaPickerTest, QuickPicksHoldTheCatalogsPersonasOfTheirNamesInTheirOrder) {
    ASSERT_NE(open(nullptr), nullptr);
    std::vector<int> ids;
    for (EmojiPickTile* tile : quickTiles()) {
        // Used without a null check because the row makes no tile for a name the catalog lacks:
        // eight names give five tiles here.
        ids.push_back(tile->persona()->id);
        EXPECT_EQ(tile->accessibleName(), tile->persona()->name);
        // This includes Fire, whose image is missing from the assets: its tile can still be
        // tapped.
        EXPECT_TRUE(tile->isEnabled());
    }
    // Grinning face, Face with tears of joy, Fire, Alien, Ghost (the first of the two); the other three names are
    // absent.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 7, 3, 4}));
}

TEST_F(EmojiPersonaPickerTest, CapturedMarksComeFromTheEchoCodexAtEachRebuild) {
    // Set before the picker opens, because the marks are read from the codex when the picker
    // builds its tiles.
    setCapturedIds("[1, 4, 6]");
    ASSERT_NE(open(nullptr), nullptr);
    // Reads the mark from the model's role and turns the row into an id through personas(), so a
    // mark on the wrong row shows up as a wrong id.
    const auto gridMarks = [this] {
        std::vector<int> captured;
        for (int row = 0; row < grid()->model()->rowCount(); ++row) {
            const QModelIndex index = grid()->model()->index(row, 0);
            if (index.data(EmojiPersonaGridModel::CapturedRole).toBool()) {
                captured.push_back(grid()->personas()[static_cast<std::size_t>(row)]->id);
            }
            EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(), grid()->personas()[row]->name);
        }
        return captured;
    };
    const auto quickMarks = [this] {
        std::vector<int> captured;
        for (EmojiPickTile* tile : quickTiles()) {
            if (tile->captured()) {
                captured.push_back(tile->persona()->id);
            }
        }
        return captured;
    };
    EXPECT_EQ(gridMarks(), (std::vector<int>{1, 4, 6}));
    // Id 6 is captured too but has no quick-pick tile.
    EXPECT_EQ(quickMarks(), (std::vector<int>{1, 4}));

    // A capture while the picker is open shows once the picker rebuilds.
    setCapturedIds("[2, 8]");
    // A blank changes the text and so rebuilds the grid, yet filters nothing, so all eight rows
    // can still be compared.
    search()->setText(" ");
    EXPECT_EQ(gridMarks(), (std::vector<int>{2, 8}));
    // The blank had hidden the quick picks. Clearing the field shows them again with fresh marks;
    // id 8 is not among them, which leaves 2.
    search()->clear();
    EXPECT_EQ(quickMarks(), (std::vector<int>{2}));
}

TEST_F(EmojiPersonaPickerTest, TheGridScrollsWithThePickerUnderTheWheel) {
    std::string many = "[";
    // Enough personas for the grid to be much taller than the 800 high window, so that there is
    // something to scroll.
    for (int k = 1; k <= 200; ++k) {
        many += (k > 1 ? "," : "") + std::string(R"({"name": "Persona )") + std::to_string(k) +
                R"(", "file": "alien_3d.png"})";
    }
    useIndex(QByteArray::fromStdString(many + "]"));
    ASSERT_NE(open(nullptr), nullptr);
    auto* scroll = navigator.top()->content()->findChild<QScrollArea*>("personaScroll");
    // The outer area scrolls and the grid inside it is laid out at full height. If the grid had a
    // range of its own, it would take the wheel for itself.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the grid is as tall as its rows";
    EXPECT_EQ(grid()->verticalScrollBar()->maximum(), 0) << "the grid does not scroll by itself";

    const QPoint at = grid()->viewport()->rect().center();
    // One notch of the wheel towards the user, given as an angle of -120 with no pixel delta.
    QWheelEvent wheel(at, grid()->viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    // Sent to the grid's viewport, which is under the pointer, so the grid has to pass it on to
    // the outer area. sendEvent returns after delivery, so the scroll bar can be read at once.
    QCoreApplication::sendEvent(grid()->viewport(), &wheel);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);

    // The grid lays out the whole catalog: the last persona is picked like the first.
    clickGridTile(199);
    EXPECT_EQ(outcome().get(), catalog().back().get());
}

TEST_F(EmojiPersonaPickerTest, TheEmbeddedViewWithoutHeaderHasNoBackRowAndReportsPicks) {
    std::vector<EmojiPersonaRef> picks;
    int backs = 0;
    // The view reports through its two callbacks and has no future to complete. The last argument
    // leaves out the header, and with it the Back button.
    auto* panel = new EmojiPersonaPickerView(
        nullptr, [&](const EmojiPersonaRef& persona) { picks.push_back(persona); }, [&] { ++backs; }, false);
    navigator.push(RouteKind::Page, panel, AppNavigator::Transition::None, "swarmAsk");
    waitForAnimations(navigator);
    EXPECT_EQ(panel->findChild<QWidget*>("personaHeader"), nullptr);
    EXPECT_EQ(panel->findChild<QPushButton*>("personaBack"), nullptr);
    EXPECT_EQ(panel->findChild<QPushButton*>("keepCurrent"), nullptr);

    // Every pick is reported and the panel stays: the host adds a voter per pick.
    clickGridTile(4);
    QTest::mouseClick(quickTiles()[0], Qt::LeftButton);
    ASSERT_EQ(picks.size(), 2u);
    // Row 4 is id 5, the second ghost, so a pick goes by its tile and not by a name that two
    // personas share.
    EXPECT_EQ(picks[0].get(), persona(5).get());
    EXPECT_EQ(picks[1].get(), persona(1).get());
    // The panel is still the top route after two picks, as closing it is left to the host.
    EXPECT_EQ(navigator.top()->content(), panel);
    EXPECT_EQ(backs, 0);

    // With its header the same view runs the back action from Back and shows the title.
    auto* page = new EmojiPersonaPickerView(
        persona(3), [&](const EmojiPersonaRef& persona) { picks.push_back(persona); }, [&] { ++backs; }, true);
    navigator.push(RouteKind::Page, page, AppNavigator::Transition::None, "headed");
    waitForAnimations(navigator);
    EXPECT_EQ(page->findChild<QLabel*>("personaTitle")->text(), "Pick emoji persona");
    QTest::mouseClick(page->findChild<QPushButton*>("personaBack"), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    // Back reports no pick, not even the current persona 3, so the two picks from the panel
    // remain.
    EXPECT_EQ(picks.size(), 2u);
}

TEST_F(EmojiPersonaPickerTest, AnEmptyCatalogShowsTheFieldTheCaptionAndNoTiles) {
    // An index without entries and one that cannot be read both give an empty catalog, and the
    // picker must look the same for both.
    for (const QByteArray& index : {QByteArray("[]"), QByteArray("not json")}) {
        SCOPED_TRACE(index.toStdString());
        useIndex(index);
        ASSERT_NE(open(nullptr), nullptr);
        EXPECT_TRUE(search()->isVisible());
        // The caption does not depend on there being tiles below it.
        EXPECT_TRUE(navigator.top()->content()->findChild<QLabel*>("quickPickCaption")->isVisible());
        EXPECT_TRUE(quickTiles().empty());
        EXPECT_EQ(grid()->model()->rowCount(), 0);
        search()->setText("face");
        // Searching an empty catalog stays at zero rows.
        EXPECT_EQ(grid()->model()->rowCount(), 0);
        navigator.pop();
        // Waits for the page to finish, so the next index is not swapped in under an open picker.
        EXPECT_EQ(outcome(), nullptr);
    }
}

}  // namespace emoji_persona_picker_test
