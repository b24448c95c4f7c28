/*
 * Puts a ConversationView in a shown window, feeds it chat states and checks the rows, menus,
 * signals and painted pixels that come out. A test edits the fixture's state, hands it over with
 * show(), and then reads the row widgets of the list, the signals of the model or a grabbed
 * picture. Row widgets exist only near the part in view and may be replaced, so they are looked up
 * again after a change, or an old pointer is kept to prove that nothing was rebuilt. Some tests
 * use the application's clipboard, which outlives a test, and clear it when done.
 */
#include "chat/ui/conversation_view.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "chat/ai_chat_state.h"
#include "chat/conversation_rules.h"
#include "chat/ui/bubble_text.h"
#include "chat/ui/chat_bubble.h"
#include "chat/ui/chat_theme.h"
#include "chat/ui/conversation_list.h"
#include "chat/ui/conversation_turns_model.h"
#include "chat/ui/rag_chunks_panel.h"
#include "chat/ui/streamed_text.h"
#include "persona/emoji_catalog.h"
#include "persona/ui/emoji_pop_in.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"
#include "widgets/chat_input_field.h"

namespace conversation_view_test {

// Each test gets a fresh state and a fresh view. Changes to state reach the view only through
// show(), so a test can make several edits and have them arrive as one update.
class ConversationViewTest : public ::testing::Test {
protected:
    ConversationViewTest()
        : view([this](const QString& text) {
              // Records each message the view hands over and answers true. The Enter test relies
              // on that answer when it expects the field to be empty after sending.
              sent << text;
              return true;
          }) {
        // The starting point is an open library chat with a loaded model, no turns and no task.
        // Tests that need a thread or an unloaded model overwrite these fields before show().
        state.open = chat_session::LibraryChat{"p", "c", "m/small", std::nullopt};
        state.status = kessal_json::parse(R"({"loaded": true})");
        view.resize(800, 700);
        view.show();
    }

    // Processing the events after setState() lets posted layout and paint work run, so that sizes,
    // positions and visibility can be read as soon as this returns.
    void show() {
        view.setState(state, false);
        QApplication::processEvents();
    }
    // Numbering starts at 0 on each call, so after one call on an empty chat the number in a text
    // equals the row: addTurns(40) fills rows 0 to 39.
    void addTurns(int count) {
        for (int i = 0; i < count; ++i) {
            state.turns.push_back({{"user", "question " + std::to_string(i)},
                                   {"assistant", "An answer of a few words, number " + std::to_string(i) + "."}});
        }
    }
    // Takes the whole reply so far, not just the new chunk, and writes it into the last turn,
    // which must exist already. The task stays in the generating phase afterwards; a test that
    // wants the finished bubble has to set it to idle itself.
    void streamInto(const std::string& text) {
        state.task = {{"phase", "chat_generate"}};
        state.turns.back()["assistant_raw"] = text;
        state.turns.back()["assistant"] = text;
        show();
    }
    // Null while the end of the thread is out of view, as rows there have no widget. The row is
    // looked up on each call, so the result should not be kept across a state change that may
    // rebuild it.
    ConversationTurnRow* lastRow() const { return view.list()->rowWidget(view.model()->rowCount() - 1); }

