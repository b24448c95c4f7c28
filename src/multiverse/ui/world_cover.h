#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QSizeF>

#include "engine/edge_failure_log.h"
#include "multiverse/world_state.h"

class AppRoute;
class EngineFrameView;
class FrameTicker;
class KessalEngine;
class QWidget;
class WorldBoot;

// What the cover acts on: the world page, its state, engine, frames and boot, and how it gets back to the page.
struct WorldCoverContext {
    QWidget* view;  // the world page: its navigator's top route tells whether a page covers it
    WorldState& state;
    FrameTicker& ticker;
    EngineFrameView& viewport;
    WorldBoot& boot;
    std::function<std::shared_ptr<KessalEngine>()> engine;  // the world's engine at the time of the call
    std::function<void()> ensureEngine;                     // creates the engine when there is none; may throw
    std::function<void(QSizeF size)> resizeEngine;          // sizes the framebuffer to that layout even when unchanged
    std::function<void()> syncGameplayBackgroundMusic;
    std::function<void()> resendHeldMoveKeysAfterFrame;
    std::function<void()> refreshSceneCatalog;
    std::function<void()> rebuild;  // after every change of the state
};

// The world paused while a page (not a popup) covers it, and resumed once it is uncovered: back to the view it had
// when the world is still loaded, the multiverse loaded again in place when another scene took the engine, or a new
// boot when the GPU was released. A boot under way, or a worker of the covering page still inside the engine, goes
// first.
class WorldCover : public QObject {
    Q_OBJECT

public:
    explicit WorldCover(WorldCoverContext context, QObject* parent = nullptr);

    // A route was pushed above the world's: a frame later, the world pauses when a page covers it.
    void covered();
    // The route above the world's was popped: two frames later, the world resumes unless it is still covered.
    void uncovered();
    // Stops the world ticking and the viewer running, and drops the frame shown.
    void pause();

private:
    const AppRoute* topNavigatorRoute() const;
    void resume();
    bool reapplyMultiverseSession();
    void markMultiverseReady();
    void endResume();

    WorldCoverContext m_context;
    EdgeFailureLog m_failures;
};
