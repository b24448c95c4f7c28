#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QObject>

#include "engine/edge_failure_log.h"
#include "engine/kessal_frame.h"
#include "multiverse/world_services.h"
#include "multiverse/world_state.h"

class EngineFrameView;
class FrameTicker;
class KessalEngine;
class WorldOverlays;
class WorldSurfaceActions;
struct KessalFrame;

// What the frame loop acts on: the page's state, ticker, viewport and layers, and how it gets back to the page.
struct WorldFrameLoopContext {
    WorldState& state;
    WorldServices services;
    FrameTicker& ticker;  // its frames drive the loop; work for the end of a frame is scheduled on it
    EngineFrameView& viewport;
    WorldOverlays& overlays;              // an open construct host panel takes each frame as its backdrop
    WorldSurfaceActions& surfaceActions;  // a pending patch build lands once the engine reports none under way
    std::function<std::shared_ptr<KessalEngine>()> engine;  // the world's engine at the time of the call
    std::function<WorldEngineFacts()> engineFacts;          // read with the failure logged; empty facts then
    std::function<void()> offerOnboarding;                  // a frame after the hatch intro ended
    std::function<void()> rebuild;                          // after a frame that changed the state
};

// The world's per-frame loop. On every frame of the ticker while the world is ready it ticks the engine, then,
// unless a swarm panel covers the world, runs the mode syncs, the gameplay music, the hatch intro's scene audio and
// the HUD polls over the page's state, and shows the frame read back. It owns no world state: it changes the
// page's, and tells the page to rebuild once a frame when that changed; a frame that throws is skipped and the state
// keeps what it had. It owns the log of its failures (one warning per kind until a frame goes well again).
class WorldFrameLoop : public QObject {
    Q_OBJECT

public:
    explicit WorldFrameLoop(WorldFrameLoopContext context, QObject* parent = nullptr);

    // The gameplay music plays exactly when the state calls for it; every frame, and after a pause.
    void syncGameplayBackgroundMusic();

private:
    void onTick(std::chrono::microseconds elapsed);
    void runFrame(KessalEngine& engine, std::chrono::microseconds elapsed, bool& changed);
    void upload(const KessalFrame& frame);
    void pollSceneAudio(KessalEngine& engine);

    WorldFrameLoopContext m_context;
    EdgeFailureLog m_failures;
    KessalFrameBytes m_frameBytes;
};
