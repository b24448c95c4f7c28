// The trait picker and the assign flow: the empty-codex notice, the rows, a pick closing the sheet first, a
// close without a pick, and the flow into a named slot.

#include <optional>
#include <string>
#include <vector>

#include <QFuture>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "echo/ui/echo_assign_sheet.h"
#include "echo/ui/echo_party_picker.h"
#include "echo/ui/echo_trait_picker_row.h"
#include "echo/ui/echo_trait_picker_sheet.h"
#include "echo_party_screen.h"

namespace {

using namespace echo_party_codex;

// Opens the picker from the home page and records what its callback delivers: the picked traits
// and how deep the navigator was at that moment.
class EchoTraitPickerTest : public EchoPartyScreenTest {
protected:
    QFuture<void> openPicker(std::vector<EchoCodexEntry> entries) {
        return showEchoCodexTraitPicker(
            home, std::move(entries),
            [this](const EchoTrait& trait) {
                picks.push_back(trait);
                // The depth has to be taken inside the callback. Afterwards the sheet is closed in
                // either case, and the order could no longer be seen.
                depthAtPick = navigator->depth();
            },
            "Assign to slot 3");
    }
    // Reads one named label from each row of the topmost route, in row order, so a sheet must be
    // open when it is called.
    std::vector<QString> rowTexts(const char* name) const {
        std::vector<QString> texts;
        for (const auto* row : navigator->top()->content()->findChildren<EchoTraitPickerRow*>()) {
            texts.push_back(row->findChild<QLabel*>(name)->text());
        }
        return texts;
    }

    std::vector<EchoTrait> picks;
    // The home page alone gives a depth of 1, so 0 means that no pick has happened.
    int depthAtPick = 0;
};

TEST_F(EchoTraitPickerTest, AnEmptyCodexGivesANoticeAndNoSheet) {
    QFuture<void> picker = openPicker({});
    // The future is already finished on return, with no event loop run in between.
    EXPECT_TRUE(picker.isFinished());
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(notice(), std::make_pair(QString("Codex is empty — magnet wild echoes first"), false));
}

TEST_F(EchoTraitPickerTest, TheSheetListsTheEntriesInOrderAtMoreThanHalfTheWindow) {
    QFuture<void> picker = openPicker({{kWater42, 2}, {kAnchor, 3}});
    // The sheet's height and rows are read only once its opening animation is over.
    ASSERT_TRUE(waitForAnimations(*navigator));
    ASSERT_NE(top<EchoTraitPickerSheet>(), nullptr);
    EXPECT_EQ(top<EchoTraitPickerSheet>()->findChild<QLabel*>("pickerTitle")->text(), "Assign to slot 3");
    EXPECT_EQ(rowTexts("pickerLabel"), (std::vector<QString>{"e446", "Anchor"}));
    const std::vector<QString> lines = rowTexts("pickerLine");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "#42 · Water · ×2");
    // Only the start and end are compared, which leaves the number of kAnchor open.
    EXPECT_TRUE(lines[1].startsWith("#") && lines[1].endsWith(" · Forest · ×3")) << lines[1].toStdString();
    // The window is 600 high, and 55 % of that is 330.
    EXPECT_EQ(navigator->top()->content()->height(), 330) << "55 % of the window";
    EXPECT_FALSE(picker.isFinished());
}

TEST_F(EchoTraitPickerTest, ATapClosesTheSheetAndThenPicksItsTrait) {
    QFuture<void> picker = openPicker({{kWater42, 2}, {kAnchor, 3}});
    ASSERT_TRUE(waitForAnimations(*navigator));
    const auto rows = navigator->top()->content()->findChildren<EchoTraitPickerRow*>();
    ASSERT_EQ(rows.size(), 2);
    // The second row belongs to the second entry, kAnchor. The checks follow without processing
    // events, so the close and the pick must both happen within the click.
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(picks, std::vector<EchoTrait>{kAnchor});
    EXPECT_EQ(depthAtPick, 1) << "the sheet is closed before onPick runs";
    EXPECT_TRUE(picker.isFinished());
}

TEST_F(EchoTraitPickerTest, ClosingWithoutAPickCompletesWithoutPicking) {
    QFuture<void> picker = openPicker({{kWater42, 2}});
    ASSERT_TRUE(waitForAnimations(*navigator));
    QTest::keyClick(navigator->top()->content(), Qt::Key_Escape);
    EXPECT_TRUE(picker.isFinished());
    EXPECT_EQ(navigator->depth(), 1);
    // The future completes in this case too, so a caller can tell a pick only by the callback.
    EXPECT_TRUE(picks.empty());
}

using EchoTraitAssignFlowTest = EchoPartyScreenTest;

TEST_F(EchoTraitAssignFlowTest, ANamedSlotIsAssignedAtOnceAndSlotZeroIsASlot) {
    int done = 0;
    // The last argument is the slot. Slot 0 must not be taken for a missing slot, which would open
    // the assign sheet instead.
    QFuture<void> flow = openEchoTraitAssignFlow(
        home, engine, kWater42, [&done] { ++done; }, pollOf(*engine), 0);
    EXPECT_TRUE(flow.isFinished());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(navigator->depth(), 1) << "no sheet";
    // The poll passed to the flow was taken before the assignment, so the engine is polled again.
    // The store must hold the same trait.
    EXPECT_EQ(pollOf(*engine).loadout[0].trait, kWater42);
    EXPECT_EQ(EchoCodexStore::instance().loadout()[0].trait, kWater42);
    EXPECT_EQ(notice(), std::nullopt);
}

TEST_F(EchoTraitAssignFlowTest, ARefusedNamedSlotShowsTheErrorAndIsNotDone) {
    ASSERT_EQ(standin::control(R"({"fail": {"KessalEchoAssignLoadoutTrait": 0}})"), 0);
    int done = 0;
    openEchoTraitAssignFlow(
        home, engine, kWater42, [&done] { ++done; }, pollOf(*engine), 5);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(notice(), std::make_pair(QString("Could not assign to that slot"), true));
    // After a refusal nothing may reach the store, or it would differ from the engine.
    EXPECT_TRUE(EchoCodexStore::instance().entries().empty());
}

TEST_F(EchoTraitAssignFlowTest, WithoutANamedSlotTheAssignSheetOpensForTheTrait) {
    int done = 0;
    // The slot argument is left out, which is how a caller asks for the sheet.
    QFuture<void> flow = openEchoTraitAssignFlow(
        home, engine, kWater42, [&done] { ++done; }, pollOf(*engine));
    ASSERT_TRUE(waitForAnimations(*navigator));
    const auto* sheet = top<EchoAssignSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->trait(), kWater42);
    // The flow stays open as long as the sheet does, and done has not been called since nothing is
    // assigned yet.
    EXPECT_FALSE(flow.isFinished());
    EXPECT_EQ(done, 0);
}

}  // namespace
