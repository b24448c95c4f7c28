// The skills tab: the summary bar, the three card looks as drawn, which cards open the detail sheet, the scroll
// position across codex changes, and "Preview destruction" from the sheet.

#include <optional>
#include <string>
#include <vector>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "echo/emoji_destruction_power.h"
#include "echo/ui/echo_codex_skills_tab.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_skill_card.h"
#include "echo/ui/echo_skill_section.h"
#include "support/wait_for_animations.h"
#include "widgets/app_navigator.h"

namespace {

// Hue and biome stay the same for all entries, so the tests vary only act, cue, role and count.
EchoCodexEntry skillsTabEntry(std::int64_t act, const std::string& cue, const std::string& role, std::int64_t count) {
    return EchoCodexEntry{EchoTrait{act, cue, 6, 2, role}, count};
}

QString skillsTabText(const QWidget& widget, const char* name) {
    const auto* label = widget.findChild<QLabel*>(name);
    return label ? label->text() : QString("<none>");
}

// Runs the tab as the single page of a real navigator. Depth 1 therefore means that no sheet is
// open and depth 2 that one is, which is how the tests tell whether a tap worked.
class EchoSkillsTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        packaged_assets::setRootForTesting(QString());
        EmojiDestructionPowerCatalog::resetForTesting();
        navigator.resize(480, 640);
        // The window has to be shown: the tests check isVisible(), which is false under a hidden
        // parent, and need a laid-out scroll range.
        navigator.show();
        tab = new EchoCodexSkillsTab;
        navigator.push(RouteKind::Page, tab, AppNavigator::Transition::None, "codex");
        // Records each request as it is emitted. The depth is taken inside the handler because
        // reading it after the click could not tell whether the sheet closed before or after the
        // signal.
        QObject::connect(tab, &EchoCodexSkillsTab::powerDemoRequested, tab,
                         [this](const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait) {
                             demos.push_back({power.id, trait});
                             depthAtDemo = navigator.depth();
                         });
    }
    void TearDown() override { EmojiDestructionPowerCatalog::resetForTesting(); }

    // Looks in the given category first and then by title, so equal titles in different categories
    // can't be confused. An unknown title is reported as a failure and gives null.
    EchoSkillCard* card(EchoSkillCategory category, const std::string& title) const {
        for (const EchoSkillSection* section : tab->sections()) {
            if (section->def().category != category) {
                continue;
            }
            for (EchoSkillCard* card : section->cards()) {
                if (card->progress().def.title == title) {
                    return card;
                }
            }
        }
        ADD_FAILURE() << "no card " << title;
        return nullptr;
    }
    // Taps the card and waits for a sheet to slide in, if one opens.
    void tap(EchoSkillCard* card) {
        // The sections are taller than the viewport, so the card is scrolled into view before it
        // is clicked.
        tab->findChild<QScrollArea*>("skillsScroll")->ensureWidgetVisible(card);
        QTest::mouseClick(card, Qt::LeftButton);
        // This must also succeed when no animation starts, since the tests tap locked cards that
        // open nothing.
        EXPECT_TRUE(waitForAnimations(navigator));
    }

    // Holds the power's id in place of the power, which reaches the handler by reference. The
    // trait is optional because the signal may carry none.
    struct Demo {
        std::int64_t powerId;
        std::optional<EchoTrait> trait;
    };
    AppNavigator navigator;
    EchoCodexSkillsTab* tab = nullptr;
    std::vector<Demo> demos;
    // Zero can't be a recorded depth while the page is up, so it means that no request has
    // arrived.
    int depthAtDemo = 0;
};

