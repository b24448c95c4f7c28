#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>

#include <QSizeF>
#include <QString>

#include "echo/echo_poll.h"
#include "engine/edge_failure_log.h"
#include "engine/multiverse_cell_info.h"
#include "multiverse/multiverse_dock_sheet.h"
#include "multiverse/patch_claim_poll.h"
#include "multiverse/surface_guide_poll.h"
#include "multiverse/tower_transit_poll.h"
#include "multiverse/world_surface_mode.h"

class KessalEngine;

// The swarm overlay shown over the world.
enum class SwarmPanel {
    none,
    history,
    ask,
    live,
};

// What the world's derived flags read of the engine at the moment they are used.
struct WorldEngineFacts {
    bool hasHandle = false;
    // The planet-surface session's view mode: 0 orbit, 1..3 the surface views.
    std::int32_t constructViewMode = 0;

    // Asks the engine for its view mode only when it has a handle. Throws what the wrappers throw.
    static WorldEngineFacts read(const KessalEngine& engine);
};

// Where the world is in its life. The surface mode (SurfaceMode: the hatch intro, a patch scene) is apart from it:
// it matters while the world is ready.
enum class WorldPhase {
    idle,            // nothing shown and no boot under way: before the first boot, or after a failed one
    awaitingWorker,  // a boot is due, but the worker of an earlier boot is still inside the engine, or the engine of
                     // a view closed just before still holds the GPU
    booting,         // a boot is under way
    failed,          // the last boot failed: its error shows until a later boot (on a timer, or the user's Retry)
    ready,           // the multiverse is loaded and shown; ticks run
    paused,          // a covering page paused the world (a boot under way goes on); nothing runs
    resuming,        // the cover was popped: the world is brought back, reloaded or booted again
};

// The world controller's state, without the engine, the ticker, the frame image and the scene catalog, which the
// page holds. Every field starts as the world does before its first boot. The sync and poll rules
// (world_mode_sync.h, world_hud_polls.h) change it and say when the page has to rebuild.
struct WorldState {
    WorldPhase phase = WorldPhase::idle;
    std::optional<std::int32_t> presetBeforePause;  // view preset saved by the pause
    QString status = QStringLiteral("starting…");   // shown under the spinner while not ready

    MultiverseDockSheet dockSheet = MultiverseDockSheet::none;
    SwarmPanel swarmPanel = SwarmPanel::none;
    bool constructPanelOpen = false;
    bool controlsOpen = false;      // walk controls (move stick and surface HUD controls) shown
    bool constructRunning = false;  // the engine's planet-surface session runs
    std::int32_t viewPreset = 0;    // 0 orbit view, 1 player view
    bool orbitAutoSpin = true;

    // Framebuffer in pixels and viewport in logical units; the maximum extents of the last layout, if any.
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;
    double viewportWidth = 1;
    double viewportHeight = 1;
    std::optional<QSizeF> lastConstraints;
    double devicePixelRatio = 1;

    bool collecting = false;
    std::int32_t collectBiome = -1;
    double collectProgress = 0;
    MultiverseCellInfo homeCell;
    std::int32_t cellBiome = 0;  // planet kind 0..6 of the player's cell

    TowerTransitPoll towerPoll = TowerTransitPoll::empty();
    bool towerPanelDismissed = false;
    PatchClaimPoll patchPoll = PatchClaimPoll::empty();
    bool claimPanelDismissed = false;
    bool buildPanelDismissed = false;
    std::optional<EchoPoll> echoPoll;  // none until the engine's first echo poll, and again off the surface
    SurfaceGuidePoll guidePoll = SurfaceGuidePoll::empty();

    std::set<int> activePointers;
    double lastPinchScale = 1;
    std::optional<std::chrono::microseconds> lastTickElapsed;  // none: the next tick counts 1/60 s
    std::int64_t lastHudPollMicros = 0;
    EdgeFailureLog hudPollFailures;

    // What the surface shows besides the world's own view; the world's view until a move changes it.
    SurfaceMode surfaceMode() const { return m_surfaceMode; }
    bool hatching() const { return m_surfaceMode == SurfaceMode::hatching; }
    bool inPatchScene() const { return m_surfaceMode == SurfaceMode::patchScene; }
    // Takes the surface mode that surfaceModeAfter gives for the move; true when it changed.
    bool moveSurface(SurfaceMove move);

    // The surface session runs, the engine has a handle, and a patch scene is open or a surface view is shown.
    bool constructSurfaceActive(const WorldEngineFacts& engine) const;
    // Player view on an active surface in the world's own view (no hatch intro, no patch scene).
    bool playerWalkActive(const WorldEngineFacts& engine) const;
    // Ready, orbit preset, no hatch intro.
    bool orbitViewActive() const;
    // Ready, no hatch intro, the surface session runs, and the surface or the orbit view is shown.
    bool gameplayBackgroundMusicActive(const WorldEngineFacts& engine) const;

private:
    SurfaceMode m_surfaceMode = SurfaceMode::world;
};
