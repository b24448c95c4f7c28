// The powers tab: counts and found marks over the store and the codex, the filter pills, the search field that
// keeps its focus, the empty texts, when the grid is recomputed, and what a tap asks for.

#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "echo/echo_codex_store.h"
#include "echo/emoji_destruction_power.h"
#include "echo/ui/echo_codex_emoji_powers_tab.h"
#include "echo/ui/echo_emoji_power_card.h"
#include "echo/ui/echo_emoji_power_pill.h"
#include "echo/ui/echo_theme.h"
#include "support/temp_save_folder.h"
#include "widgets/app_navigator.h"

namespace {

// The key "e" plus the id ties the entry to a power: powersTabPersona(1, 5) has the key "e1", and
// the tab then counts power 1 as found. The hue matters only where a test compares a card's
// border.
EchoCodexEntry powersTabPersona(std::int64_t id, std::int64_t hue) {
    return EchoCodexEntry{EchoTrait{0, "e" + std::to_string(id), hue, 1, "mend"}, 1};
}

// Each test builds its page with open() and then calls setEntries. The store's ids can be set
// before or after that, because setFoundIds only reloads the store and does not touch the tab.
class EchoEmojiPowersTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is set before the catalog is reset, so that the next load reads from this root.
        packaged_assets::setRootForTesting(QString());
        EmojiDestructionPowerCatalog::resetForTesting();
        setFoundIds("[]");
        navigator.resize(480, 720);
        navigator.show();
    }
    void TearDown() override {
        // The store, the asset root and the catalog are reached through static calls and outlive
        // the fixture, so what a test leaves in them would show up in the next one.
        setFoundIds("[]");
        packaged_assets::setRootForTesting(QString());
        EmojiDestructionPowerCatalog::resetForTesting();
    }

    // The store's found persona ids, as a file it loads.
    void setFoundIds(const char* ids) {
        // The whole file is written anew, so the ids replace the earlier ones instead of adding to
        // them. The text must be a JSON array, such as "[2]".
        TempSaveFolder::writeText(m_folder.path("echo_codex.json"),
                                  QByteArray("{\"unlocked_emoji_ids\": ") + ids + "}");
        EchoCodexStore::instance().load();
    }
    void open() {
        // The tab becomes a page of the navigator and the fixture does not delete it. The signal
        // is connected before a test can tap, so demos holds every request in order.
        tab = new EchoCodexEmojiPowersTab;
        navigator.push(RouteKind::Page, tab, AppNavigator::Transition::None, "codex");
        QObject::connect(tab, &EchoCodexEmojiPowersTab::powerDemoRequested, tab,
                         [this](const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait) {
                             demos.push_back({power.id, trait});
                         });
    }

    QString header() const { return tab->findChild<QLabel*>("powersHeader")->text(); }
    // The cards are looked up at each call, so a test that changes the filter or the search does
    // not read old pointers. The child order is what the check for catalog order relies on.
    std::vector<EchoEmojiPowerCard*> cards() const {
        const QList<EchoEmojiPowerCard*> found = tab->findChildren<EchoEmojiPowerCard*>();
        return {found.begin(), found.end()};
    }
    // A null result means that the grid has no card for the power, and some tests expect just
    // that.
    EchoEmojiPowerCard* cardOf(std::int64_t id) const {
        for (EchoEmojiPowerCard* card : cards()) {
            if (card->power().id == id) {
                return card;
            }
        }
        return nullptr;
    }
    EchoEmojiPowerPill* pill(const char* label) const {
        for (EchoEmojiPowerPill* pill : tab->findChildren<EchoEmojiPowerPill*>()) {
            if (pill->text() == label) {
                return pill;
            }
        }
        // The ASSERT macros need a function that returns void, so the helper records the failure
        // and returns null.
        ADD_FAILURE() << "no pill " << label;
        return nullptr;
    }
    static QString pillCount(const EchoEmojiPowerPill* pill) { return pill->findChild<QLabel*>("pillCount")->text(); }
    // The centred text that replaces the grid, when it shows.
    QString emptyText() const {
        const auto* empty = tab->findChild<QLabel*>("powersEmpty");
        // A widget is visible only when its window is shown as well, which is why SetUp shows the
        // navigator.
        return empty->isVisible() ? empty->text() : QString();
    }
    QLineEdit* search() const { return tab->findChild<QLineEdit*>("powersSearch"); }

    struct Demo {
        std::int64_t powerId;
        std::optional<EchoTrait> trait;
    };
    // Members are destroyed in reverse order, so the folder declared first is still there while
    // the navigator and its pages go.
    TempSaveFolder m_folder;
    AppNavigator navigator;
    EchoCodexEmojiPowersTab* tab = nullptr;
    std::vector<Demo> demos;
};

