// The hatch training dialog on a clock the test moves: a line every 56 ms, "OK" once all are shown, the sealed
// link with the connection sound one tick later; nothing but "OK" closes it.

#include "scenes/ui/hatch_training_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "creator_test_window.h"
#include "scenes/hatch_training_log.h"

namespace hatch_training_dialog_test {

// These tests open the dialog through its public function over the small test window and drive it
// with a stepped timer instead of real time. The fixture and the dialog's timer share one clock
// object, so moving the clock runs the due ticks inside the call and the widgets can be read
// straight afterwards. Results are read from three sides: the dialog's child widgets, the fake
// sound players, and the future that finishes when the dialog closes. A test has to open the
// dialog before it moves the clock, because only a started timer has ticks due.
constexpr const char* kConnectionSound = "audio/connection_created.mp3";

class HatchTrainingDialogTest : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros need it. The dialog pointer is looked up on the
    // navigator, since the call itself hands back only the future.
    void open(const QString& id) {
        m_done =
            showBuddyNeuralTrainingDialog(window.home, id, window.audio, std::make_unique<SteppedRevealTimer>(clock));
        dialog = window.top<HatchTrainingDialog>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.host));
    }
    QPushButton* button() const { return dialog->findChild<QPushButton*>(); }
    QTextEdit* transcript() const { return dialog->findChild<QTextEdit*>(); }
    // An empty QTextDocument still has one block, so blockCount() alone would report 1 before the
    // first line arrives.
    int linesShown() const {
        const QTextDocument* document = transcript()->document();
        return document->isEmpty() ? 0 : document->blockCount();
    }
    // Compares the whole label text. isVisibleTo(dialog) looks at hiding inside the dialog only,
    // so a label that exists but is still hidden does not count.
    bool showsText(const QString& text) const {
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisibleTo(dialog)) {
                return true;
            }
        }
        return false;
    }
    // No player for this sound is a valid state before the seal and counts as zero plays.
    int connectionPlays() const {
        const FakeSoundPlayers::State* player = window.players.playerOf(kConnectionSound);
        return player != nullptr ? player->plays : 0;
    }

    CreatorTestWindow window;
    std::shared_ptr<SteppedRevealTimer::Clock> clock = std::make_shared<SteppedRevealTimer::Clock>();
    // Not owned here. Once the dialog has been closed and settle() has run, the tests read only
    // the clock, the players and the future.
    HatchTrainingDialog* dialog = nullptr;
    QFuture<QVariant> m_done;
};

TEST_F(HatchTrainingDialogTest, RevealsALineEvery56MsThenSealsTheLinkOneTickAfterTheLast) {
    open("1");
    const QStringList lines = buildDiverudoRezaD3TrainingLogLines("1");
    const QString training =
        QStringLiteral("Training in progress… Audience: %1 observing").arg(hatch_training::audience(lines));
    // The cast keeps the fraction: 20 of 40 lines gives 0.5, where integer division would give 0.
    const auto progress = [this] {
        const auto* bar = dialog->findChild<QProgressBar*>();
        return static_cast<double>(bar->value()) / bar->maximum();
    };

    // The timer started at 0, so its first tick is due at 56; 55 is the last moment without a
    // line.
    clock->advanceTo(55);
    EXPECT_EQ(linesShown(), 0);
    EXPECT_TRUE(showsText(training));
    EXPECT_TRUE(showsText("Neural hatch training"));
    EXPECT_EQ(button()->text(), QString::fromUtf8("Training…"));
    EXPECT_FALSE(button()->isEnabled());

    clock->advanceTo(56);
    EXPECT_EQ(linesShown(), 1);
    EXPECT_EQ(transcript()->document()->firstBlock().text(), lines[0]);
    // 20 * 56 = 1120, so this single call runs ticks 2 to 20 one after the other.
    clock->advanceTo(20 * 56);
    EXPECT_EQ(linesShown(), 20);
    EXPECT_DOUBLE_EQ(progress(), 0.5);

    clock->advanceTo(2239);
    EXPECT_EQ(linesShown(), 39);
    EXPECT_FALSE(button()->isEnabled());
    clock->advanceTo(2240);
    EXPECT_EQ(linesShown(), 40);
    EXPECT_DOUBLE_EQ(progress(), 1.0);
    EXPECT_TRUE(showsText("Training complete. Your buddy is linked to a zarnik thread."));
    EXPECT_EQ(button()->text(), "OK");
    EXPECT_TRUE(button()->isEnabled());
    // "OK" is already enabled here, but the seal waits for tick 41 at 2240 + 56 = 2296.
    EXPECT_FALSE(showsText(QString::fromUtf8("ssssssssss · TING")));
    EXPECT_EQ(connectionPlays(), 0);

    clock->advanceTo(2295);
    EXPECT_EQ(connectionPlays(), 0);
    clock->advanceTo(2296);
    EXPECT_EQ(connectionPlays(), 1);
    EXPECT_TRUE(showsText("Neural link established"));
    EXPECT_TRUE(showsText(QString::fromUtf8("Connection sealed — your buddy is linked to a zarnik thread.")));
    EXPECT_TRUE(showsText(QString::fromUtf8("ssssssssss · TING")));
    EXPECT_FALSE(clock->running) << "the timer stops once the link is sealed";
    // A timer still running would tick more than a hundred times on the way to 10000 and could
    // repeat the sound or add lines.
    clock->advanceTo(10000);
    EXPECT_EQ(connectionPlays(), 1);
    EXPECT_EQ(linesShown(), 40);

    EXPECT_FALSE(m_done.isFinished());
    QTest::mouseClick(button(), Qt::LeftButton);
    // Read without turning the event loop: the click itself finishes the future.
    EXPECT_TRUE(m_done.isFinished());
    EXPECT_EQ(window.navigator->depth(), 1);
}

