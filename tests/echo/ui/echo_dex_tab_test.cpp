// The dex tab: the empty codex, the search field the page filters by, the card grid and what a card shows and opens.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "echo/echo_dex_rules.h"
#include "echo/echo_dex_search.h"
#include "echo/emoji_destruction_power.h"
#include "echo/ui/echo_dex_card.h"
#include "echo/ui/echo_dex_tab.h"
#include "echo/ui/echo_trait_detail_sheet.h"
#include "support/wait_for_animations.h"
#include "widgets/app_navigator.h"

namespace {

// Drives an EchoDexTab inside a shown AppNavigator and reads the result back from its child
// widgets, found by type or object name. Tests hand entries in with setEntries and the search text
// with setQuery; what the user does comes back as signals, which the tests answer or record in
// place of the page. A tap on a card either pushes a detail sheet, seen as navigator depth 2, or
// asks for the power lab and leaves the depth at 1. The fixture resets the emoji power catalog
// around each test, because the catalog decides which of the two happens.
EchoCodexEntry dexTabEntry(std::int64_t act, const std::string& cue, std::int64_t biome, std::int64_t count = 1,
                           std::int64_t hue = 4) {
    // EchoTrait is filled with hue before biome, the reverse of this helper's parameters. The role
    // is fixed to "mend", which the cards and the sheet show as "Mend".
    return EchoCodexEntry{EchoTrait{act, cue, hue, biome, "mend"}, count};
}

// Distinct left edges of the cards: the columns the grid uses.
std::size_t dexTabColumns(const QWidget& tab) {
    // x() is relative to the parent widget, so counting distinct values works because the cards
    // lie side by side in one grid.
    std::set<int> lefts;
    for (const EchoDexCard* card : tab.findChildren<EchoDexCard*>()) {
        lefts.insert(card->x());
    }
    return lefts.size();
}

QString dexCardText(const EchoDexCard& card, const char* name) {
    const auto* label = card.findChild<QLabel*>(name);
    // A missing label gives a null QString, which compares equal to "", so a card without a power
    // title passes whether its label is absent or blank.
    return label ? label->text() : QString();
}

class EchoDexTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both settings are reached without an instance and would otherwise carry over from an
        // earlier test in the same process.
        packaged_assets::setRootForTesting(QString());
        EmojiDestructionPowerCatalog::resetForTesting();
        navigator.resize(800, 700);
        navigator.show();
        tab = new EchoDexTab;
        navigator.push(RouteKind::Page, tab, AppNavigator::Transition::None, "codex");
        // Qt gives keyboard focus only to a widget in the active window, so the hasFocus checks
        // need the window to be active before a test starts.
        navigator.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    }
    void TearDown() override { EmojiDestructionPowerCatalog::resetForTesting(); }

    QLineEdit* search() const { return tab->findChild<QLineEdit*>("dexSearch"); }
    // Looks the cards up on every call, because setEntries rebuilds the grid and a list taken
    // earlier may no longer match it.
    std::vector<EchoDexCard*> cards() const {
        const QList<EchoDexCard*> found = tab->findChildren<EchoDexCard*>();
        return {found.begin(), found.end()};
    }
    bool showsEmptyMessage() const {
        const QList<QLabel*> labels = tab->findChildren<QLabel*>();
        // isVisible is true only when the label and its ancestors are shown, so a hidden label
        // that still holds the text does not count.
        return std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
            return label->text() == "No Echoes registered" && label->isVisible();
        });
    }
    // Plays the page: every edit is filtered against the codex and handed back.
    void filterAsThePage(const std::vector<EchoCodexEntry>& codex) {
        // The codex is captured by value, so the handler does not depend on the caller's list. The
        // connection is direct: setEntries runs inside the key event, and the cards are already
        // filtered when the simulated key press returns.
        QObject::connect(tab, &EchoDexTab::queryChanged, tab, [this, codex](const QString& text) {
            tab->setEntries(filterDexEntries(codex, text.toStdString()));
        });
    }

    AppNavigator navigator;
    EchoDexTab* tab = nullptr;
};

TEST_F(EchoDexTabTest, AnEmptyCodexShowsOnlyTheMessageAndTheFirstCaptureBringsTheFieldAndACard) {
    tab->setQuery("");
    tab->setEntries({});
    EXPECT_TRUE(showsEmptyMessage());
    EXPECT_FALSE(search()->isVisible());
    EXPECT_TRUE(cards().empty());

    tab->setEntries({dexTabEntry(1, "rotate_x", 0)});
    EXPECT_FALSE(showsEmptyMessage());
    EXPECT_TRUE(search()->isVisible());
    EXPECT_EQ(search()->placeholderText(), "Search species, biome, act…");
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_TRUE(cards().front()->isVisible());

    // A search that matches nothing keeps the field and an empty grid.
    tab->setQuery("zzz");
    // The same empty list as in the first step now comes with the query "zzz", so an empty list
    // alone must not bring the message back.
    tab->setEntries({});
    EXPECT_FALSE(showsEmptyMessage());
    EXPECT_TRUE(search()->isVisible());
    EXPECT_TRUE(cards().empty());
}

