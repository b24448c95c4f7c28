#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QSizeF>
#include <QWidget>

#include "engine/edge_failure_log.h"
#include "engine/kessal_reply.h"
#include "engine/ui/frame_ticker.h"
#include "multiverse/ui/multiverse_pointer_input.h"
#include "multiverse/ui/patch_build_wait.h"
#include "multiverse/ui/world_engine_pointer_sink.h"
#include "multiverse/ui/world_hub_pages.h"
#include "multiverse/world_services.h"
#include "multiverse/world_state.h"
#include "scenes/scene_catalog.h"
#include "widgets/app_route_observer.h"

class KessalEngine;
class KessalEngineScope;
class KessalKeyboardScope;
class MultiverseLoadingColumn;
class ConstructKeyboardLayer;
class WorldActions;
class WorldBoot;
class WorldCover;
class WorldFrameLoop;
class WorldOverlays;
class WorldSurfaceActions;
class WorldSurfaceLayers;
class EngineFrameView;

// The world page, the application's home and the hub of the other screens. It owns the world's engine, its state
// and the frame ticker, and composes the parts that act on them: the boot (WorldBoot) boots the multiverse once
// the layout has a size, the frame loop (WorldFrameLoop) ticks the engine every frame and keeps the state in step
// with it through the mode syncs and the HUD polls, the cover (WorldCover) pauses the world while a page covers it
// and resumes it when that page is popped, and the actions (WorldActions, WorldSurfaceActions) do what the layers
// and keys ask. Each tells the page when the state changed; the page then rebuilds its layers from the state.
//
// Layers: the viewport on black, the loading column while the world is not ready, the chrome (WorldOverlays: top
// bar, collect bar, dock, construct host panel, Browse and poll panels, swarm overlays) and the surface layers
// (WorldSurfaceLayers: HUD, prompts, patch scene bars), stacked in one painting order (stackLayers); where a
// layer draws nothing, presses reach the layer below it. The whole stack sits in a KessalEngineScope
// carrying the world's engine and a keyboard scope that forwards keys while the world is ready. The hub pages the
// Browse panel and the dock open are given by the executable. Closing the page releases the engine's GPU and
// destroys the engine in the background.
class MultiversePage : public QWidget, public RouteAware {
    Q_OBJECT

public:
    explicit MultiversePage(QWidget* parent = nullptr);
    // Over other stores and players than the application's, with the pages its hub opens.
    explicit MultiversePage(WorldServices services, WorldHubPages hubPages = {}, QWidget* parent = nullptr);
    ~MultiversePage() override;

    // The world's engine; null only when none could be created.
    const std::shared_ptr<KessalEngine>& engine() const { return m_engine; }
    const WorldState& state() const { return m_state; }
    // The engine's scene catalog rows from the last refresh that brought any.
    const KessalRows& sceneCatalogRows() const { return m_sceneCatalogRows; }
    EngineFrameView& viewport() const { return *m_viewport; }
    // After a failed boot: how long the page waits before it boots again; none while no retry is due.
    std::optional<int> bootRetryDelayMs() const;
    // Test hook: the wait after the n-th failed boot in a row (worldBootRetryDelayMs unless set).
    void setBootRetryDelayForTesting(std::function<int(int)> delayMs);
    // Test hook: how the wait for a patch build pauses between its polls (a single-shot timer unless set).
    void setPatchBuildDelayForTesting(PatchBuildDelay delay);

    // Route observer notifications for the page's own route.
    void didPushNext(const AppRoute& next) override;
    void didPopNext(const AppRoute& popped) override;

signals:
    // After every change of the state that the page shows.
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureEngine();
    void buildLayers();
    // Applies the state to the layers, then runs a layout pass.
    void rebuild();
    // Bottom first, each layer over the one before: the viewport, the loading column, the dock, the construct host
    // panel, the guide arrows, the surface HUD, the auto-spin pill, the collect bar, the top bar, the prompts, the
    // patch enter button, the patch scene's bars, and the full-screen panels and swarm overlay.
    void stackLayers();
    void placeLoadingColumn();
    // The boot trigger, then the viewport size; on every resize of the stack and every rebuild.
    void layoutPass(QSizeF size);
    void syncViewportToConstraints(QSizeF size);
    void applyViewportSize(QSizeF size, bool force);
    void subscribeToRoute();
    void watchScreen();
    WorldEngineFacts engineFacts() const;
    static void destroyEngine(std::shared_ptr<KessalEngine> engine);
    void buildBoot();
    void refreshSceneCatalog();
    void offerOnboarding();

    WorldServices m_services;
    WorldHubPages m_hubPages;
    std::shared_ptr<KessalEngine> m_engine;
    WorldState m_state;
    KessalRows m_sceneCatalogRows;
    // The scenes the build picker offers: the engine's rows, or the built-in list while the engine gives none.
    std::vector<SceneCatalogEntry> m_sceneCatalog;
    FrameTicker m_ticker;
    WorldEnginePointerSink m_pointerSink;
    MultiversePointerInput m_pointerInput;
    // The boot and its retries; the pause while a page covers the world and the resume after it; the frame loop;
    // what the layers and keys ask.
    WorldBoot* m_boot = nullptr;
    WorldCover* m_cover = nullptr;
    WorldFrameLoop* m_loop = nullptr;
    WorldActions* m_actions = nullptr;

    KessalEngineScope* m_engineScope = nullptr;
    KessalKeyboardScope* m_keyboardScope = nullptr;
    QWidget* m_stack = nullptr;
    EngineFrameView* m_viewport = nullptr;
    MultiverseLoadingColumn* m_loadingColumn = nullptr;
    WorldOverlays* m_overlays = nullptr;
    WorldSurfaceActions* m_surfaceActions = nullptr;
    WorldSurfaceLayers* m_surfaceLayers = nullptr;
    ConstructKeyboardLayer* m_keyLayer = nullptr;

    bool m_bootScheduled = false;
    bool m_screenWatched = false;
    // Failures at the page's own engine edges (view mode, scene catalog, resize), each logged once per kind of
    // exception.
    mutable EdgeFailureLog m_edgeFailures;
};