    AIChatState state;
    QStringList sent;
    // Declared last so that it is destroyed first: its send callback writes to sent, which must
    // still exist as long as the view does.
    ConversationView view;
};

TEST_F(ConversationViewTest, AStreamedChunkChangesOnlyTheLastRow) {
    addTurns(40);
    // Lands in row 40, after rows 0 to 39. With an empty reply and a running task the row has a
    // progress label, which shows the task's detail, and no reply bubble yet.
    state.turns.push_back({{"user", "and now?"}, {"assistant", ""}});
    state.task = {{"phase", "chat_generate"}, {"detail", "prefill 20%"}};
    show();
    ASSERT_NE(lastRow(), nullptr);
    ASSERT_NE(lastRow()->generatingLabel(), nullptr);
    EXPECT_EQ(lastRow()->generatingLabel()->text(), QStringLiteral("prefill 20%"));
    EXPECT_EQ(lastRow()->replyBubble(), nullptr);

    // The row just above the streaming one. Finding the same pointer here after the chunks shows
    // that the neighbour was not made again.
    ConversationTurnRow* before = view.list()->rowWidget(39);
    ASSERT_NE(before, nullptr);
    // The spies start after the first show(), so the signals of filling the model are not counted.
    QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(view.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(view.model(), &QAbstractItemModel::rowsInserted);
    std::string text;
    // The last chunk carries a tag, a bare ampersand and two spaces in a row. Text taken for HTML
    // would lose the tag and collapse the spaces, and the comparison below would fail.
    for (const char* chunk : {"The ", "answer ", "<b>grows</b> &  on."}) {
        text += chunk;
        streamInto(text);
    }
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    // One signal for each of the three chunks, and each spans row 40 alone: argument 0 is the
    // first changed index and argument 1 the last.
    ASSERT_EQ(changed.count(), 3);
    for (const auto& args : changed) {
        EXPECT_EQ(args.at(0).toModelIndex().row(), 40);
        EXPECT_EQ(args.at(1).toModelIndex().row(), 40);
    }
    EXPECT_EQ(view.list()->rowWidget(39), before);
    ASSERT_NE(lastRow()->replyBubble(), nullptr);
    const StreamedText* streamed = lastRow()->replyBubble()->streamed();
    // The trailing space and block are the cursor. They belong to the streamed text only; once the
    // task is idle, the body below shows the reply without them.
    EXPECT_EQ(streamed->shownText(), QStringLiteral("The answer <b>grows</b> &  on. ▍")) << "stream text stays text";
    EXPECT_TRUE(streamed->isVisible());
    EXPECT_EQ(streamed->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(lastRow()->replyBubble()->body()->isVisible()) << "nothing selectable while streaming";

    state.task = {{"phase", "idle"}};
    show();
    EXPECT_EQ(lastRow()->replyBubble()->body()->text(), QStringLiteral("The answer <b>grows</b> &  on."));
    EXPECT_TRUE(lastRow()->replyBubble()->body()->isVisible());
    EXPECT_FALSE(lastRow()->replyBubble()->streamed()->isVisible());
    // Pressed on, it is a selectable label of plain text.
    BubbleText* body = lastRow()->replyBubble()->body();
    // Sent to the window and not to the widget, so that Qt finds the target under the point as it
    // does for a real press. The body has a label only after such a press.
    QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, body->mapTo(&view, body->rect().center()));
    ASSERT_NE(body->label(), nullptr);
    EXPECT_EQ(body->label()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(body->label()->textInteractionFlags() & Qt::TextSelectableByMouse);
    saveWidgetShot(view, "conversation_view_wide");
    view.resize(440, 700);
    QApplication::processEvents();
    saveWidgetShot(view, "conversation_view_narrow");
}

// Each chunk is appended to the shown text; after many the bubble shows the whole reply with the cursor, in lines
// and paragraphs as the reply has them, and it grows with its text. A text that does not go on from the shown
// one (the thinking split moved it) replaces it.
TEST_F(ConversationViewTest, AfterManyChunksTheStreamingBubbleShowsTheWholeReplyAndTheCursor) {
    state.turns.push_back({{"user", "Tell me a story."}, {"assistant", ""}});
    std::string reply;
    streamInto("Once");
    reply = "Once";
    const ChatBubble* bubble = lastRow()->replyBubble();
    ASSERT_NE(bubble, nullptr);
    // Kept as a number because the same bubble grows in place, and its height could not be asked
    // for later.
    const int firstHeight = bubble->height();
    for (int chunk = 1; chunk <= 120; ++chunk) {
        // Multiples of 15 are tested first, so chunk 105, which 7 divides too, starts a paragraph.
        // The 120 chunks make 8 paragraphs, 16 line ends and 96 plain pieces, 32 line breaks in
        // all, which is why the bubble must end up more than four times as high.
        reply += chunk % 15 == 0 ? "\n\nA new part <i>&amp;</i>" : chunk % 7 == 0 ? " upon a line.\n" : " a time";
        streamInto(reply);
    }
    ASSERT_EQ(lastRow()->replyBubble(), bubble) << "chunks change the bubble in place";
    EXPECT_EQ(bubble->streamed()->shownText(), QString::fromStdString(reply) + QStringLiteral(" ▍"));
    EXPECT_GT(bubble->height(), 4 * firstHeight);
    // The text painted: the bubble's lower part holds ink as its upper part does.
    const QImage shot = lastRow()->grab().toImage();
    // Counts the pixel rows that hold at least one light pixel in the left half of the picture.
    // The break leaves a row at its first hit, so a row counts once however much text it has.
    const auto inkRows = [&shot](int fromY, int toY) {
        int rows = 0;
        for (int y = fromY; y < toY; ++y) {
            for (int x = 0; x < shot.width() / 2; ++x) {
                if (qGray(shot.pixel(x, y)) > 180) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    };
    // Text added late sits in the lower half, so a bubble that grew but stopped painting its new
    // lines would give 0 here.
    EXPECT_GT(inkRows(shot.height() / 2, shot.height()), 0);

    const int longHeight = bubble->height();
    // Shares only "Once " with the long reply, which goes on with "a time", so it can't be reached
    // by appending. It is also far shorter, so the bubble has to shrink as well as change its
    // text.
    streamInto("Once upon a time, in short.");
    ASSERT_EQ(lastRow()->replyBubble(), bubble);
    EXPECT_EQ(bubble->streamed()->shownText(), QStringLiteral("Once upon a time, in short. ▍"));
    EXPECT_LT(bubble->height(), longHeight);
}

TEST_F(ConversationViewTest, ALongThreadMakesOnlyTheRowsInView) {
    // Rows 0 to 2999. The view opens at the end, so the last row has a widget and row 0 has none
    // until the list is scrolled to the top.
    addTurns(3000);
    show();
    EXPECT_NE(lastRow(), nullptr);
    EXPECT_EQ(view.list()->rowWidget(0), nullptr);
    view.list()->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_NE(view.list()->rowWidget(0), nullptr);
    EXPECT_EQ(view.list()->rowWidget(1500), nullptr);
    // Far out of view, the end's rows are dropped; back at the end they are made again with their text.
    EXPECT_EQ(view.list()->rowWidget(2999), nullptr);
    // No events are processed before lastRow() is asked, so the rows at the end must be there when
    // scrollToEnd() returns.
    view.list()->scrollToEnd();
    ASSERT_NE(lastRow(), nullptr);
    EXPECT_EQ(lastRow()->userBubble()->body()->text(), QStringLiteral("question 2999"));
}

// A peer's reply that joins its relayed prompt in a later drain keeps the prompt's bubble as it was laid out: a long
// prompt is not laid out a second time.
TEST_F(ConversationViewTest, APeersReplyJoinsItsPromptsRowWithoutBuildingThePromptAgain) {
    const std::string prompt(30'000, 'p');
    // The reply is empty and no task runs, so the row shows the prompt alone, with neither a reply
    // bubble nor a cursor.
    state.turns.push_back({{"remote", true}, {"remote_device", "desk"}, {"user", prompt}, {"assistant", ""}});
    show();
    ASSERT_NE(lastRow(), nullptr);
    const ChatBubble* promptBubble = lastRow()->userBubble();
    ASSERT_NE(promptBubble, nullptr);
    EXPECT_EQ(lastRow()->replyBubble(), nullptr);

    // Fills in the reply of the same turn instead of adding one, so the row count stays at one.
    // The pointer comparison at the end shows that the prompt's bubble was kept.
    state.turns.back()["assistant"] = "the peer's answer";
    show();
    ASSERT_NE(lastRow()->replyBubble(), nullptr);
    EXPECT_EQ(lastRow()->replyBubble()->body()->text(), QStringLiteral("the peer's answer"));
    EXPECT_EQ(lastRow()->userBubble(), promptBubble);
}

TEST_F(ConversationViewTest, BubblesShowTextAsWrittenAndPeersByName) {
    state.turns.push_back({{"user", "<b>bold?</b>"}, {"assistant", "<i>no</i>"}});
    // A remote turn without an emoji name or file: both labels fall back to "peer" and the reply's
    // face stays hidden.
    state.turns.push_back({{"user", "hello from afar"}, {"assistant", "hi"}, {"remote", true}});
    show();
    const ConversationTurnRow* local = view.list()->rowWidget(0);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->userBubble()->body()->text(), QStringLiteral("<b>bold?</b>"));
    // A screen reader reads it as a label's text, as written.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(local->userBubble()->body());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("<b>bold?</b>"));
    EXPECT_EQ(local->replyBubble()->body()->contextMenuPolicy(), Qt::DefaultContextMenu);
    EXPECT_FALSE(local->userBubble()->peerLabel()->isVisible());
    const ConversationTurnRow* remote = view.list()->rowWidget(1);
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->userBubble()->peerLabel()->text(), QStringLiteral("peer"));
    EXPECT_EQ(remote->replyBubble()->peerLabel()->text(), QStringLiteral("peer"));
    EXPECT_TRUE(remote->replyBubble()->peerLabel()->isVisible());
    EXPECT_FALSE(remote->replyBubble()->peerFace()->isVisible());
}

// A peer's name in a bubble with a short text shows whole, or cut with an ellipsis where the bubble is too narrow
// for it, and never runs past its bubble.
TEST_F(ConversationViewTest, APeersNameShowsWholeOrEndsInAnEllipsis) {
    // The flag whole picks both the name used and the result expected: the 12-character name must
    // show complete at 800 and 440 wide, the 40-character one must be cut at 160.
    struct Case {
        const char* name;
        const char* text;
        int width;
        bool whole;
    };
    const Case cases[] = {
        {"short text, wide view", "ok", 800, true},
        {"short text, narrow view", "ok", 440, true},
        {"very long name, narrow view", "ok", 160, false},
    };
    const EmojiPersonaList& personas = EmojiCatalog::load();
    // Stops the test before front() is called, which needs at least one entry. The file must come
    // from the catalog so that the bubble has a face to show beside the name.
    ASSERT_FALSE(personas.empty());
    const std::string face = personas.front()->file.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a single turn, so row 0 is the one under test while the view
        // itself is reused.
        state.turns = KessalJson::array();
        const std::string name = c.whole ? "Smiling face" : "Smiling face with smiling eyes and a hat";
        state.turns.push_back({{"user", c.text},
                               {"assistant", c.text},
                               {"remote", true},
                               {"remote_emoji_name", name},
                               {"remote_emoji_file", face},
                               {"remote_device", "desk"}});
        view.resize(c.width, 700);
        show();
        QApplication::processEvents();
        const ConversationTurnRow* row = view.list()->rowWidget(0);
        ASSERT_NE(row, nullptr);
        for (const ChatBubble* bubble : {row->userBubble(), row->replyBubble()}) {
            const ElidedLabel* label = bubble->peerLabel();
            ASSERT_TRUE(label->isVisible());
            EXPECT_TRUE(bubble->peerFace()->isVisible());
            const QString shown = label->shownText();
            if (c.whole) {
                EXPECT_EQ(shown, QString::fromStdString(name));
            } else {
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            }
            // Two checks are needed: the text must fit its label, and the label must lie within
            // the bubble. Either alone would pass with a name that runs past the bubble's edge.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width()) << shown.toStdString();
            const QRect inBubble(label->mapTo(bubble, QPoint(0, 0)), label->size());
            EXPECT_LE(inBubble.right(), bubble->width()) << shown.toStdString();
        }
    }
}

TEST_F(ConversationViewTest, EnterSendsAndShiftEnterAddsALine) {
    addTurns(1);
    show();
    QTest::keyClicks(view.field(), "first");
    QTest::keyClick(view.field(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(view.field(), "second");
    // Shift+Enter has put a line break into the field without sending. The plain Enter that
    // follows sends both lines as one message.
    EXPECT_TRUE(sent.isEmpty());
    QTest::keyClick(view.field(), Qt::Key_Return);
    EXPECT_EQ(sent, QStringList(QStringLiteral("first\nsecond")));
    EXPECT_TRUE(view.field()->toPlainText().isEmpty());
    EXPECT_TRUE(view.field()->placeholderText().contains(QStringLiteral("Shift+Enter")));

    QTest::keyClicks(view.field(), "again");
    view.sendButton()->click();
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(ConversationViewTest, TheFieldGrowsUpToFourLines) {
    addTurns(1);
    show();
    const int oneLine = view.field()->height();
    std::vector<int> heights;
    for (int line = 2; line <= 6; ++line) {
        QTest::keyClick(view.field(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(view.field(), "more");
        QApplication::processEvents();
        heights.push_back(view.field()->height());
    }
    // Index 0 is the height at two lines, index 2 at four and index 4 at six. The height must rise
    // up to index 2 and be the same at index 4.
    EXPECT_GT(heights[0], oneLine);
    EXPECT_GT(heights[2], heights[0]) << "four lines are taller than two";
    EXPECT_EQ(heights[4], heights[2]) << "beyond four lines the field scrolls";
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ConversationViewTest, CtrlVWithAnEmptyClipboardLeavesTheMessageAndAPastedTextGrowsTheFieldAtOnce) {
    show();
    view.activateWindow();
    // Keys sent to a window go to its focused widget, so the window must be active and the field
    // focused before Ctrl+V can reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.field()->setFocus();
    const int oneLine = view.field()->height();
    // Mime data without any format stands for an empty clipboard. The clipboard takes ownership of
    // the object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(view.windowHandle(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view.field()->toPlainText(), "");
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo\nthree"));
    QTest::keyClick(view.windowHandle(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view.field()->toPlainText(), "one\ntwo\nthree");
    // Three lines are the first plus two more line spacings. No events are processed between the
    // key and this check, so the field has to resize during the paste itself.
    EXPECT_EQ(view.field()->height(), oneLine + 2 * view.field()->fontMetrics().lineSpacing());
    QApplication::clipboard()->clear();
}

TEST_F(ConversationViewTest, TheHeaderBandTakesAtMostAThirdOfTheViewAndScrollsBeyond) {
    addTurns(3);
    show();
    auto* band = new QLabel(QStringLiteral("band"));
    band->setMinimumHeight(220);
    view.setChrome(band);
    // 700 high as at 1280 × 800; 344 high as the same window at 200 %.
    for (const int height : {700, 344}) {
        SCOPED_TRACE(height);
        view.resize(800, height);
        QApplication::processEvents();
        // The box whose height is limited sits two levels above the band. The band keeps its
        // minimum of 220 inside it, even where the box is lower.
        const QWidget* box = band->parentWidget()->parentWidget();
        // The view may not shrink below what its rows need.
        const int shown = view.height();
        // At 700 a third is 233, so the band's own 220 wins; at 344 a third is 114 and the box is
        // cut to that. The list must get the rest, less the field and 40 pixels for what lies
        // between.
        EXPECT_EQ(box->height(), std::min(220, shown / 3));
        EXPECT_GE(view.list()->height(), shown - shown / 3 - view.field()->height() - 40);
        EXPECT_TRUE(band->isVisible());
    }
}

TEST_F(ConversationViewTest, WhileAReplyRunsNothingIsSent) {
    addTurns(1);
    show();
    QTest::keyClicks(view.field(), "queued");
    state.replyPhase = ReplyPhase::generating;
    show();
    EXPECT_FALSE(view.sendButton()->isEnabled());
    EXPECT_FALSE(view.field()->isEnabled());
    EXPECT_EQ(view.field()->placeholderText(), QStringLiteral("Loading…"));
    // Tries both ways of sending, the button and the Enter key. Qt ignores click() on a disabled
    // button, and a disabled field gets no key input, so the callback must not have run.
    view.sendButton()->click();
    QTest::keyClick(view.field(), Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ConversationViewTest, EmptyChatHintAndErrorLine) {
    state.status = kessal_json::parse(R"({"loaded": false})");
    state.error = QStringLiteral("list refresh failed");
    show();
    EXPECT_TRUE(view.emptyHint()->isVisible());
    EXPECT_EQ(view.emptyHint()->text(), QStringLiteral("Tap Tiled, SIMD, or WebGPU to mount"));
    EXPECT_TRUE(view.errorLine()->isVisible());
    EXPECT_EQ(view.errorLine()->text(), QStringLiteral("list refresh failed"));
    saveWidgetShot(view, "conversation_view_empty");
    // One turn is enough to replace the hint with the list, although the status still says that no
    // model is loaded.
    addTurns(1);
    show();
    EXPECT_FALSE(view.emptyHint()->isVisible());
    EXPECT_TRUE(view.list()->isVisible());
}

TEST_F(ConversationViewTest, EachReactionPopsInAgainInTheThreadLane) {
    addTurns(2);
    state.popEmojiFile = QStringLiteral("missing.png");
    state.popSeq = 1;
    show();
    EXPECT_EQ(view.popIn(), nullptr) << "the library lane has no pop-in";

    state.open = chat_session::Thread{"t", std::nullopt, "m/small", {}};
    show();
    // A QPointer turns null when its object is deleted, so the checks below can tell a pop-in that
    // was kept from one that was replaced.
    QPointer<EmojiPopIn> first = view.popIn();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    const QRect inList(first->mapTo(&view, QPoint(0, 0)), first->size());
    const QRect list(view.list()->mapTo(&view, QPoint(0, 0)), view.list()->size());
    // Wholly inside the list, and past its centre both ways: the pop-in sits in the lower right
    // quarter.
    EXPECT_TRUE(list.contains(inList));
    EXPECT_GT(inList.left(), list.center().x());
    EXPECT_GT(inList.top(), list.center().y());

    show();
    EXPECT_EQ(view.popIn(), first.data()) << "the same reaction keeps its pop-in";
    // The file name stays the same and only the sequence number goes up, as when the same emoji is
    // sent twice. That alone must replace the pop-in with a new one.
    state.popSeq = 2;
    show();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(view.popIn(), nullptr);
    state.popEmojiFile.reset();
    show();
    EXPECT_EQ(view.popIn(), nullptr);
}

TEST_F(ConversationViewTest, RetrievalPanelsAskThePageToToggleAndOpen) {
    addTurns(1);
    state.turns.push_back({{"user", "what do the notes say?"},
                           {"assistant", "They say two things."},
                           {"rag_hits", KessalJson::array({{{"text", "first note"}, {"score", 0.8}}})}});
    // Holds turn indexes: turn 1 is open. Turn 0 has no hits and so gets no panel at all.
    state.expandedRagTurns = {1};
    show();
    ConversationTurnRow* row = view.list()->rowWidget(1);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->panel(), nullptr);
    EXPECT_EQ(view.list()->rowWidget(0)->panel(), nullptr);
    // Both signals carry the turn's index. The view only asks; whether the panel is open stays in
    // the state, which is why the test empties expandedRagTurns itself further down.
    QSignalSpy toggles(&view, &ConversationView::panelToggleRequested);
    QSignalSpy opens(&view, &ConversationView::panelFullViewRequested);
    auto* title = row->panel()->findChild<QLabel*>("ragPanelTitle");
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    auto* openFull = row->panel()->findChild<QToolButton*>("ragOpenFull");
    ASSERT_NE(openFull, nullptr);
    openFull->click();
    ASSERT_EQ(toggles.count(), 1);
    EXPECT_EQ(toggles.at(0).at(0).toInt(), 1);
    ASSERT_EQ(opens.count(), 1);
    EXPECT_EQ(opens.at(0).at(0).toInt(), 1);

    // Closing an earlier turn's panel rebuilds that row only.
    QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
    state.turns.push_back({{"user", "next"}, {"assistant", "ok"}});
    show();
    // The new turn makes row 1 an earlier row. Clearing the spy drops the signals this update may
    // have caused, so the count of 1 below belongs to the closing alone.
    changed.clear();
    state.expandedRagTurns.clear();
    show();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_FALSE(view.model()->turn(1).hitsExpanded);
    // The rebuilt row keeps its room above the next one.
    const QRect rebuilt = view.list()->rowWidget(1)->geometry();
    EXPECT_GT(rebuilt.height(), 0);
    EXPECT_GT(view.list()->rowWidget(2)->geometry().top(), rebuilt.bottom());
    saveWidgetShot(view, "conversation_view_panel");
}

// A finished bubble is painted without a label until the user reaches for its text: a drag through the window
// selects, the keys copy what is selected and then all of it, a double click selects a word, and the text looks the
// same before and after the label took over.
TEST_F(ConversationViewTest, AFinishedBubblesTextSelectsAndCopiesThroughTheWindowAndLooksTheSame) {
    AppLookForScreens look;
    const QString reply = QStringLiteral(
        "Alpha beta gamma delta.\nSecond line of the reply, long enough to wrap "
        "somewhere in a bubble of three quarters of a narrow view.");
    state.turns.push_back({{"user", "Say it."}, {"assistant", reply.toStdString()}});
    view.resize(440, 700);
    show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ChatBubble* bubble = lastRow()->replyBubble();
    ASSERT_NE(bubble, nullptr);
    BubbleText* body = bubble->body();
    EXPECT_EQ(body->label(), nullptr) << "nothing reached for yet";
    // Taken before the first press, while the body paints the text itself, and compared at the end
    // with what the label paints.
    const QImage painted = bubble->grab().toImage();

    // From the start of the first line to the end of its second word.
    const QFontMetrics metrics(body->font());
    // Points are worked out from the body's own font: half a line height down is the middle of the
    // first line, and one pixel less than the width of "Alpha beta" ends the drag on the last
    // letter, before the space.
    const QPoint from = body->mapTo(&view, QPoint(1, metrics.height() / 2));
    const QPoint to = body->mapTo(&view, QPoint(metrics.horizontalAdvance("Alpha beta") - 1, metrics.height() / 2));
    QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view.windowHandle(), (from + to) / 2);
    QTest::mouseMove(view.windowHandle(), to);
    QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, to);
    ASSERT_NE(body->label(), nullptr);
    EXPECT_EQ(body->label()->selectedText(), QStringLiteral("Alpha beta"));
    // Without this, text left over from earlier could make the copy look as if it had worked.
    QApplication::clipboard()->clear();
    QTest::keyClick(view.windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Alpha beta"));
    QTest::keyClick(view.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view.windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), reply);

    // A right press on a text not reached for yet goes to the label as a press on it would; a double click on a
    // word selects it.
    BubbleText* question = lastRow()->userBubble()->body();
    // The width of "Sa" puts the point inside the word "Say", so the double click has a word to
    // select.
    const QPoint onQuestion = question->mapTo(&view, QPoint(metrics.horizontalAdvance("Sa"), metrics.height() / 2));
    QTest::mouseClick(view.windowHandle(), Qt::RightButton, {}, onQuestion);
    ASSERT_NE(question->label(), nullptr);
    QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, {}, onQuestion);
    EXPECT_EQ(question->label()->selectedText(), QStringLiteral("Say"));

    // Leaving the text clears its selection; what shows is what was painted before.
    view.field()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(body->label()->hasSelectedText());
    EXPECT_EQ(bubble->grab().toImage(), painted);
    QApplication::clipboard()->clear();
}

namespace {

// The items of a menu by name, "(off)" after one that is disabled.
QStringList menuItems(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            items << action->text().section(u'\t', 0, 0).remove(u'&') + (action->isEnabled() ? "" : " (off)");
        }
    }
    return items;
}

// Handles pending events first so that a requested menu can open. Null when no popup is open or
// when the popup is not a menu.
QMenu* openMenu() {
    QApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The lightness of the brightest pixel of an item as the menu draws it.
int brightestOf(QMenu* menu, int item) {
    const QImage picture = menu->grab().toImage();
    const QRect rect = menu->actionGeometry(menu->actions().at(item));
    int brightest = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            brightest = std::max(brightest, picture.pixelColor(x, y).lightness());
        }
    }
    return brightest;
}

// Finds the item by the same cleaned name that menuItems() gives and clicks its centre. It returns
// right after the click, because the menu may be gone by then and must not be looked at again. A
// name not found fails the test but leaves the menu open.
void choose(QMenu* menu, const QString& item) {
    for (QAction* action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0).remove(u'&') == item) {
            const QPoint at = menu->actionGeometry(action).center();
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, at);
            QApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no " << item.toStdString() << " in the menu";
}

}  // namespace

// Each way of asking for the menu opens it on a finished bubble's text: a right press through the window, the menu
// key (which the platform hands to the window as a menu request for the focused widget) and Shift+F10. Copy copies
// the selection, Select All selects the whole text; a text not reached for yet offers it on the first right press;
// a streaming bubble offers none.
TEST_F(ConversationViewTest, AFinishedBubblesTextOffersTheCopyMenuThroughTheWindow) {
    AppLookForScreens look;
    const QString reply = QStringLiteral("Alpha beta gamma\u00a0delta.\nA second line of the reply.");
    state.turns.push_back({{"user", "Say it."}, {"assistant", reply.toStdString()}});
    // The running task applies to this last turn, so row 0 has a finished bubble and row 1 a
    // streaming one in the same view.
    state.turns.push_back({{"user", "And more?"}, {"assistant", "Still"}});
    state.task = {{"phase", "chat_generate"}};
    view.resize(440, 700);
    show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    BubbleText* body = view.list()->rowWidget(0)->replyBubble()->body();
    const QFontMetrics metrics(body->font());
    const QPoint onText = body->mapTo(&view, QPoint(metrics.horizontalAdvance("Al"), metrics.height() / 2));

    ASSERT_EQ(body->label(), nullptr);
    QTest::mouseClick(view.windowHandle(), Qt::RightButton, {}, onText);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr) << "a right press on a text not reached for yet";
    EXPECT_EQ(menuItems(menu), QStringList({"Copy (off)", "Select All"}));
    // Select All is action 2 because the separator between the two items counts as action 1. The
    // margin of 40, on a scale of 0 to 255, keeps a tiny difference in drawing from passing as
    // "off".
    EXPECT_LT(brightestOf(menu, 0) + 40, brightestOf(menu, 2)) << "Copy is drawn as off";
    ASSERT_NE(body->label(), nullptr);
    choose(menu, "Select All");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // A text selection gives its line breaks as paragraph separators, so the expected text is
    // converted before comparing.
    EXPECT_EQ(body->label()->selectedText(), QString(reply).replace(u'\n', QChar::ParagraphSeparator));
    EXPECT_TRUE(body->label()->hasFocus());
    QTest::mouseClick(view.windowHandle(), Qt::RightButton, {}, onText);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    choose(menu, "Copy");
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(u'\n'));
    QApplication::clipboard()->clear();
    QTest::keyClick(view.windowHandle(), Qt::Key_C, Qt::ControlModifier);
    // Compared with what Ctrl+C yields, not with the reply, so that both ways must treat the
    // non-breaking space and the line break alike.
    EXPECT_EQ(copied, QApplication::clipboard()->text()) << "as Ctrl+C copies it";