TEST_F(EchoDexTabTest, EveryEditReachesThePageUntrimmedAndRefreshingKeepsFocusAndCursor) {
    // Two of the three entries have biome 1, the forest, which is why "Fo" leaves two cards below.
    const std::vector<EchoCodexEntry> codex = {dexTabEntry(1, "rotate_x", 1), dexTabEntry(2, "anchor", 0),
                                               dexTabEntry(0, "😀", 1)};
    tab->setQuery("");
    tab->setEntries(codex);
    filterAsThePage(codex);
    // The spy is attached before setQuery("forest"), so a signal sent for text set by the program
    // would be counted.
    QSignalSpy edits(tab, &EchoDexTab::queryChanged);

    tab->setQuery("forest");
    EXPECT_EQ(search()->text(), "forest");
    EXPECT_EQ(edits.count(), 0) << "the page's own text is not an edit";
    tab->setQuery("");

    search()->setFocus();
    ASSERT_TRUE(search()->hasFocus());
    QTest::keyClicks(search(), "Fo");
    QTest::keyClick(search(), Qt::Key_Space);
    // Each key is one edit: "F", "Fo" and "Fo ". The assertion stops the test before at() could
    // read past a shorter list.
    ASSERT_EQ(edits.count(), 3);
    EXPECT_EQ(edits.at(0).at(0).toString(), "F");
    EXPECT_EQ(edits.at(1).at(0).toString(), "Fo");
    EXPECT_EQ(edits.at(2).at(0).toString(), "Fo ") << "not trimmed";
    EXPECT_EQ(cards().size(), 0u) << "\"fo \" is in no search line";
    EXPECT_TRUE(search()->hasFocus());
    // The handler has refreshed the grid three times by now; the cursor still stands after the
    // third character.
    EXPECT_EQ(search()->cursorPosition(), 3);

    QTest::keyClick(search(), Qt::Key_Backspace);
    EXPECT_EQ(cards().size(), 2u) << "both forest species";
    // An edit in the middle of the text leaves the cursor where the user put it.
    search()->setCursorPosition(1);
    // Typing r at position 1 turns "Fo" into "Fro" with the cursor at 2. Writing the text back
    // with setText during the refresh would move it to the end, 3.
    QTest::keyClick(search(), Qt::Key_R);
    EXPECT_EQ(search()->text(), "Fro");
    EXPECT_EQ(search()->cursorPosition(), 2);
    EXPECT_TRUE(search()->hasFocus());

    search()->selectAll();
    // The space replaces the whole selection as a single edit. With three typed keys, the
    // backspace and the r, that makes the 6 edits counted below.
    QTest::keyClick(search(), Qt::Key_Space);
    EXPECT_EQ(cards().size(), codex.size()) << "every search line holds a space";
    EXPECT_TRUE(search()->hasFocus());
    EXPECT_EQ(edits.count(), 6);
}

TEST_F(EchoDexTabTest, TheGridTakesItsColumnsFromItsWidthAndScrollsDown) {
    std::vector<EchoCodexEntry> codex;
    for (std::int64_t hue = 0; hue < 12; ++hue) {
        // Biomes repeat after seven entries, so hue 0 and hue 7 share biome 0; the differing hue
        // keeps the twelve traits distinct.
        codex.push_back(dexTabEntry(1, "rotate_x", hue % 7, 1, hue));
    }
    tab->setEntries(codex);
    const auto* scroll = tab->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    struct Case {
        int window;
        std::size_t columns;
    };
    // Window widths well inside each band, whatever the margins and the scroll bar take.
    for (const Case& c : {Case{1200, 5}, Case{800, 4}, Case{600, 3}, Case{400, 2}}) {
        SCOPED_TRACE(c.window);
        navigator.resize(c.window, 700);
        // The new width reaches the grid through events, so the columns are polled, with the cards
        // looked up again each time, instead of being read once after the resize.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dexTabColumns(*tab) == c.columns; }, 10'000))
            << dexTabColumns(*tab) << " columns at a grid width of " << tab->findChild<QWidget*>("dexGrid")->width();
        const EchoDexCard* first = cards().front();
        EXPECT_NEAR(static_cast<double>(first->width()) / first->height(), 0.82, 0.01);
    }
    // This relies on the narrowest window being the last case: 12 cards in 2 columns make six
    // rows, while 5 columns would need only three.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "six rows do not fit";
}

