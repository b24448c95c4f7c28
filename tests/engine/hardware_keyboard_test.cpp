/*
 * Checks how the keyboard tracks held keys and offers key events to its handlers ahead of the
 * focus widget. Each test sends Qt key events to a focused sink that accepts and counts whatever
 * reaches it, so an unchanged count means a handler took the event. The tests share one keyboard
 * instance, so the fixture clears its held keys before a test and removes the added handlers after
 * it.
 */
#include "engine/ui/hardware_keyboard.h"

#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A focusable widget that takes every key it is sent and counts them.
class HardwareKeyboardSink final : public QWidget {
public:
    HardwareKeyboardSink() { setFocusPolicy(Qt::StrongFocus); }
    int received = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        ++received;
        // An ignored key event would travel on to the parent window.
        event->accept();
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        ++received;
        event->accept();
    }
};

class HardwareKeyboardTest : public testing::Test {
protected:
    void SetUp() override {
        // A test may end with a key still down, as the one that presses Q does, and that key would
        // otherwise read as held in the next.
        keyboard.forgetPressed();
        // The layout makes the window the sink's parent, so the window deletes it.
        sink = new HardwareKeyboardSink;
        (new QVBoxLayout(&window))->addWidget(sink);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        // Only an active window can hold the focus widget that send() delivers to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        sink->setFocus();
    }
    void TearDown() override {
        // A test may already have removed one of these, so a token can be removed twice.
        for (const int token : tokens) {
            keyboard.removeHandler(token);
        }
    }

    // Sends a key event to the focus widget the way the application delivers it; true when a handler took it.
    bool send(QEvent::Type type, int key, bool autoRepeat = false) {
        const int before = sink->received;
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
        return sink->received == before;
    }
    void add(HardwareKeyboard::Handler handler) { tokens.push_back(keyboard.addHandler(std::move(handler))); }

    HardwareKeyboard& keyboard = HardwareKeyboard::instance();
    // Kept in the order of adding: front() is the first handler, back() the latest.
    std::vector<int> tokens;
    QWidget window;
    HardwareKeyboardSink* sink = nullptr;
};

TEST_F(HardwareKeyboardTest, AKeyIsHeldFromItsPressThroughItsRepeatsToItsRelease) {
    send(QEvent::KeyPress, Qt::Key_W);
    send(QEvent::KeyPress, Qt::Key_Shift);
    EXPECT_TRUE(keyboard.isPressed(Qt::Key_W));
    // A repeating key gives a flagged release and a flagged press while it stays down.
    send(QEvent::KeyRelease, Qt::Key_W, true);
    send(QEvent::KeyPress, Qt::Key_W, true);
    EXPECT_TRUE(keyboard.isPressed(Qt::Key_W)) << "a repeat's release is no release";
    send(QEvent::KeyRelease, Qt::Key_W);
    EXPECT_FALSE(keyboard.isPressed(Qt::Key_W));
    EXPECT_TRUE(keyboard.isPressed(Qt::Key_Shift));
    EXPECT_FALSE(keyboard.isPressed(Qt::Key_A));
    send(QEvent::KeyRelease, Qt::Key_Shift);
}

TEST_F(HardwareKeyboardTest, EveryHandlerSeesTheEventAndAnyOneOfThemTakesIt) {
    std::vector<int> seen;
    add([&](const QKeyEvent& event) {
        seen.push_back(1);
        return event.key() == Qt::Key_O;
    });
    add([&](const QKeyEvent&) {
        seen.push_back(2);
        return false;
    });
    EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_O));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    seen.clear();
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_E)) << "taken by no one, the focus widget gets it";
    EXPECT_FALSE(seen.empty());

    keyboard.removeHandler(tokens.front());
    seen.clear();
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_O));
    EXPECT_EQ(seen.front(), 2);
    EXPECT_TRUE(keyboard.isPressed(Qt::Key_O)) << "a taken key is held all the same";
}

TEST_F(HardwareKeyboardTest, AHandlerMayRemoveAnotherWhileItRuns) {
    int second = 0;
    add([&](const QKeyEvent&) {
        // By the time a key is sent, back() is the handler added below, which must then be skipped
        // within the same event.
        keyboard.removeHandler(tokens.back());
        return false;
    });
    add([&](const QKeyEvent&) { return ++second > 0; });
    send(QEvent::KeyPress, Qt::Key_Q);
    EXPECT_EQ(second, 0);
}

TEST_F(HardwareKeyboardTest, HeldKeysAreForgottenWhenTheApplicationLosesTheFocus) {
    send(QEvent::KeyPress, Qt::Key_W);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(keyboard.isPressed(Qt::Key_W)) << "another window of the application still gets the release";

    // With no active window left, the release of W would go to another application.
    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(keyboard.isPressed(Qt::Key_W));
}

}  // namespace