    const struct {
        const char* way;
        std::function<void()> ask;
    } ways[] = {
        {"right press", [&] { QTest::mouseClick(view.windowHandle(), Qt::RightButton, {}, onText); }},
        {"menu key",
         [&] {
             // A keyboard request carries no useful position, so the menu has to find its own
             // place. The check on menu->pos() below makes sure that it opens over the text.
             QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
             QCoreApplication::sendEvent(view.windowHandle(), &request);
         }},
        {"Shift+F10", [&] { QTest::keyClick(view.windowHandle(), Qt::Key_F10, Qt::ShiftModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const QPoint from = body->mapTo(&view, QPoint(1, metrics.height() / 2));
        const QPoint to = body->mapTo(&view, QPoint(metrics.horizontalAdvance("Alpha beta") - 1, metrics.height() / 2));
        // A click first: a press in a selection would drag it.
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, to);
        QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view.windowHandle(), to);
        QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, to);
        ASSERT_EQ(body->label()->selectedText(), QStringLiteral("Alpha beta"));
        way.ask();
        menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(body->rect().contains(body->mapFromGlobal(menu->pos()))) << "opened at the text";
        EXPECT_EQ(menuItems(menu), QStringList({"Copy", "Select All"}));
        QApplication::clipboard()->clear();
        choose(menu, "Copy");
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Alpha beta"));
        EXPECT_EQ(body->label()->selectedText(), QStringLiteral("Alpha beta")) << "the menu keeps the selection";
    }
    QApplication::clipboard()->clear();