TEST_F(EchoSkillsTabTest, AnEmptyCodexShowsEverySkillLockedAndTheCuesAsSimulatedUnlocks) {
    tab->setEntries({});
    EXPECT_EQ(skillsTabText(*tab, "skillSummaryCount"), "0 / 43 build skills");
    EXPECT_EQ(skillsTabText(*tab, "skillSummaryPercent"), "0%");
    EXPECT_EQ(tab->findChild<QProgressBar*>("skillSummaryBar")->value(), 0);
    EXPECT_EQ(skillsTabText(*tab, "skillSummaryHint"), "Magnet Anchor echoes for static box bricks.");
    // Asserted, not just expected, because front() on an empty list would be undefined.
    ASSERT_EQ(tab->sections().size(), 8u);
    EXPECT_EQ(skillsTabText(*tab->sections().front(), "skillSectionTitle"), "Parts");
    EXPECT_EQ(tab->sections().front()->cards().size(), 5u);

    struct Case {
        EchoSkillCategory category;
        const char* title;
        const char* line;
        bool clockMark;
        // Empty means that the card has no opacity effect at all, which is not the same as an
        // effect at full opacity.
        std::optional<double> opacity;
    };
    using C = EchoSkillCategory;
    // The reflex cues fall in two groups: pulse is locked like the parts, while orbit and hold
    // carry the clock and are faded to 0.55. The category alone therefore doesn't settle the look.
    for (const Case& c : {Case{C::part, "Box", "Magnet echo to unlock", false, std::nullopt},
                          Case{C::part, "Cone", "Magnet echo to unlock", false, std::nullopt},
                          Case{C::reflexCue, "pulse", "Magnet echo to unlock", false, std::nullopt},
                          Case{C::reflexCue, "orbit", "Sim unlock", true, 0.55},
                          Case{C::reflexCue, "hold", "Sim unlock", true, 0.55}}) {
        SCOPED_TRACE(c.title);
        EchoSkillCard* shown = card(c.category, c.title);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(skillsTabText(*shown, "skillCardLine"), c.line);
        EXPECT_EQ(shown->face().mark, c.clockMark ? EchoSkillCardMark::clock : EchoSkillCardMark::lock);
        const auto* mark = shown->findChild<QLabel*>("skillCardMark");
        // isVisible() asks whether the widget and its parents are shown, not whether it is
        // scrolled into view, so it holds for cards far down the tab too.
        EXPECT_TRUE(mark->isVisible());
        EXPECT_FALSE(mark->pixmap().isNull()) << "the mark is an icon";
        const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(shown->graphicsEffect());
        EXPECT_EQ(effect != nullptr, c.opacity.has_value());
        if (effect && c.opacity) {
            EXPECT_DOUBLE_EQ(effect->opacity(), *c.opacity);
        }
        EXPECT_FALSE(shown->showsPortrait());
        EXPECT_NE(shown->findChild<QLabel*>("skillCardGlyph"), nullptr);
    }
}

TEST_F(EchoSkillsTabTest, CapturesUnlockCardsInPlaceWithCountsPortraitsAndTheScrollKept) {
    tab->setEntries({});
    // Keeps the card pointers so that the later comparison can tell updated widgets from rebuilt
    // ones that look the same.
    const std::vector<EchoSkillCard*> partsBefore = tab->sections().front()->cards();
    auto* scroll = tab->findChild<QScrollArea*>("skillsScroll");
    // The scroll range is known only after layout, and setValue() clamps to it. Setting 300 too
    // early would store a smaller value and make the later check meaningless.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->maximum() > 400; }, 10'000));
    scroll->verticalScrollBar()->setValue(300);

    const std::vector<EchoCodexEntry> codex = {skillsTabEntry(0, "😀", "mend", 2), skillsTabEntry(1, "spin", "rift", 3)};
    tab->setEntries(codex);
    // Lets posted layout work run first, so a scroll position lost during a delayed relayout would
    // be noticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 300);
    EXPECT_EQ(tab->sections().front()->cards(), partsBefore) << "the rows are the same widgets, updated";

    EchoSkillCard* box = card(EchoSkillCategory::part, "Box");
    // Box counts the emoji echo alone, giving ×2 and its role "Mend". Sphere counts both entries,
    // 2 + 3, giving ×5.
    EXPECT_EQ(skillsTabText(*box, "skillCardLine"), "Mend brick");
    EXPECT_EQ(skillsTabText(*box, "skillCardMark"), "×2");
    EXPECT_EQ(box->graphicsEffect(), nullptr);
    EXPECT_FALSE(box->showsPortrait()) << "parts show their glyph";
    EXPECT_EQ(skillsTabText(*card(EchoSkillCategory::part, "Sphere"), "skillCardMark"), "×5");
    // This pointer is used again after the codex is emptied, which relies on cards being updated
    // in place.
    EchoSkillCard* emojiAct = card(EchoSkillCategory::act, "Emoji act");
    EXPECT_TRUE(emojiAct->showsPortrait());
    EXPECT_NE(emojiAct->findChild<EchoPortrait*>(), nullptr);
    EXPECT_EQ(emojiAct->findChild<QLabel*>("skillCardGlyph"), nullptr);
    EXPECT_EQ(skillsTabText(*card(EchoSkillCategory::motion, "Dynamic"), "skillCardLine"), "Tumble body");

    // Back to an empty codex: the portrait gives way to the glyph again.
    tab->setEntries({});
    EXPECT_FALSE(emojiAct->showsPortrait());
    // No events are processed since setEntries(), so the portrait must have left the card's
    // children already; one merely waiting for deleteLater() would still be found.
    EXPECT_EQ(emojiAct->findChild<EchoPortrait*>(), nullptr);
    EXPECT_EQ(skillsTabText(*box, "skillCardLine"), "Magnet echo to unlock");
}

