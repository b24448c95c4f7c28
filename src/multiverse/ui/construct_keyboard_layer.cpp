/*
 * Feeds the keyboard into the engine while a planet surface is shown. The handler registered in
 * the constructor passes key events to onKey, which sends movement keys on through onMoveKey and
 * send, and looks other presses up with constructKeyPress before run carries out the command.
 * m_held records the movement names last sent down, so that a release, a focus change or a new
 * view can bring the engine back in line with the keyboard. Exceptions from engine calls end in
 * m_failures instead of passing into Qt.
 */
#include "multiverse/ui/construct_keyboard_layer.h"

#include <exception>
#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "engine/kessal_engine.h"
#include "engine/ui/hardware_keyboard.h"
#include "multiverse/ui/construct_move_keys.h"

namespace {

constexpr std::int32_t kOrbitPreset = 0;
constexpr std::int32_t kPlayerPreset = 1;

// Holding a key makes Qt deliver auto-repeat releases between the repeated presses; counting those
// would lift a key that is still down.
bool realRelease(const QKeyEvent& event) {
    return event.type() == QEvent::KeyRelease && !event.isAutoRepeat();
}

}  // namespace

ConstructKeyboardLayer::ConstructKeyboardLayer(ConstructKeyboardActions actions, QWidget* child, QWidget* parent)
    : SingleChildHost(child, parent), m_actions(std::move(actions)) {
    // These two are called later without a test for empty; the other callbacks are optional and
    // tested before each call.
    Q_ASSERT(m_actions.active && m_actions.afterFrame);
    setObjectName(QStringLiteral("construct-keyboard"));
    m_handler = HardwareKeyboard::instance().addHandler([this](const QKeyEvent& event) { return onKey(event); });
    // A null widget means the application lost the focus, so the releases may never arrive here.
    // Focus moving to, say, a button leaves the keys held.
    m_focusLink = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && !constructTextInput(now)) {
            return;
        }
        try {
            releaseHeldMoveKeys();
        } catch (const std::exception& error) {
            m_failures.failed("ConstructKeyboardLayer: keys not released on focus loss", error);
        }
    });
}

ConstructKeyboardLayer::~ConstructKeyboardLayer() {
    // The children, deleted after this, move the focus.
    disconnect(m_focusLink);
    // The handler captures this, so it has to be gone before the object is.
    HardwareKeyboard::instance().removeHandler(m_handler);
    if (!m_config.engine || m_config.engine->handle() == 0) {
        return;
    }
    // An exception leaving a destructor would end the program. Every movement name is lifted,
    // whether or not m_held lists it.
    try {
        for (const ConstructMoveKey& move : kConstructMoveKeys) {
            m_config.engine->key(move.name, false);
        }
    } catch (const std::exception& error) {
        m_failures.failed("ConstructKeyboardLayer: keys not released on teardown", error);
    }
}

void ConstructKeyboardLayer::setConfig(ConstructKeyboardConfig config) {
    try {
        const bool wasActive = surfaceActiveFor(m_config);
        // The names in m_held were sent down in the old engine and say nothing about the new one.
        if (config.engine != m_config.engine) {
            m_held.clear();
        }
        m_config = std::move(config);
        // Only the step from inactive to active re-sends; a rebuild that leaves the surface active
        // sends nothing. The old state has to be read before m_config is replaced.
        if (surfaceActiveFor(m_config) && !wasActive) {
            syncHeldMoveKeys();
        }
    } catch (const std::exception& error) {
        m_failures.failed("ConstructKeyboardLayer: new configuration", error);
    }
}

bool ConstructKeyboardLayer::surfaceActiveFor(const ConstructKeyboardConfig& config) const {
    return config.engine && config.engine->handle() != 0 && config.enabled() &&
           KessalEngine::isSurfaceViewMode(config.engine->constructViewMode());
}

bool ConstructKeyboardLayer::onKey(const QKeyEvent& event) {
    const char* const move = constructMoveKeyName(event.key());
    const bool press = event.type() == QEvent::KeyPress && !event.isAutoRepeat();
    // Command keys act on their first press only, while movement keys go on with repeats and
    // releases too.
    if (move == nullptr && !press) {
        return false;
    }
    if (event.key() == Qt::Key_Escape && m_actions.panelTakesEscape && m_actions.panelTakesEscape()) {
        return false;
    }
    // A command can run callbacks that destroy this layer, so self is tested before members are
    // used again.
    const QPointer<ConstructKeyboardLayer> self(this);
    try {
        bool handled = false;
        if (m_config.enabled() && m_config.engine && m_config.engine->handle() != 0 && m_actions.active() &&
            !constructTextInputHasFocus()) {
            const bool surface = surfaceActive();
            if (move != nullptr && surface) {
                handled = onMoveKey(event, move);
            } else if (press) {
                const ConstructKeyOutcome outcome =
                    constructKeyPress(event.key(), surface, [this] { return m_config.engine->multiverseViewPreset(); });
                if (outcome.command) {
                    run(*outcome.command);
                }
                // The re-send waits a frame, so that it reads the view mode the command leads to.
                if (self && outcome.syncAfterFrame) {
                    syncHeldMoveKeysAfterFrame();
                }
                handled = outcome.handled;
            }
        }
        // A key this layer holds in the engine goes up with its key, wherever the release is sent.
        if (self && !handled && move != nullptr && realRelease(event) && m_held.contains(move)) {
            // Example: a movement key is held and the world is then paused, so active() is false
            // and the block above is skipped. The release still lifts the key in the engine, yet
            // handled stays false and the event goes on to others.
            send(move, false);
        }
        return handled;
    } catch (const std::exception& error) {
        if (self) {
            m_failures.failed("ConstructKeyboardLayer: key not handled", error);
        }
        return false;
    }
}

