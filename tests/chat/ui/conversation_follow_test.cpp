// The conversation on the composed chat page while the stand-in streams a reply word by word through the page's
// own poll, on the stand-in's manual clock: where the view stands after streamed words, resizes and the user's wheel.

#include <string>

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "chat/ui/conversation_list.h"
#include "chat/ui/conversation_turn_row.h"
#include "chat/ui/conversation_turns_model.h"
#include "chat/ui/conversation_view.h"
#include "chat_page_fixture.h"
#include "support/standin_models.h"
#include "support/window_wheel.h"
#include "widgets/chat_input_field.h"

namespace conversation_follow_test {

// Where the user's view stands: the row at the top of the list's viewport and how far the row starts above it.
struct TopRow {
    int row = -1;
    int y = 0;
    bool operator==(const TopRow&) const = default;
};

class ConversationFollowTest : public ChatPageTest {
protected:
    // A thread whose earlier turns hold long pasted texts, open with its model loaded.
    void openLongThread() {
        ASSERT_NO_FATAL_FAILURE(standin::installEntityModel(kModel));
        chat = openPage();
        ASSERT_EQ(standin::control(R"({"clock": "manual"})"), 0);
        std::string pasted;
        while (pasted.size() < 3000) {
            pasted += "a pasted line of words that wraps\n";
        }
        KessalJson turns = KessalJson::array();
        for (int i = 0; i < 40; ++i) {
            turns.push_back({{"user", std::to_string(i) + " " + pasted}, {"assistant", "Answer " + std::to_string(i)}});
        }
        ASSERT_NO_FATAL_FAILURE(openThread(*chat, turns));
        ASSERT_EQ(standin::control(R"({"advance_ms": 60000})"), 0);
        ASSERT_TRUE(waitFor([this] { return modelReady(*chat); }));
        settle();
        view = chat->findChild<ConversationView*>();
        ASSERT_NE(view, nullptr);
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    ConversationList* list() const { return view->list(); }
    int rows() const { return view->model()->rowCount(); }
    std::string lastReply() const { return chat->controller().state().turns.back().value("assistant", std::string()); }

    // The message typed into the field and sent with Enter through the window.
    void send(const char* text) {
        view->field()->setFocus();
        ASSERT_TRUE(waitFor([this] { return view->field()->isEnabled() && view->field()->hasFocus(); }));
        QTest::keyClicks(view->field(), text);
        QTest::keyClick(host.windowHandle(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([this] { return chat->controller().state().replyRunning(); }));
    }
    // Moves the stand-in's clock on and waits until the page shows more of the reply.
    void streamMore(int ms) {
        const std::string before = lastReply();
        ASSERT_EQ(standin::control(KessalJson{{"advance_ms", ms}}.dump()), 0);
        ASSERT_TRUE(waitFor([&] { return lastReply() != before; })) << "after " << before;
        settle();
    }
    void resizeTo(QSize size) {
        host.resize(size);
        ASSERT_TRUE(waitFor([&] { return host.size() == size; }));
        settle();
    }
    // A wheel turned through the window over the middle of the list.
    void wheel(int notches) {
        wheelOver(list()->viewport(), notches);
        settle();
    }

    // The end is in view: the bar at its end and the last row's bottom on the end's padding.
    ::testing::AssertionResult atEnd() const {
        const QScrollBar* bar = list()->verticalScrollBar();
        const ConversationTurnRow* last = list()->rowWidget(rows() - 1);
        if (last == nullptr || !last->isVisible()) {
            return ::testing::AssertionFailure() << "the last row is not shown";
        }
        const int bottom = last->geometry().bottom() + 1;
        if (bar->value() != bar->maximum() || bottom != list()->viewport()->height() - 12) {
            return ::testing::AssertionFailure()
                   << "bar " << bar->value() << " of " << bar->maximum() << ", last row's bottom " << bottom << " in "
                   << list()->viewport()->height();
        }
        return ::testing::AssertionSuccess();
    }
    TopRow topRow() const {
        for (int row = 0; row < rows(); ++row) {
            const ConversationTurnRow* widget = list()->rowWidget(row);
            if (widget != nullptr && widget->isVisible() && widget->geometry().top() <= 0 &&
                widget->geometry().bottom() >= 0) {
                return {row, widget->geometry().top()};
            }
        }
        return {};
    }

    AIChatPage* chat = nullptr;
    ConversationView* view = nullptr;
};

TEST_F(ConversationFollowTest, AtTheEndTheViewFollowsEveryWordAndEveryResize) {
    ASSERT_NO_FATAL_FAILURE(openLongThread());
    EXPECT_TRUE(atEnd()) << "a thread opens at its end";
    ASSERT_NO_FATAL_FAILURE(send("tell me about the planets"));
    // The prefill, then the first word.
    ASSERT_NO_FATAL_FAILURE(streamMore(650));
    EXPECT_TRUE(atEnd());
    for (const QSize size : {QSize(1000, 700), QSize(440, 800), QSize(440, 560), QSize(900, 560), QSize(1280, 800)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ASSERT_NO_FATAL_FAILURE(resizeTo(size));
        EXPECT_TRUE(atEnd()) << "after the resize";
        ASSERT_NO_FATAL_FAILURE(streamMore(50));
        EXPECT_TRUE(atEnd()) << "after a word";
    }
    ASSERT_EQ(standin::control(R"({"advance_ms": 5000})"), 0);
    ASSERT_TRUE(waitFor([this] { return !chat->controller().state().replyRunning(); }));
    settle();
    EXPECT_TRUE(atEnd()) << "after the reply's end";
}

TEST_F(ConversationFollowTest, ScrolledAwayTheViewStaysWhereTheUserLeftItUntilTheUserComesBack) {
    ASSERT_NO_FATAL_FAILURE(openLongThread());
    ASSERT_NO_FATAL_FAILURE(send("tell me about the planets"));
    ASSERT_NO_FATAL_FAILURE(streamMore(650));
    ASSERT_TRUE(atEnd());

    wheel(8);
    const TopRow left = topRow();
    ASSERT_GE(left.row, 0);
    ASSERT_LT(left.row, rows() - 1) << "the wheel took the view away from the end";
    ASSERT_LT(list()->verticalScrollBar()->value(), list()->verticalScrollBar()->maximum());

    // New words, a new height and a new width: the row the user left at the top stays there (a new width keeps
    // the same share of it above the view).
    ASSERT_NO_FATAL_FAILURE(streamMore(50));
    EXPECT_EQ(topRow(), left) << "after a word";
    ASSERT_NO_FATAL_FAILURE(resizeTo(QSize(1280, 600)));
    EXPECT_EQ(topRow(), left) << "after a new height";
    ASSERT_NO_FATAL_FAILURE(streamMore(50));
    EXPECT_EQ(topRow(), left) << "after a word";
    for (const QSize size : {QSize(900, 600), QSize(440, 600)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ASSERT_NO_FATAL_FAILURE(resizeTo(size));
        EXPECT_EQ(topRow().row, left.row) << "after a new width";
        ASSERT_NO_FATAL_FAILURE(streamMore(50));
        EXPECT_EQ(topRow().row, left.row) << "after a word";
        EXPECT_FALSE(atEnd());
    }
    ASSERT_EQ(standin::control(R"({"advance_ms": 5000})"), 0);
    ASSERT_TRUE(waitFor([this] { return !chat->controller().state().replyRunning(); }));
    settle();
    EXPECT_EQ(topRow().row, left.row) << "after the reply's end";

    // Back at the end by the wheel, the view follows again; a message sent from higher up brings it to the end.
    wheel(-400);
    ASSERT_TRUE(atEnd());
    ASSERT_NO_FATAL_FAILURE(resizeTo(QSize(1000, 700)));
    EXPECT_TRUE(atEnd()) << "after a resize";
    wheel(3);
    ASSERT_FALSE(atEnd());
    ASSERT_NO_FATAL_FAILURE(send("and the moons?"));
    ASSERT_NO_FATAL_FAILURE(streamMore(650));
    EXPECT_TRUE(atEnd()) << "the user's own message";
    ASSERT_NO_FATAL_FAILURE(streamMore(50));
    EXPECT_TRUE(atEnd()) << "after a word";
}

}  // namespace conversation_follow_test