// On a wide window a card is far larger than its emoji's image: the emoji is drawn at most at the image's size,
// centred, so it is not stretched into blocks.
TEST_F(EchoEmojiPowersTabTest, AWideCardDrawsItsEmojiNoLargerThanItsImage) {
    // A found card: no "FIND" tag over the image.
    const std::int64_t id = EmojiDestructionPowerCatalog::load().front().id;
    // The temporary byte array lives until the call returns, so the pointer stays valid. The id 1
    // becomes "[1]".
    setFoundIds(QByteArray("[" + QByteArray::number(id) + "]").constData());
    // The window gets its size before the page is pushed, and the events processed below let the
    // layout settle before the card is measured.
    navigator.resize(1280, 800);
    open();
    tab->setEntries({});
    QCoreApplication::processEvents();
    EchoEmojiPowerCard* card = cardOf(id);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->showsImage());
    ASSERT_TRUE(card->found());
    QImage image;
    ASSERT_TRUE(image.load(packaged_assets::path(card->power().assetPath())));
    // Without this margin the size checks below would pass even for an emoji stretched to the
    // card's width.
    ASSERT_GT(card->width(), 2 * image.width()) << "the card is wide enough to stretch the emoji";

    // Image pixels and widget coordinates are used as one from here on, which holds at a device
    // pixel ratio of 1.
    const QImage shot = card->grab().toImage();
    const QRgb background = QColor::fromRgb(AppColors::kEchoDexCard).rgb();
    // The scan stops above the title, so its text does not count as part of the emoji.
    const int titleTop = card->findChild<QLabel*>("powerCardTitle")->geometry().top();
    // Inside the rounded corners and the border.
    const int inset = AppRadii::kCorner12 + 2;
    // Starts null and grows to the bounding box of all pixels that differ from the background:
    // pixels at (20, 20) and (30, 25) alone would give a box 11 wide and 6 high.
    QRect drawn;
    for (int y = inset; y < titleTop; ++y) {
        for (int x = inset; x < shot.width() - inset; ++x) {
            if (shot.pixel(x, y) != background) {
                drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_LE(drawn.width(), image.width());
    EXPECT_LE(drawn.height(), image.height());
    // The tolerance grows with the image, since its visible pixels need not lie around its own
    // centre. An image 64 wide allows 34 pixels.
    EXPECT_NEAR(drawn.center().x(), card->width() / 2, image.width() / 2 + 2);
}

TEST_F(EchoEmojiPowersTabTest, FoundComesFromTheStoreOrTheCodexAndMarksBordersTagsAndCounts) {
    setFoundIds("[2]");
    open();
    const EchoCodexEntry sunny = powersTabPersona(1, 5);
    // Power 2 comes from the store and power 1 from sunny. The "rotate_x" entry matches no power
    // and adds nothing despite its count of 3, so 2 are found and 15 - 2 = 13 are not.
    tab->setEntries({EchoCodexEntry{EchoTrait{1, "rotate_x", 0, 0, "rift"}, 3}, sunny});
    EXPECT_EQ(header(), "2 found · 15 catalog · 15 shown");
    EXPECT_EQ(pillCount(pill("All")), "15");
    EXPECT_EQ(pillCount(pill("Found")), "2");
    EXPECT_EQ(pillCount(pill("Not found")), "13");
    EXPECT_TRUE(pill("All")->selected());
    EXPECT_EQ(search()->placeholderText(), "Search emoji or power…");
    ASSERT_EQ(cards().size(), 15u);
    EXPECT_EQ(cards().front()->power().id, 1) << "catalog order";

    struct Case {
        std::int64_t id;
        bool found;
        QColor border;
    };
    // The three borders: the hue of the species that carries the power, cyan when only the store
    // knows it, violet when it is not found.
    for (const Case& c : {Case{1, true, sunny.trait.hueColor()}, Case{2, true, QColor::fromRgb(AppColors::kEchoCyan)},
                          Case{3, false, QColor::fromRgb(AppColors::kEchoViolet)}}) {
        SCOPED_TRACE(c.id);
        EchoEmojiPowerCard* card = cardOf(c.id);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->found(), c.found);
        EXPECT_EQ(card->borderColor(), c.border);
        EXPECT_EQ(card->findChild<QLabel*>("findTag") != nullptr, !c.found);
        EXPECT_TRUE(card->showsImage());
    }
    EXPECT_EQ(cardOf(3)->findChild<QLabel*>("findTag")->text(), "FIND");

    // A tap asks for the lab with the power and the first species that carries it, or none.
    QTest::mouseClick(cardOf(1), Qt::LeftButton);
    // Power 2 is found only through the store, so no entry can supply a trait and the request
    // carries none.
    QTest::mouseClick(cardOf(2), Qt::LeftButton);
    ASSERT_EQ(demos.size(), 2u);
    EXPECT_EQ(demos[0].powerId, 1);
    EXPECT_EQ(demos[0].trait, sunny.trait);
    EXPECT_EQ(demos[1].powerId, 2);
    EXPECT_EQ(demos[1].trait, std::nullopt);
}

TEST_F(EchoEmojiPowersTabTest, PillsSelectAFilterAndAnEmptyGridSaysWhy) {
    open();
    tab->setEntries({powersTabPersona(4, 2)});
    QTest::mouseClick(pill("Found"), Qt::LeftButton);
    EXPECT_TRUE(pill("Found")->selected());
    EXPECT_FALSE(pill("All")->selected());
    ASSERT_EQ(cards().size(), 1u);
    EXPECT_EQ(header(), "1 found · 15 catalog · 1 shown");

    // The one found power stays in the counts, and only the number shown drops to 0.
    search()->setText("zzz");
    EXPECT_TRUE(cards().empty());
    EXPECT_EQ(emptyText(), "No emoji echoes found yet — magnet wild capsules");
    EXPECT_EQ(header(), "1 found · 15 catalog · 0 shown") << "the search leaves the counts";
    EXPECT_EQ(pillCount(pill("Found")), "1");
    QTest::mouseClick(pill("All"), Qt::LeftButton);
    // The search is still "zzz", so the text changes with the filter alone.
    EXPECT_EQ(emptyText(), "No emoji powers match your search");

    // Every emoji found: "Not found" is empty even without a search.
    setFoundIds("[1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16]");
    search()->clear();
    // The ids above run from 1 to 16 without 5, which makes 15, the size of the catalog, so
    // nothing is left for this filter.
    QTest::mouseClick(pill("Not found"), Qt::LeftButton);
    EXPECT_TRUE(cards().empty());
    EXPECT_EQ(emptyText(), "Nothing matches your search");
}

TEST_F(EchoEmojiPowersTabTest, ARefreshKeepsTheSelectionWhileItsMarksAndCountsFollow) {
    open();
    const std::vector<EchoCodexEntry> codex = {powersTabPersona(1, 3)};
    tab->setEntries(codex);
    QTest::mouseClick(pill("Not found"), Qt::LeftButton);
    // 15 powers less the one found through the codex.
    ASSERT_EQ(cards().size(), 14u);

    // The store found emoji 2 meanwhile; the page refreshes with the same entries.
    setFoundIds("[2]");
    tab->setEntries(codex);
    // Emoji 2 no longer fits "Not found", yet its card stays: setEntries updates the marks and
    // counts but does not choose the cards again.
    EXPECT_EQ(cards().size(), 14u);
    ASSERT_NE(cardOf(2), nullptr);
    EXPECT_TRUE(cardOf(2)->found()) << "the marks follow the store";
    EXPECT_EQ(cardOf(2)->findChild<QLabel*>("findTag"), nullptr);
    EXPECT_EQ(header(), "2 found · 15 catalog · 14 shown");

    // A capture brings other entries: the selection still keeps its cards, now marked found.
    tab->setEntries({powersTabPersona(1, 3), powersTabPersona(3, 8)});
    EXPECT_EQ(cards().size(), 14u);
    ASSERT_NE(cardOf(3), nullptr);
    EXPECT_TRUE(cardOf(3)->found());
    EXPECT_EQ(header(), "3 found · 15 catalog · 14 shown");

    // Picking the filter again recomputes it.
    QTest::mouseClick(pill("All"), Qt::LeftButton);
    // "All" is picked in between so that this click really changes the filter. With 1, 2 and 3
    // found, 15 - 3 = 12 cards remain.
    QTest::mouseClick(pill("Not found"), Qt::LeftButton);
    EXPECT_EQ(cards().size(), 12u);
    EXPECT_EQ(cardOf(2), nullptr);
}

TEST_F(EchoEmojiPowersTabTest, TypingKeepsTheFocusWhileTheGridNarrows) {
    open();
    tab->setEntries({});
    navigator.activateWindow();
    // A widget has the keyboard focus only in an active window, so the focus checks would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    search()->setFocus();
    QTest::keyClicks(search(), "  RADIAL");
    EXPECT_TRUE(search()->hasFocus());
    // Two spaces and six letters: the field keeps the text as typed, and the outer spaces are
    // dropped only for matching.
    EXPECT_EQ(search()->cursorPosition(), 8);
    std::vector<std::int64_t> ids;
    for (const EchoEmojiPowerCard* card : cards()) {
        ids.push_back(card->power().id);
    }
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 4, 13})) << "the kind matches, case and outer spaces aside";
    EXPECT_EQ(header(), "0 found · 15 catalog · 3 shown");

    QTest::keyClicks(search(), " bu");
    EXPECT_TRUE(search()->hasFocus());
    EXPECT_EQ(cards().size(), 3u) << "inner spaces are kept: \"radial bu\"";
    // The search is now "radial bux", which matches no power. The field must keep the focus even
    // when the grid gives way to the empty text.
    QTest::keyClicks(search(), "x");
    EXPECT_TRUE(cards().empty());
    EXPECT_TRUE(search()->hasFocus());
}

TEST_F(EchoEmojiPowersTabTest, AMissingPowerListShowsZeroCountsAndTheAllText) {
    QTemporaryDir empty;
    packaged_assets::setRootForTesting(empty.path());
    // Powers loaded earlier would hide the empty folder, so the catalog is reset after the root
    // has changed.
    EmojiDestructionPowerCatalog::resetForTesting();
    open();
    tab->setEntries({powersTabPersona(1, 3)});
    // The codex holds "e1", but found powers are counted within the catalog, so an empty catalog
    // gives 0.
    EXPECT_EQ(header(), "0 found · 0 catalog · 0 shown");
    EXPECT_TRUE(cards().empty());
    EXPECT_EQ(emptyText(), "No emoji powers match your search");
}

}  // namespace