bool ConstructKeyboardLayer::onMoveKey(const QKeyEvent& event, const char* name) {
    if (event.type() == QEvent::KeyPress) {
        send(name, true);  // a press and every repeat
    } else if (realRelease(event)) {
        send(name, false);
    }
    // Auto-repeat releases are consumed as well, though the engine is not told of them.
    return true;
}

void ConstructKeyboardLayer::run(ConstructKeyCommand command) {
    KessalEngine& engine = *m_config.engine;
    switch (command) {
        case ConstructKeyCommand::playerView:
            engine.multiverseSetViewPreset(kPlayerPreset);
            break;
        case ConstructKeyCommand::firstPerson:
            engine.constructToggleFirstPerson();
            break;
        case ConstructKeyCommand::toggleSplit:
            engine.constructToggleSplit();
            break;
        case ConstructKeyCommand::cyclePlayer:
            engine.constructCyclePlayer();
            break;
        case ConstructKeyCommand::magnet:
            if (m_actions.onMagnet) {
                m_actions.onMagnet();
            }
            // The magnet is left to its callback alone, so onViewCommand is not called for it.
            return;
        case ConstructKeyCommand::spawnWildCapsule:
            engine.constructSpawnWildCapsule();
            break;
        case ConstructKeyCommand::befriendWild:
            engine.constructBefriendWild();
            break;
        case ConstructKeyCommand::spawnStarterSquad:
            engine.constructSpawnStarterSquad();
            break;
        case ConstructKeyCommand::spawnCapsuleSquad:
            engine.constructSpawnCapsuleSquad();
            break;
        case ConstructKeyCommand::echoesStay:
            engine.echoSetStay();
            break;
        case ConstructKeyCommand::echoesFollow:
            engine.echoSetFollow();
            break;
        case ConstructKeyCommand::toggleSquadLimp:
            engine.constructToggleSquadLimp();
            break;
        case ConstructKeyCommand::orbitView:
            engine.multiverseSetViewPreset(kOrbitPreset);
            break;
    }
    if (m_actions.onViewCommand) {
        m_actions.onViewCommand();
    }
}

void ConstructKeyboardLayer::syncHeldMoveKeys() {
    if (!m_config.engine || !syncConstructSurfaceMoveKeys(*m_config.engine)) {
        return;
    }
    // Rebuilt only after the engine took the whole set; if the sync declines or throws, the old
    // record stands.
    m_held.clear();
    const HardwareKeyboard& keyboard = HardwareKeyboard::instance();
    for (const ConstructMoveKey& move : kConstructMoveKeys) {
        if (keyboard.isPressed(move.key)) {
            m_held.insert(move.name);
        }
    }
}

void ConstructKeyboardLayer::syncHeldMoveKeysAfterFrame() {
    m_actions.afterFrame([self = QPointer<ConstructKeyboardLayer>(this)] {
        if (self == nullptr) {
            return;
        }
        try {
            self->syncHeldMoveKeys();
        } catch (const std::exception& error) {
            self->m_failures.failed("ConstructKeyboardLayer: held keys not re-sent", error);
        }
    });
}

void ConstructKeyboardLayer::releaseHeldMoveKeys() {
    // Walks the fixed key table and not m_held, because send erases from m_held during the loop.
    for (const ConstructMoveKey& move : kConstructMoveKeys) {
        if (m_held.contains(move.name)) {
            send(move.name, false);
        }
    }
}

void ConstructKeyboardLayer::send(const char* name, bool down) {
    // The engine goes first: if it throws, m_held keeps its old content and a later release tries
    // again. No null test is needed, since callers have checked the engine or found the name in
    // m_held, which is emptied whenever the engine changes.
    m_config.engine->key(name, down);
    if (down) {
        m_held.insert(name);
    } else {
        m_held.erase(name);
    }
}

#include "moc_construct_keyboard_layer.cpp"
