/*
 * Turns pressing keys into calls of pressKey(), whose base version calls press() on the way down
 * if canPress() agrees. Other keys go to QWidget.
 */
#include "widgets/tap_control.h"

#include <QKeyEvent>

#include "widgets/accessible_roles.h"

namespace {

bool isPressKey(const QKeyEvent& event) {
    const int key = event.key();
    // The Enter key of the number pad carries the keypad modifier, so that one is disregarded.
    // With Shift, Ctrl or another modifier held, the key is no press.
    const Qt::KeyboardModifiers others = event.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    return others == Qt::NoModifier && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
}

}  // namespace

TapControl::TapControl(QAccessible::Role role, QWidget* parent) : QWidget(parent), m_role(role) {
    installAccessibleControls();
    setFocusPolicy(Qt::StrongFocus);
}

void TapControl::pressKey(bool down) {
    if (down && canPress()) {
        press();
    }
}

void TapControl::keyPressEvent(QKeyEvent* event) {
    if (!isPressKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key presses once: its repeats are accepted without effect.
    if (!event->isAutoRepeat()) {
        pressKey(true);
    }
    event->accept();
}

void TapControl::keyReleaseEvent(QKeyEvent* event) {
    if (!isPressKey(*event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (!event->isAutoRepeat()) {
        pressKey(false);
    }
    event->accept();
}

#include "moc_tap_control.cpp"