    const StreamedText* streamed = lastRow()->replyBubble()->streamed();
    ASSERT_TRUE(streamed->isVisible());
    QTest::mouseClick(view.windowHandle(), Qt::RightButton, {}, streamed->mapTo(&view, QPoint(2, 2)));
    EXPECT_EQ(openMenu(), nullptr) << "a streaming bubble offers no menu";
}

// A reply of megabytes would take the UI thread for minutes to lay out: the bubble shows its head, and the button
// under it asks for the whole reply, which the turn still holds. The head stays as it is while the reply streams on.
TEST_F(ConversationViewTest, AHugeReplyShowsItsHeadAndCopiesWhole) {
    state.turns.push_back({{"user", "Tell me everything."}, {"assistant", ""}});
    // 3 MiB of a one-byte character, so the bytes of the std::string and the characters of a
    // QString can be compared directly later on.
    const std::string reply(3 * 1024 * 1024, 'w');
    streamInto(reply.substr(0, reply.size() / 2));
    ConversationTurnRow* row = lastRow();
    ASSERT_NE(row, nullptr);
    const ChatBubble* bubble = row->replyBubble();
    ASSERT_NE(bubble, nullptr);
    streamInto(reply);
    ASSERT_EQ(lastRow(), row);
    EXPECT_EQ(row->replyBubble(), bubble);
    state.task = {{"phase", "idle"}};
    show();
    // Looked up again because the end of the stream may rebuild the row.
    row = lastRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->replyBubble()->body()->text(),
              QString(shown_text::kMaxBubbleChars, 'w') + QString::fromUtf8("\n… (cut)"));

    auto* copy = row->findChild<QToolButton*>("copyWholeReply");
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isVisible());
    QSignalSpy asked(&view, &ConversationView::copyWholeReplyRequested);
    // Press and release are sent apart, with events handled in between, so the button must survive
    // an update while it is held down and still count as clicked.
    QTest::mousePress(copy, Qt::LeftButton, {}, copy->rect().center());
    QApplication::processEvents();
    QTest::mouseRelease(copy, Qt::LeftButton, {}, copy->rect().center());
    ASSERT_EQ(asked.count(), 1);
    const int turn = asked.at(0).at(0).toInt();
    EXPECT_EQ(turn, static_cast<int>(state.turns.size()) - 1);
    // The signal brings only the turn's index, here 0. The text comes from the state, so it has
    // its full length even though the bubble was cut.
    EXPECT_EQ(conversation_rules::wholeReply(state, turn).size(), qsizetype(reply.size()));
    EXPECT_EQ(state.turns.back()["assistant"].get<std::string>().size(), reply.size());
}

}  // namespace conversation_view_test

