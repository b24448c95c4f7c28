/*
 * Matches the engine's movement keys to the physical keyboard and tells whether a widget takes
 * typed text.
 */
#include "multiverse/ui/construct_move_keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "engine/kessal_engine.h"
#include "engine/ui/hardware_keyboard.h"
#include "multiverse/construct_key_rules.h"

bool syncConstructSurfaceMoveKeys(KessalEngine& engine) {
    // The handle is tested first, so an engine without one is not asked for its view mode.
    if (engine.handle() == 0 || !KessalEngine::isSurfaceViewMode(engine.constructViewMode())) {
        return false;
    }
    const HardwareKeyboard& keyboard = HardwareKeyboard::instance();
    for (const ConstructMoveKey& move : kConstructMoveKeys) {
        engine.key(move.name, keyboard.isPressed(move.key));
    }
    return true;
}

// Climbs through the parents, and the first field found decides: a read-only one gives false even
// if an editable one encloses it. Null, as when nothing has the focus, gives false.
bool constructTextInput(const QWidget* widget) {
    // The focus may sit on a part of a field (the line of a spin box or an editable combo box).
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
            return !line->isReadOnly();
        }
        if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
            return !text->isReadOnly();
        }
        if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
            return !plain->isReadOnly();
        }
    }
    return false;
}

bool constructTextInputHasFocus() {
    return constructTextInput(QApplication::focusWidget());
}