TEST_F(HatchTrainingDialogTest, OnlyOkClosesItAndClosingBeforeTheSealPlaysNoSound) {
    open("42");
    // 17 ticks have run by now (17 * 56 = 952), so training is under way and the button is
    // disabled.
    clock->advanceTo(1000);
    // While training: the button, a tap outside and Escape leave it open.
    QTest::mouseClick(button(), Qt::LeftButton);
    const QPoint outside(2, 2);
    // Whatever widget lies under the corner gets the tap. The two asserts make sure that there is
    // one and that it is not the dialog, or the tap would prove nothing.
    QWidget* scrim = window.navigator->childAt(outside);
    ASSERT_NE(scrim, nullptr);
    ASSERT_NE(scrim, dialog);
    QTest::mouseClick(scrim, Qt::LeftButton, {}, scrim->mapFrom(window.navigator, outside));
    QTest::keyClick(dialog, Qt::Key_Escape);
    // A close may be queued, so posted events and deferred deletions run before the dialog is
    // checked to be still there.
    window.settle();
    EXPECT_FALSE(m_done.isFinished());
    EXPECT_EQ(window.top<HatchTrainingDialog>(), dialog);

    clock->advanceTo(2240);
    ASSERT_TRUE(button()->isEnabled());
    // Clicked at 2240, in the one-tick gap between the last line and the seal at 2296.
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_TRUE(m_done.isFinished());
    EXPECT_FALSE(clock->running);
    // Passes 2296, when the sound would have played had closing not stopped the timer.
    clock->advanceTo(5000);
    window.settle();
    EXPECT_EQ(connectionPlays(), 0);
}

// In a narrow window every line is there in full: long ones wrap inside the transcript instead of being cut, nothing
// needs a sideways scroll, and the whole transcript can be selected and copied from the keyboard.
TEST_F(HatchTrainingDialogTest, ShowsEveryLineInFullAtANarrowWidthAndLetsTheTranscriptBeCopied) {
    // Resized before opening, so the dialog is laid out in the narrow window from the start.
    window.host.resize(440, 800);
    open("1");
    clock->advanceTo(2296);
    window.settle();
    const QStringList lines = buildDiverudoRezaD3TrainingLogLines("1");
    QTextEdit* text = transcript();
    ASSERT_NE(text, nullptr);
    ASSERT_LT(dialog->width(), 440);
    EXPECT_EQ(text->toPlainText(), lines.join('\n'));

    const QTextDocument* document = text->document();
    EXPECT_LE(document->size().width(), text->viewport()->width());
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
    int wrapped = 0;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        const QRectF box = document->documentLayout()->blockBoundingRect(block);
        EXPECT_LE(box.right(), text->viewport()->width()) << block.text().toStdString();
        // A block is one transcript line; more than one layout line in it means that it wrapped.
        wrapped += block.layout()->lineCount() > 1 ? 1 : 0;
    }
    // The net line (91 characters) and both hold-out figure lines are among the wrapped ones.
    for (const int row : {1, 5, 37}) {
        EXPECT_GT(document->findBlockByNumber(row).layout()->lineCount(), 1) << lines[row].toStdString();
    }
    EXPECT_GE(wrapped, 3);

    // Emptied first, so that text left from an earlier copy cannot satisfy the last check.
    QGuiApplication::clipboard()->clear();
    const QPoint inside = text->viewport()->rect().center();
    // A press and release at one point selects nothing by dragging; the selection has to come from
    // Ctrl+A.
    QTest::mousePress(text->viewport(), Qt::LeftButton, {}, inside);
    QTest::mouseRelease(text->viewport(), Qt::LeftButton, {}, inside);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lines.join('\n'));
}

}  // namespace hatch_training_dialog_test