TEST(ChatInputFieldTest, UnderTheAppLookItsLinesShowWhole) {
    AppLookForScreens look;
    ChatInputField field;
    field.resize(600, 40);
    field.show();
    // Compares the room inside the border and padding with what the text needs, the document's
    // margin above and below included. With a line spacing of 20 and a margin of 4, four lines
    // need 88 pixels.
    const auto showsWhole = [&field](int lines) {
        const int text = field.fontMetrics().lineSpacing() * lines + 2 * int(field.document()->documentMargin());
        return field.viewport()->height() >= text;
    };
    EXPECT_TRUE(showsWhole(1)) << "the styled border and padding must not clip the line";
    for (int line = 2; line <= 4; ++line) {
        QTest::keyClick(&field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(&field, "more");
    }
    QApplication::processEvents();
    EXPECT_TRUE(showsWhole(4));
}

TEST(ChatBubbleTest, TheStreamingCursorIsAmber) {
    AppLookForScreens look;
    ChatBubble bubble({.text = QStringLiteral("Growing"), .streaming = true});
    // The bubble stands in no layout here, so nothing else would give it the size its text needs.
    bubble.resize(bubble.sizeHint());
    QImage picture(bubble.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without the fill, leftover memory could be counted as
    // amber.
    picture.fill(Qt::black);
    bubble.render(&picture);
    const QColor amber = QColor::fromRgba(AppColors::kChatAmberAccent);
    int amberPixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Adds 1 for a pixel whose red, green and blue are each less than 24 away from the
            // accent, so that slightly blended pixels count too. A red of 20 less still matches,
            // one of 24 less does not.
            amberPixels += std::abs(pixel.red() - amber.red()) < 24 && std::abs(pixel.green() - amber.green()) < 24 &&
                           std::abs(pixel.blue() - amber.blue()) < 24;
        }
    }
    EXPECT_GT(amberPixels, 10);
}
