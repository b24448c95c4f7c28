/*
 * Watches the application's events through one event filter and acts on those that belong to the
 * navigator. Key and mouse presses record in m_keysLead which of the two led last, and a following
 * focus change reads it to decide whether the ring follows or hides. Enter and Escape end in
 * click() on a button, so the button's own handlers do the work; returning true keeps the key from
 * its receiver.
 */
#include "widgets/navigator_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include "widgets/accessible_roles.h"
#include "widgets/app_navigator.h"
#include "widgets/focus_ring.h"

namespace {

// A page's Back button, or a panel's Close button.
bool isBackButton(const QAbstractButton& button) {
    if (button.objectName() == QLatin1String("overlayBack")) {
        return true;
    }
    // Compared whole and by case: "Back" matches, "Go back" does not.
    for (const QString& said : {button.accessibleName(), button.toolTip(), button.text()}) {
        if (said == QLatin1String("Back") || said == QLatin1String("Close")) {
            return true;
        }
    }
    return false;
}

bool keyboardReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

}  // namespace

NavigatorKeys::NavigatorKeys(AppNavigator& navigator) : QObject(&navigator), m_navigator(navigator) {
    installAccessibleControls();
    // Installed on the application, because focus and key events go to the focused widget and not
    // to the navigator.
    QCoreApplication::instance()->installEventFilter(this);
}

FocusRing& NavigatorKeys::ring() {
    if (m_ring.isNull()) {
        m_ring = new FocusRing(&m_navigator);
    }
    return *m_ring;
}

bool NavigatorKeys::concerns(const QObject* receiver) const {
    // An application filter also sees objects that are not widgets; the cast below relies on this
    // check.
    if (!receiver->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<const QWidget*>(receiver);
    // Keys go to the focus widget, or to the window when nothing has the focus.
    return widget == &m_navigator || m_navigator.isAncestorOf(widget) ||
           (widget == m_navigator.window() && QApplication::focusWidget() == nullptr);
}

bool NavigatorKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            if (watched->isWidgetType() && m_navigator.isAncestorOf(static_cast<QWidget*>(watched))) {
                // A button that turns itself off under a press hands the focus on with a Tab reason too: only a
                // key moves the ring.
                if (keyboardReason(static_cast<QFocusEvent*>(event)->reason()) && m_keysLead) {
                    ring().follow(static_cast<QWidget*>(watched));
                } else if ((m_ring ? m_ring->target() : nullptr) != watched) {
                    ring().hideRing();
                }
            }
            break;
        case QEvent::MouseButtonPress:
            // Set for a press anywhere, even outside the navigator; only hiding the ring asks
            // where the press was.
            m_keysLead = false;
            if ((m_ring ? m_ring->target() : nullptr) != nullptr && concerns(watched)) {
                ring().hideRing();
            }
            break;
        case QEvent::KeyPress: {
            if (!concerns(watched)) {
                break;
            }
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // Set before the receiver handles the key, so the focus change that a Tab causes
            // already finds it true.
            m_keysLead = true;
            if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
                return pressFocusedButton(watched, key);
            }
            // A held Escape repeats; leaving the repeats out makes it go back one step, not
            // several.
            if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier && !key.isAutoRepeat()) {
                return goBack();
            }
            break;
        }
        default:
            break;
    }
    return false;
}

bool NavigatorKeys::pressFocusedButton(QObject* receiver, const QKeyEvent& key) {
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    // Enter on the number pad carries the keypad modifier and still counts; Ctrl+Enter is passed
    // on to the receiver.
    const Qt::KeyboardModifiers others = key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (button == nullptr || !button->isEnabled() || !button->hasFocus() || others != Qt::NoModifier) {
        return false;
    }
    // Repeats are swallowed without a click, so a held Enter presses once.
    if (!key.isAutoRepeat()) {
        button->click();
    }
    return true;
}

QAbstractButton* NavigatorKeys::backButton() const {
    const AppRoute* top = m_navigator.top();
    // Sheets and dialogs take Escape themselves, as far as they may be dismissed; a full-screen panel has a Close.
    if (top == nullptr || (top->kind() != RouteKind::Page && top->kind() != RouteKind::FullscreenDialog) ||
        top->content() == nullptr) {
        return nullptr;
    }
    QAbstractButton* found = nullptr;
    for (QAbstractButton* button : top->content()->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() && isBackButton(*button)) {
            found = button;
        }
    }
    return found;
}

bool NavigatorKeys::goBack() {
    QAbstractButton* back = backButton();
    if (back == nullptr) {
        return false;
    }
    back->click();
    return true;
}

#include "moc_navigator_keys.cpp"
