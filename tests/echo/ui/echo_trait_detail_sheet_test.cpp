// The trait detail sheet on its own: what it shows for a persona and how it ends, with and without "Add to party".

#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "echo/emoji_destruction_power.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_trait_detail_sheet.h"
#include "support/wait_for_animations.h"
#include "widgets/app_navigator.h"

namespace {

// The sheet opens over a plain page at depth 1. The callback counts its calls and notes the depth
// at that moment, which shows both how often the assignment runs and whether the sheet was already
// closed.
class EchoTraitDetailSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        packaged_assets::setRootForTesting(QString());
        EmojiDestructionPowerCatalog::resetForTesting();
        navigator.resize(700, 800);
        navigator.show();
        home = new QWidget;
        navigator.push(RouteKind::Page, home, AppNavigator::Transition::None, "codex");
    }
    void TearDown() override { EmojiDestructionPowerCatalog::resetForTesting(); }

    // Opens the sheet and waits until it has slid in.
    QWidget* open(const EchoCodexEntry& entry) {
        // Gets the page and not the navigator, so the page must already have been pushed when this
        // runs.
        showEchoTraitDetailSheet(home, entry, [this] {
            ++assigned;
            depthWhenAssigned = navigator.depth();
        });
        // The depth rises at once, while the slide takes time. Waiting for its end keeps later
        // clicks and visibility checks off a moving sheet.
        EXPECT_EQ(navigator.depth(), 2);
        EXPECT_TRUE(waitForAnimations(navigator));
        return navigator.top()->content();
    }

    AppNavigator navigator;
    QWidget* home = nullptr;
    int assigned = 0;
    int depthWhenAssigned = 0;
};

TEST_F(EchoTraitDetailSheetTest, APersonaIsTitledByItsPowerOverItsSubtitleAndFacts) {
    const EchoCodexEntry sunny{EchoTrait{0, "e1", 11, 4, "weft"}, 5};
    QWidget* sheet = open(sunny);
    EXPECT_NE(sheet->findChild<EchoPortraitHero*>(), nullptr);
    // The number is taken from the trait, so the test fixes the title's form and not how numbers
    // are assigned.
    EXPECT_EQ(sheet->findChild<QLabel*>("detailTitle")->text().toStdString(),
              "#" + std::to_string(sunny.trait.dexNumber()) + " Smiling face");
    EXPECT_EQ(sheet->findChild<QLabel*>("detailSubtitle")->text(), "Emoji persona · e1");
    std::vector<QString> chips;
    for (const QLabel* chip : sheet->findChildren<QLabel*>("detailChip")) {
        chips.push_back(chip->text());
        EXPECT_TRUE(chip->isVisible());
    }
    // The order counts: biome, role, hue 11 from the trait, then the entry's count of 5.
    EXPECT_EQ(chips, (std::vector<QString>{"Volcanic", "Weft", "Hue 11", "5 captured"}));
}

TEST_F(EchoTraitDetailSheetTest, AddToPartyClosesTheSheetThenAssignsOnceAndDismissingNeverAssigns) {
    const EchoCodexEntry spin{EchoTrait{1, "rotate_x", 2, 0, "mend"}, 1};
    open(spin);
    // Focus is given only once the sheet is visible, because a hidden widget can't take it and
    // Escape is meant for the focused sheet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.top()->content()->isVisible(); }, 10'000));
    navigator.top()->content()->setFocus();
    QTest::keyClick(navigator.top()->content(), Qt::Key_Escape);
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(assigned, 0);

    // Opening again also proves that Escape removed the first sheet, since open() expects a depth
    // of exactly 2.
    auto* add = open(spin)->findChild<QPushButton*>("addToParty");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), "Add to party");
    EXPECT_FALSE(add->icon().isNull());
    QTest::mouseClick(add, Qt::LeftButton);
    // Closing and assigning both happen within the click, so no wait is needed before these
    // checks.
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(assigned, 1);
    EXPECT_EQ(depthWhenAssigned, 1) << "the sheet is gone before the assign runs";
    // A second click before the sheet is deleted changes nothing.
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(assigned, 1);
}

}  // namespace
