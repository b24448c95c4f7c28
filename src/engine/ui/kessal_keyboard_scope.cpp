#include "engine/ui/kessal_keyboard_scope.h"

#include <array>
#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QShowEvent>

#include "engine/kessal_engine.h"

namespace {

struct KeyName {
    int key;
    const char* name;
};

// Qt reports both Shift keys as Qt::Key_Shift.
constexpr std::array<KeyName, 14> kKeyMap{{
    {Qt::Key_W, "w"},
    {Qt::Key_A, "a"},
    {Qt::Key_S, "s"},
    {Qt::Key_D, "d"},
    {Qt::Key_Q, "q"},
    {Qt::Key_T, "t"},
    {Qt::Key_H, "h"},
    {Qt::Key_Space, "space"},
    {Qt::Key_C, "c"},
    {Qt::Key_Shift, "shift"},
    {Qt::Key_Up, "arrowup"},
    {Qt::Key_Down, "arrowdown"},
    {Qt::Key_Left, "arrowleft"},
    {Qt::Key_Right, "arrowright"},
}};

}  // namespace

KessalKeyboardScope::KessalKeyboardScope(QWidget* child, QWidget* parent) : SingleChildHost(child, parent) {
    setObjectName(QStringLiteral("kessal-keyboard"));
    setFocusPolicy(Qt::StrongFocus);
    // Sees every mouse press before its receiver, so that presses inside the scope focus it.
    QCoreApplication::instance()->installEventFilter(this);
}

const char* KessalKeyboardScope::engineKeyName(int key) {
    for (const KeyName& entry : kKeyMap) {
        if (entry.key == key) {
            return entry.name;
        }
    }
    return nullptr;
}

bool KessalKeyboardScope::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        if (isAncestorOf(target) && !insideTextField(target)) {
            setFocus(Qt::MouseFocusReason);
        }
    }
    return false;
}

bool KessalKeyboardScope::insideTextField(const QWidget* target) const {
    // A text field keeps the focus that the press gave it; a multi-line one is pressed on its viewport.
    for (const QWidget* widget = target; widget != nullptr && widget != this; widget = widget->parentWidget()) {
        if (widget->testAttribute(Qt::WA_InputMethodEnabled)) {
            return true;
        }
    }
    return false;
}

void KessalKeyboardScope::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        setFocus(Qt::OtherFocusReason);
    }
}

void KessalKeyboardScope::keyPressEvent(QKeyEvent* event) {
    const char* const name = forwardedName(*event);
    if (name == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key sends a down for the first press and for every repeat.
    send(name, true);
    event->accept();
}

void KessalKeyboardScope::keyReleaseEvent(QKeyEvent* event) {
    const char* const name = forwardedName(*event);
    if (name == nullptr) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // The releases Qt sends between the repeats of a held key are not real key-ups.
    if (!event->isAutoRepeat()) {
        send(name, false);
    }
    event->accept();
}

void KessalKeyboardScope::focusOutEvent(QFocusEvent* event) {
    // The releases of the held keys would go to another widget or application.
    const std::set<std::string_view> held = m_held;
    for (const std::string_view name : held) {
        send(name.data(), false);
    }
    QWidget::focusOutEvent(event);
}

const char* KessalKeyboardScope::forwardedName(const QKeyEvent& event) const {
    // A key that a focused descendant left unhandled still arrives here; only the scope's own focus counts.
    if (!m_keysEnabled || !hasFocus()) {
        return nullptr;
    }
    return engineKeyName(event.key());
}

void KessalKeyboardScope::send(const char* name, bool down) {
    try {
        KessalEngine& engine = m_target ? *m_target : KessalEngine::instance();
        engine.key(name, down);
        if (down) {
            m_held.insert(name);
        } else {
            m_held.erase(name);
        }
    } catch (const std::exception& error) {
        m_sendFailures.failed("KessalKeyboardScope: key not sent", error);
    }
}

#include "moc_kessal_keyboard_scope.cpp"
