/*
 * Watches key events through an event filter on the application object. Each one first updates the
 * set of held keys, so a handler asking isPressed() sees the state after the event, and is then
 * offered to the handlers in the order they were added.
 */
#include "engine/ui/hardware_keyboard.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

HardwareKeyboard& HardwareKeyboard::instance() {
    // The application owns the keyboard and deletes it; the QPointer then turns null instead of
    // dangling.
    static QPointer<HardwareKeyboard> keyboard;
    if (keyboard == nullptr) {
        keyboard = new HardwareKeyboard(QCoreApplication::instance());
    }
    return *keyboard;
}

HardwareKeyboard::HardwareKeyboard(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

int HardwareKeyboard::addHandler(Handler handler) {
    const int token = m_nextToken++;
    m_handlers.emplace_back(token, std::move(handler));
    return token;
}

void HardwareKeyboard::removeHandler(int token) {
    std::erase_if(m_handlers, [token](const auto& entry) { return entry.first == token; });
}

bool HardwareKeyboard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate && QApplication::activeWindow() == nullptr) {
        forgetPressed();
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return QObject::eventFilter(watched, event);
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (type == QEvent::KeyPress) {
        m_pressed.insert(key.key());
    } else if (!key.isAutoRepeat()) {
        m_pressed.erase(key.key());
    }
    // A handler may remove others (or itself) while it runs; each is looked up again before it is called.
    std::vector<int> tokens;
    tokens.reserve(m_handlers.size());
    for (const auto& entry : m_handlers) {
        tokens.push_back(entry.first);
    }
    bool taken = false;
    for (const int token : tokens) {
        const auto found = std::find_if(m_handlers.begin(), m_handlers.end(),
                                        [token](const auto& entry) { return entry.first == token; });
        if (found != m_handlers.end()) {
            // Called through a copy, since a handler that removes itself would otherwise destroy
            // the function while it runs.
            const Handler handler = found->second;
            // The handler stands left of the || so that it runs even when an earlier one has taken
            // the event.
            taken = handler(key) || taken;
        }
    }
    return taken;
}

#include "moc_hardware_keyboard.cpp"