TEST_F(EchoDexTabTest, ACardShowsNumberCountNameAndBiomeRole) {
    // Biome 9 has no name and shows as "Unknown"; "e1" has a power and takes its name and title
    // from it, while "e5" has none and shows the bare cue. The count 1234 is shown without a
    // thousands separator.
    const EchoCodexEntry sunny = dexTabEntry(0, "e1", 9, 2);
    const EchoCodexEntry noPower = dexTabEntry(0, "e5", 3, 1);
    const EchoCodexEntry spin = dexTabEntry(1, "rotate_x", 1, 1234);
    tab->setEntries({sunny, noPower, spin});
    const std::vector<EchoDexCard*> shown = cards();
    ASSERT_EQ(shown.size(), 3u);
    struct Case {
        EchoCodexEntry entry;
        QString count, name, title, biomeRole;
    };
    const std::vector<Case> cases = {
        {sunny, "×2", "Smiling face", "Solar Flare", "Unknown · Mend"},
        {noPower, "×1", "e5", "", "Crystal · Mend"},
        {spin, "×1234", "Spin", "", "Forest · Mend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.trait.key());
        // Cards are matched by their entry, so the test does not depend on the order in which the
        // grid shows them.
        const auto card =
            std::find_if(shown.begin(), shown.end(), [&](const EchoDexCard* each) { return each->entry() == c.entry; });
        ASSERT_NE(card, shown.end());
        const QString number = dexCardText(**card, "dexNumber");
        EXPECT_EQ(number.toStdString(), echoDexNumberText(c.entry.trait.dexNumber()));
        EXPECT_GE(number.size(), 4) << "#, then at least three digits";
        EXPECT_EQ(dexCardText(**card, "dexCount"), c.count);
        EXPECT_EQ(dexCardText(**card, "dexName"), c.name);
        EXPECT_EQ(dexCardText(**card, "dexPowerTitle"), c.title);
        EXPECT_EQ(dexCardText(**card, "dexBiomeRole"), c.biomeRole);
    }
}

TEST_F(EchoDexTabTest, ATapOpensTheDetailSheetWhoseAddToPartyAsksTheTabOnceAfterClosing) {
    const EchoCodexEntry unknown = dexTabEntry(2, "anchor", 9, 3, 7);
    tab->setEntries({dexTabEntry(1, "rotate_x", 1), unknown});
    std::vector<int> depthsWhenAsked;
    std::vector<EchoCodexEntry> asked;
    QObject::connect(tab, &EchoDexTab::assignRequested, tab, [&](const EchoCodexEntry& entry) {
        asked.push_back(entry);
        // The depth is recorded inside the handler, at the moment of the request, because a check
        // after the click could not tell whether the sheet closed before or after asking.
        depthsWhenAsked.push_back(navigator.depth());
    });

    // With two entries the wanted card is either the last or the first, whichever order the tab
    // puts them in.
    EchoDexCard* card = cards().back()->entry() == unknown ? cards().back() : cards().front();
    ASSERT_TRUE(waitForAnimations(navigator));
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_EQ(navigator.depth(), 2);
    ASSERT_TRUE(waitForAnimations(navigator));
    QWidget* sheet = navigator.top()->content();
    const auto* title = sheet->findChild<QLabel*>("detailTitle");
    ASSERT_NE(title, nullptr);
    // std::to_string adds no leading zeros, so the title is expected to show the plain number.
    EXPECT_EQ(title->text().toStdString(), "#" + std::to_string(unknown.trait.dexNumber()) + " Anchor");
    std::vector<QString> chips;
    for (const QLabel* chip : sheet->findChildren<QLabel*>("detailChip")) {
        chips.push_back(chip->text());
    }
    EXPECT_EQ(chips, (std::vector<QString>{"Unknown", "Mend", "Hue 7", "3 captured"}));

    // The grid is rebuilt while the sheet is open: the answer still reaches the tab.
    tab->setEntries({unknown});
    auto* add = sheet->findChild<QPushButton*>("addToParty");
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    // The second click must not repeat the request: the list below holds exactly one entry, and it
    // must be the tapped one.
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(asked, std::vector<EchoCodexEntry>{unknown});
    EXPECT_EQ(depthsWhenAsked, std::vector<int>{1}) << "the sheet is closed first";
}

TEST_F(EchoDexTabTest, AnEmojiPersonaWithAPowerAsksForThePowerLabInsteadOfTheSheet) {
    struct Case {
        const char* cue;
        bool lab;
    };
    // Persona 1 has a destruction power, persona 5 none.
    for (const Case c : {Case{"e1", true}, Case{"e5", false}}) {
        SCOPED_TRACE(c.cue);
        const EchoCodexEntry persona = dexTabEntry(0, c.cue, 2);
        tab->setEntries({persona});
        std::vector<std::int64_t> labs;
        // The handler captures locals of this loop round by reference, so the connection is kept
        // and cut at the end of the round, before they go out of scope.
        const QMetaObject::Connection asking =
            QObject::connect(tab, &EchoDexTab::powerDemoRequested, tab,
                             [&](const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait) {
                                 labs.push_back(power.id);
                                 EXPECT_EQ(trait, persona.trait);
                             });
        ASSERT_TRUE(waitForAnimations(navigator));
        QTest::mouseClick(cards().front(), Qt::LeftButton);
        // An exact list checks both that the lab was asked for once and that the id was 1; for
        // "e5" it must stay empty.
        EXPECT_EQ(labs, c.lab ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{});
        EXPECT_EQ(navigator.depth(), c.lab ? 1 : 2) << "the detail sheet opens only without a power";
        // Closes the sheet so that the tab is on top again when a round ends.
        if (navigator.depth() == 2) {
            navigator.pop();
        }
        QObject::disconnect(asking);
    }
}

}  // namespace
