// The assign sheet: the cards of the slots it opened with, the grid, a pick in trait and pending mode, a refused
// pick that keeps the sheet open, and a close without a pick.

#include <string>
#include <vector>

#include <QFuture>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "echo/ui/echo_assign_sheet.h"
#include "echo/ui/echo_portrait.h"
#include "echo/ui/echo_slot_pick_card.h"
#include "echo_party_screen.h"

namespace {

using namespace echo_party_codex;

// Opens the sheet over the home page of the party screens' window and picks by position. Two
// results are kept apart: the future finishes when the sheet closes, while done counts the
// callback, which runs only after an accepted pick.
class EchoAssignSheetTest : public EchoPartyScreenTest {
protected:
    QFuture<void> open(const EchoTrait& trait, bool assignPending) {
        QFuture<void> future = showEchoAssignSheet(
            home, engine, trait, assignPending, [this] { ++done; }, pollOf(*engine));
        // The cards need their final places before they are measured or clicked. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(waitForAnimations(*navigator));
        return future;
    }
    // Looked up on each call instead of being kept, since an accepted pick closes the sheet.
    EchoAssignSheet* sheet() const { return top<EchoAssignSheet>(); }
    // Positions count from 0 while the cards are numbered from 1, so pick(4) clicks the card that
    // shows 5. A position past the last card throws from at().
    void pick(int position) const {
        QTest::mouseClick(sheet()->cards().at(static_cast<std::size_t>(position)), Qt::LeftButton);
    }

    int done = 0;
};

TEST_F(EchoAssignSheetTest, TheCardsShowTheSlotsInAFourByTwoGrid) {
    open(kAnchor, false);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->findChild<QLabel*>("assignCaption")->text(), "Assign to party slot");
    EXPECT_EQ(sheet()->findChild<QLabel*>("assignTitle")->text(), "Anchor");
    EXPECT_EQ(sheet()->findChild<QLabel*>("assignHelp")->text(),
              "Pick a slot for this absorbed echo. Call them out later from Party or controls.");
    const auto& cards = sheet()->cards();
    ASSERT_EQ(cards.size(), 8u);
    for (std::size_t p = 0; p < cards.size(); ++p) {
        SCOPED_TRACE(p);
        const EchoSlotPickCard* card = cards[p];
        // Slot 1 holds the anchor, slot 3 the spin; slot 2 is zarniked and shows as empty.
        const bool filled = p == 1 || p == 3;
        EXPECT_EQ(card->isFilled(), filled);
        EXPECT_TRUE(card->isEnabled());
        EXPECT_EQ(card->findChild<QLabel*>("pickCardNumber")->text(), QString::number(p + 1));
        EXPECT_EQ(card->findChild<QLabel*>("pickCardLabel")->text(), filled ? "Replace" : "Empty");
        EXPECT_EQ(card->findChild<EchoPortrait*>() != nullptr, filled);
        EXPECT_EQ(card->findChild<QLabel*>("pickCardPlus") != nullptr, !filled);
        // Four to a row, ten pixels apart, each 0.82 as wide as it is high (the columns' widths may differ by a
        // pixel of rounding, and a row takes the height of its widest card).
        EXPECT_EQ(card->y(), cards[p / 4 * 4]->y());
        // One pixel of width is about 1.2 pixels of height (1 / 0.82), so 2.5 allows for two
        // pixels of rounding.
        EXPECT_NEAR(card->width() / 0.82, card->height(), 2.5);
        if (p % 4 != 0) {
            // QRect::right() is the last pixel inside the card, hence the + 1 before the gap: a
            // card at x 0 and 82 wide has right 81, and its neighbour starts at 92.
            EXPECT_EQ(card->x(), cards[p - 1]->geometry().right() + 1 + 10);
        }
    }
    EXPECT_EQ(cards[4]->y(), cards[0]->geometry().bottom() + 1 + 10);
}

TEST_F(EchoAssignSheetTest, PickingAFilledCardReplacesItsSpeciesThenClosesAndIsDone) {
    QFuture<void> future = open(kWater42, false);
    pick(1);
    EXPECT_EQ(pollOf(*engine).loadout[1].trait, kWater42);
    // The engine and the store are checked separately, because an accepted pick has to reach both.
    EXPECT_EQ(EchoCodexStore::instance().loadout()[1].trait, kWater42);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(future.isFinished());
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(EchoAssignSheetTest, ARefusedPickKeepsTheSheetOpenForAnotherSlot) {
    QFuture<void> future = open(kWater42, false);
    // A forced 0 from the engine means refused. The null further down lifts it, so the same open
    // sheet can then succeed.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalEchoAssignLoadoutTrait": 0}})"), 0);
    pick(0);
    EXPECT_EQ(notice(), std::make_pair(QString("Could not assign — try another slot"), true));
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(future.isFinished());
    // An accepted pick also brings the engine's codex into the store, so an empty store shows that
    // the refusal stopped before that step.
    EXPECT_TRUE(EchoCodexStore::instance().entries().empty()) << "nothing stored";

    ASSERT_EQ(standin::control(R"({"fail": {"KessalEchoAssignLoadoutTrait": null}})"), 0);
    pick(4);
    EXPECT_EQ(pollOf(*engine).loadout[4].trait, kWater42);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(future.isFinished());
}

TEST_F(EchoAssignSheetTest, PendingModeAssignsTheWaitingEchoAndTakesAnyNonZeroAnswer) {
    struct Case {
        const char* name;
        const char* force;  // the engine's forced answer; none: no echo waits
        bool accepted;
    };
    // The refused case must stay first: the store is not emptied between cases, and the accepted
    // one leaves three species in it.
    const std::vector<Case> cases = {
        {"no echo waits", nullptr, false},
        {"the engine answers -1", R"({"fail": {"KessalEchoAssignPending": -1}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the call counts and the forced answer of the case before; the counts below expect
        // a single call.
        standin::reset();
        engine = engineWith(codex());
        done = 0;
        host.controller().dismiss();
        if (c.force != nullptr) {
            ASSERT_EQ(standin::control(c.force), 0);
        }
        QFuture<void> future = open(kSpin, true);
        pick(5);
        EXPECT_EQ(standin::callCount("KessalEchoAssignPending"), 1);
        // Pending mode has its own engine call, and the trait handed to the sheet must not be
        // assigned through the other one.
        EXPECT_EQ(standin::callCount("KessalEchoAssignLoadoutTrait"), 0);
        EXPECT_EQ(done, c.accepted ? 1 : 0);
        EXPECT_EQ(future.isFinished(), c.accepted);
        EXPECT_EQ(EchoCodexStore::instance().entries().size(), c.accepted ? 3u : 0u);
        if (!c.accepted) {
            EXPECT_EQ(notice(), std::make_pair(QString("Could not assign — try another slot"), true));
            // A refused pick leaves the sheet open, so it is closed here for the next case to
            // start from the home page.
            navigator->pop();
        }
        settle();
    }
}

// Escape finishes the future without the callback, so a caller cannot take a finished future for
// an assignment.
TEST_F(EchoAssignSheetTest, ClosingWithoutAPickCompletesAndIsNotDone) {
    QFuture<void> future = open(kWater42, false);
    QTest::keyClick(navigator->top()->content(), Qt::Key_Escape);
    EXPECT_TRUE(future.isFinished());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(pollOf(*engine).loadout[0].trait, std::nullopt);
}

}  // namespace