TEST_F(EchoSkillsTabTest, OnlyAnUnlockedCardOpensTheDetailSheet) {
    // One rotate_x capture unlocks Cylinder but neither Cone nor orbit, so a single codex covers
    // both outcomes.
    tab->setEntries({skillsTabEntry(1, "rotate_x", "mend", 1)});
    tap(card(EchoSkillCategory::part, "Cone"));
    EXPECT_EQ(navigator.depth(), 1);
    tap(card(EchoSkillCategory::reflexCue, "orbit"));
    EXPECT_EQ(navigator.depth(), 1);

    tap(card(EchoSkillCategory::part, "Cylinder"));
    // Asserted because with no sheet open top() would be the page, and the checks below would
    // search the tab instead.
    ASSERT_EQ(navigator.depth(), 2);
    QWidget* sheet = navigator.top()->content();
    EXPECT_EQ(skillsTabText(*sheet, "skillTitle"), "Cylinder");
    EXPECT_EQ(sheet->findChild<QPushButton*>("previewDestruction"), nullptr) << "a spin species has no power";
}

TEST_F(EchoSkillsTabTest, PreviewDestructionClosesTheSheetThenAsksForTheLabOnce) {
    // Kept in a variable so that the trait sent with the request can be compared with the captured
    // one. Cue "e1" leads to power id 1.
    const EchoCodexEntry sunny = skillsTabEntry(0, "e1", "weft", 4);
    tab->setEntries({sunny});
    tap(card(EchoSkillCategory::act, "Emoji act"));
    ASSERT_EQ(navigator.depth(), 2);
    QWidget* sheet = navigator.top()->content();
    EXPECT_EQ(skillsTabText(*sheet, "skillPowerTitle"), "Solar Flare");
    auto* preview = sheet->findChild<QPushButton*>("previewDestruction");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text(), "Preview destruction");
    EXPECT_FALSE(preview->icon().isNull());
    // Opening the sheet must not send a request by itself.
    EXPECT_TRUE(demos.empty());

    QTest::mouseClick(preview, Qt::LeftButton);
    // The depth is read straight after the click with no waiting, so the sheet has to leave the
    // navigator within the click itself.
    EXPECT_EQ(navigator.depth(), 1);
    ASSERT_EQ(demos.size(), 1u);
    EXPECT_EQ(depthAtDemo, 1) << "the sheet is gone before the lab is asked for";
    EXPECT_EQ(demos.front().powerId, 1);
    EXPECT_EQ(demos.front().trait, sunny.trait);
    // The button can still be clicked after its sheet has left the navigator, and this second
    // click must not send another request.
    QTest::mouseClick(preview, Qt::LeftButton);
    EXPECT_EQ(demos.size(), 1u);
}

}  // namespace
