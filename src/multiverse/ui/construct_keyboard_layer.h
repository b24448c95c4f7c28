#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/edge_failure_log.h"
#include "engine/ui/single_child_host.h"
#include "multiverse/construct_key_rules.h"

class KessalEngine;
class QKeyEvent;

// What the world passes the layer on every rebuild.
struct ConstructKeyboardConfig {
    std::shared_ptr<KessalEngine> engine;
    bool constructActive = false;         // the surface session runs and the player is not in a patch scene
    bool constructSurfaceActive = false;  // the world's surface is active

    bool enabled() const { return constructActive || constructSurfaceActive; }
};

struct ConstructKeyboardActions {
    // Whether the world is the top route and not paused; keys typed elsewhere are left alone.
    std::function<bool()> active;
    // Called after a view or surface command went to the engine.
    std::function<void()> onViewCommand;
    // The magnet key.
    std::function<void()> onMagnet;
    // Runs the work once, after the current frame.
    std::function<void(std::function<void()>)> afterFrame;
    // A panel over the world is open that Escape closes before the view leaves the surface.
    std::function<bool()> panelTakesEscape;
};

// The world's keyboard on a planet surface, whatever widget has the focus, except a text field: it holds the
// movement keys down in the world's engine, runs the command keys, and re-sends the held movement keys whenever
// the view changes. Keys it holds in the engine are released when their key goes up (also while the world is
// covered), when the focus moves into a text field or leaves the application, and when the layer goes away.
// Lays its one child out to fill it.
class ConstructKeyboardLayer : public SingleChildHost {
    Q_OBJECT

public:
    ConstructKeyboardLayer(ConstructKeyboardActions actions, QWidget* child = nullptr, QWidget* parent = nullptr);
    ~ConstructKeyboardLayer() override;

    const ConstructKeyboardConfig& config() const { return m_config; }
    // A new configuration; the held movement keys are re-sent at once when the surface became active with it.
    void setConfig(ConstructKeyboardConfig config);

    // The engine has a handle, the layer is enabled and the engine's construct view mode is a surface view.
    bool surfaceActive() const { return surfaceActiveFor(m_config); }

private:
    bool surfaceActiveFor(const ConstructKeyboardConfig& config) const;
    bool onKey(const QKeyEvent& event);
    bool onMoveKey(const QKeyEvent& event, const char* name);
    void run(ConstructKeyCommand command);
    void syncHeldMoveKeys();
    void syncHeldMoveKeysAfterFrame();
    void releaseHeldMoveKeys();
    void send(const char* name, bool down);

    ConstructKeyboardActions m_actions;
    ConstructKeyboardConfig m_config;
    int m_handler = 0;
    QMetaObject::Connection m_focusLink;
    // The movement keys this layer holds down in the engine.
    std::set<std::string> m_held;
    EdgeFailureLog m_failures;
};
