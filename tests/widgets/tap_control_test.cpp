// A painted control of our own is a control for the keyboard and for assistive technology: its keys press it, and
// its accessible interface gives its role, its name and a press action, none while it takes no press.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "widgets/tap_control.h"

namespace tap_control_test {

// A minimal control that counts its presses and lets a test set the two answers, checked and
// pressable, that the base class asks for through its virtual methods. Both can change during a
// test, so the base must ask again rather than remember them.
class CountingTile : public TapControl {
public:
    explicit CountingTile(QAccessible::Role role) : TapControl(role) {}

    void press() override { ++presses; }
    bool isChecked() const override { return chosen; }
    bool canPress() const override { return pressable; }

    int presses = 0;
    bool chosen = false;
    bool pressable = true;
};

TEST(TapControl, ItsKeysPressItOnceAKeyAndNotWhileItTakesNoPress) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool pressable;
        int presses;
    };
    // The keypad's Enter arrives with KeypadModifier set and must still press, while Shift must
    // stop Space from doing so.
    const Case cases[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier, true, 1},
        {"Return", Qt::Key_Return, Qt::NoModifier, true, 1},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, true, 1},
        {"Shift+Space", Qt::Key_Space, Qt::ShiftModifier, true, 0},
        {"a letter", Qt::Key_A, Qt::NoModifier, true, 0},
        {"Space on a dimmed zone", Qt::Key_Space, Qt::NoModifier, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tile for each case starts the count at zero.
        CountingTile tile(QAccessible::Button);
        tile.pressable = c.pressable;
        EXPECT_EQ(tile.focusPolicy(), Qt::StrongFocus);
        QTest::keyClick(&tile, c.key, c.modifiers);
        // A held key repeats its press but presses once.
        QKeyEvent repeat(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
        // The event is marked as an auto-repeat, so for Space the count stays at the 1 that
        // keyClick gave. sendEvent delivers it at once, which lets it live on the stack.
        QApplication::sendEvent(&tile, &repeat);
        EXPECT_EQ(tile.presses, c.presses);
    }
}

TEST(TapControl, AssistiveTechnologyFindsItsRoleNameStateAndPressAction) {
    CountingTile tile(QAccessible::RadioButton);
    tile.setToolTip("Vibe: echo");
    tile.chosen = true;
    // Qt keeps and owns this interface, so it is not deleted here.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&tile);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::RadioButton);
    EXPECT_EQ(node->text(QAccessible::Name), "Vibe: echo") << "the tooltip names it without a name of its own";
    tile.setAccessibleName("Echo");
    EXPECT_EQ(node->text(QAccessible::Name), "Echo");
    EXPECT_TRUE(node->state().checked);
    QAccessibleActionInterface* actions = node->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tile.presses, 1);

    // The node and actions fetched earlier are used again, so this shows that state and action
    // names follow canPress() at the time of the call.
    tile.pressable = false;
    EXPECT_TRUE(node->state().disabled);
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The action is invoked although it is no longer listed, as a client holding an old list might
    // do; the count must stay at 1.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tile.presses, 1);
}

}  // namespace tap_control_test
