/*
 * Owns the engine and the widget layers of the world, and wires them to helpers that boot it, run
 * its frames, act on input and handle being covered by another route. The helpers share m_state
 * and reach the page through callbacks; after a change they call rebuild(), which pushes the state
 * into the layers. Sizes come in through the stack's resize events and rebuild() to layoutPass(),
 * which schedules a due boot or resizes the engine. Construction order matters, since later
 * helpers hold references to earlier ones, and the destructor takes the layers down before the
 * engine.
 */
#include "multiverse/ui/multiverse_page.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/audio_store.h"
#include "app/dev_tools_store.h"
#include "base/app_palette.h"
#include "base/when_finished.h"
#include "engine/engine_render_size.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_primary_viewport.h"
#include "engine/ui/engine_frame_view.h"
#include "engine/ui/kessal_engine_scope.h"
#include "engine/ui/kessal_keyboard_scope.h"
#include "multiverse/planet_claim_store.h"
#include "multiverse/planet_resource_store.h"
#include "multiverse/ui/construct_keyboard_layer.h"
#include "multiverse/ui/construct_move_keys.h"
#include "multiverse/ui/construct_planet_panel.h"
#include "multiverse/ui/multiverse_apps_panel.h"
#include "multiverse/ui/multiverse_loading_column.h"
#include "multiverse/ui/multiverse_planet_dock.h"
#include "multiverse/ui/multiverse_poll_panel.h"
#include "multiverse/ui/multiverse_top_chrome.h"
#include "multiverse/ui/orbit_auto_spin_button.h"
#include "multiverse/ui/patch_build_panel.h"
#include "multiverse/ui/patch_enter_button.h"
#include "multiverse/ui/patch_scene_chrome.h"
#include "multiverse/ui/planet_claim_panel.h"
#include "multiverse/ui/planet_resource_collect_bar.h"
#include "multiverse/ui/player_surface_hud.h"
#include "multiverse/ui/surface_guide_arrows.h"
#include "multiverse/ui/top_chrome_shade.h"
#include "multiverse/ui/transit_tower_panel.h"
#include "multiverse/ui/world_actions.h"
#include "multiverse/ui/world_boot.h"
#include "multiverse/ui/world_cover.h"
#include "multiverse/ui/world_frame_loop.h"
#include "multiverse/ui/world_overlays.h"
#include "multiverse/ui/world_surface_actions.h"
#include "multiverse/ui/world_surface_layers.h"
#include "onboarding/ui/onboarding_gate.h"
#include "widgets/app_navigator.h"
#include "widgets/app_route.h"

namespace {

// The room the loading column leaves at each side of the page.
constexpr int kLoadingColumnMargin = 24;

// Sizes are later converted to integers, which is undefined for infinity or NaN, and an empty area
// gives nothing to render.
bool finiteAndPositive(QSizeF size) {
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

}  // namespace

MultiversePage::MultiversePage(QWidget* parent) : MultiversePage(WorldServices::app(), {}, parent) {}

// The pointer sink, like the helpers built later, gets a lambda that returns m_engine instead of
// the pointer itself, because ensureEngine() may replace the engine during the page's life.
MultiversePage::MultiversePage(WorldServices services, WorldHubPages hubPages, QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_hubPages(std::move(hubPages)),
      m_ticker(this),
      m_pointerSink([this] { return m_engine; }),
      m_pointerInput(m_state, m_pointerSink) {
    // Built without engine rows, so a catalog exists before the engine can be asked;
    // refreshSceneCatalog() replaces it later.
    m_sceneCatalog = buildSceneGalleryCatalog();
    QPalette black = palette();
    black.setColor(QPalette::Window, QColor::fromRgb(AppColors::kBackdrop));
    setPalette(black);
    setAutoFillBackground(true);

    // A failed creation must not stop the page from opening. Its text becomes the status, and the
    // boot holds ensureEngine() as a callback, so creation can be tried again.
    try {
        ensureEngine();
    } catch (const std::exception& error) {
        m_state.status = QString::fromStdString(error.what());
    }
    // The boot comes first: buildLayers() connects the retry button to it and hands a reference to
    // it to the cover.
    buildBoot();
    buildLayers();

    // The ticker runs from here to the end: only a ready world ticks.
    m_ticker.start();
    // The stack is not visible yet, so this fills the layers without a layout pass; a resize of
    // the stack or a later rebuild brings the first one.
    rebuild();
}

// Outside calls stop first: no more route notices, then no more ticks. A pending build is recorded
// while the state and the engine are still there, and the engine is given up last.
MultiversePage::~MultiversePage() {
    appRouteObserver().unsubscribe(this);
    m_ticker.stop();
    m_surfaceActions->recordPendingBuildAtClose();
    // The layers go first: their last events may still reach the engine.
    delete m_engineScope;
    m_engineScope = nullptr;
    if (m_engine) {
        kessal_primary_viewport::clearIf(m_engine.get());
    }
    m_services.audio.syncGameplayBackgroundMusic(false);
    destroyEngine(std::move(m_engine));
}

// Does nothing while the engine has a live handle; a handle of 0 means it must be replaced.
// m_engine is assigned only after creation and binding have succeeded, so a throw leaves the
// previous pointer as it was.
void MultiversePage::ensureEngine() {
    if (m_engine && m_engine->handle() != 0) {
        return;
    }
    std::shared_ptr<KessalEngine> engine = KessalEngine::create();
    engine->bindJoltLibForNativeBoot();
    m_engine = std::move(engine);
    kessal_primary_viewport::set(m_engine);
    // The first call comes from the constructor, before the scope exists; buildLayers() then
    // passes the engine in itself. Later calls have to update the scope here.
    if (m_engineScope != nullptr) {
        m_engineScope->setEngine(m_engine);
    }
}

// Shuts down in two steps, GPU release and then destroy, without waiting. The lambda's copy of the
// shared pointer keeps the engine alive until then, even though the page may be gone.
void MultiversePage::destroyEngine(std::shared_ptr<KessalEngine> engine) {
    if (!engine || engine->handle() == 0) {
        return;
    }
    const auto destroy = [engine] {
        try {
            engine->destroy();
        } catch (const std::exception& error) {
            qWarning().noquote() << "World: the engine could not be shut down:" << error.what();
        }
    };
    // Destroyed after the release, whether it went well or not. A boot worker still inside the engine refuses the
    // release and keeps the GPU; it shuts the engine down itself when it leaves.
    whenFinished(engine->releaseGpu(), QCoreApplication::instance(), [destroy](QFuture<KessalGpuRelease> release) {
        // result() rethrows an exception stored in the future. It is caught here so that destroy()
        // below runs in that case too.
        try {
            if (release.result() == KessalGpuRelease::refused) {
                qInfo() << "World: closed while a boot is inside the engine; it shuts the engine down when it leaves";
            }
        } catch (const std::exception& error) {
            qWarning().noquote() << "World: the GPU release failed:" << error.what();
        }
        destroy();
    });
}

void MultiversePage::buildLayers() {
    m_stack = new QWidget;
    // The stack has no layout of its own: eventFilter() sees its resizes and places the layers by
    // hand.
    m_stack->installEventFilter(this);
    m_viewport = new EngineFrameView(m_pointerInput, m_stack);
    m_loadingColumn = new MultiverseLoadingColumn(m_stack);
    connect(m_loadingColumn, &MultiverseLoadingColumn::retryRequested, m_boot, &WorldBoot::retry);
    // These callbacks use m_actions, which is created at the end of this method. They read the
    // member when called, so none may fire while the layers are being built.
    WorldOverlayActions actions{
        .onDockSheet = [this](MultiverseDockSheet sheet) { m_actions->setDockSheet(sheet); },
        .onChat =
            m_hubPages.chat ? std::function<void()>([this] { m_actions->openFullChat(); }) : std::function<void()>(),
        .onPlay = [this] { m_actions->play(); },
        .onHubRoute = [this](MultiverseHubRoute route) { m_actions->openHubRoute(route); },
        .onAudio = [this] { m_actions->openAudioPanel(); },
        .onTune = [this] { m_actions->openSettingsSheet(); },
        .onOpenConstructPanel = [this] { m_actions->openConstructPanel(); },
        .onCloseConstructPanel = [this] { m_actions->closeConstructPanel(); },
        .onHostingChanged = [this](bool hosting) { m_actions->hostingChanged(hosting); },
        .onSwarmPanel = [this](SwarmPanel panel) { m_actions->showSwarmPanel(panel); },
    };
    m_overlays = new WorldOverlays(m_stack, std::move(actions), m_hubPages, m_services.audio, DevToolsStore::instance(),
                                   m_services.resources);
    m_surfaceActions = new WorldSurfaceActions({.view = this,
                                                .state = m_state,
                                                .engine = [this] { return m_engine; },
                                                .services = m_services,
                                                .claims = PlanetClaimStore::instance(),
                                                .sceneCatalog = [this] { return m_sceneCatalog; },
                                                .rebuild = [this] { rebuild(); },
                                                .resendHeldMoveKeys =
                                                    [this] {
                                                        if (m_engine) {
                                                            syncConstructSurfaceMoveKeys(*m_engine);
                                                        }
                                                    }},
                                               this);
    // Turns a flag of WorldState into a callback that dismisses that prompt, so the three panels
    // below share one path: dismiss(&WorldState::claimPanelDismissed) gives a function that passes
    // that flag to dismissPrompt().
    const auto dismiss = [this](bool WorldState::*flag) { return [this, flag] { m_actions->dismissPrompt(flag); }; };
    m_surfaceLayers = new WorldSurfaceLayers(m_stack, *m_surfaceActions,
                                             {.onOrbitAutoSpin = [this](bool on) { m_actions->setOrbitAutoSpin(on); },
                                              .onDismissTower = dismiss(&WorldState::towerPanelDismissed),
                                              .onDismissClaim = dismiss(&WorldState::claimPanelDismissed),
                                              .onDismissBuild = dismiss(&WorldState::buildPanelDismissed),
                                              .onEchoChanged = [this] { m_actions->refreshEchoPoll(); },
                                              .onOrbit = [this] { m_actions->closeControls(); }});
    connect(&m_services.resources, &PlanetResourceStore::changed, this, [this] { rebuild(); });
    m_keyboardScope = new KessalKeyboardScope(m_stack);
    m_keyLayer = new ConstructKeyboardLayer(
        {.active = [this] { return m_actions->keysActive(); },
         .onViewCommand = [this] { m_actions->afterViewCommand(); },
         .onMagnet = [this] { m_actions->magnet(); },
         .afterFrame = [this](std::function<void()> work) { m_ticker.afterFrame(std::move(work)); },
         .panelTakesEscape = [this] { return m_state.constructPanelOpen; }},
        m_keyboardScope);
    // The nesting from the outside in is engine scope, key layer, keyboard scope, stack. The
    // destructor relies on it: deleting the engine scope takes the whole tree with it.
    m_engineScope = new KessalEngineScope(m_engine, m_keyLayer, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_engineScope);
    // The cover, the loop and the actions are created in this order because they take references:
    // the cover to the viewport and the boot, the loop to the overlays and the surface actions,
    // the actions to the cover. Where the cover needs the later two, it goes through lambdas.
    m_cover = new WorldCover({.view = this,
                              .state = m_state,
                              .ticker = m_ticker,
                              .viewport = *m_viewport,
                              .boot = *m_boot,
                              .engine = [this] { return m_engine; },
                              .ensureEngine = [this] { ensureEngine(); },
                              .resizeEngine = [this](QSizeF size) { applyViewportSize(size, true); },
                              .syncGameplayBackgroundMusic = [this] { m_loop->syncGameplayBackgroundMusic(); },
                              .resendHeldMoveKeysAfterFrame = [this] { m_actions->resendHeldMoveKeysAfterFrame(); },
                              .refreshSceneCatalog = [this] { refreshSceneCatalog(); },
                              .rebuild = [this] { rebuild(); }},
                             this);
    m_loop = new WorldFrameLoop({.state = m_state,
                                 .services = m_services,
                                 .ticker = m_ticker,
                                 .viewport = *m_viewport,
                                 .overlays = *m_overlays,
                                 .surfaceActions = *m_surfaceActions,
                                 .engine = [this] { return m_engine; },
                                 .engineFacts = [this] { return engineFacts(); },
                                 .offerOnboarding = [this] { offerOnboarding(); },
                                 .rebuild = [this] { rebuild(); }},
                                this);
    m_actions = new WorldActions({.view = this,
                                  .state = m_state,
                                  .services = m_services,
                                  .hubPages = m_hubPages,
                                  .ticker = m_ticker,
                                  .cover = *m_cover,
                                  .engine = [this] { return m_engine; },
                                  .engineFacts = [this] { return engineFacts(); },
                                  .rebuild = [this] { rebuild(); }},
                                 this);
}

void MultiversePage::buildBoot() {
    m_boot = new WorldBoot({.state = m_state,
                            .services = m_services,
                            .ticker = m_ticker,
                            .engine = [this] { return m_engine; },
                            .ensureEngine = [this] { ensureEngine(); },
                            .rebuild = [this] { rebuild(); },
                            .refreshSceneCatalog = [this] { refreshSceneCatalog(); },
                            .offerOnboarding = [this] { offerOnboarding(); }},
                           this);
}

// Call it only while m_engine is set. An empty answer or an exception leaves the present catalog
// in use.
void MultiversePage::refreshSceneCatalog() {
    try {
        KessalRows rows = m_engine->sceneCatalog();
        if (!rows.empty()) {
            // A row that does not read keeps the catalog the world had.
            m_sceneCatalog = buildSceneGalleryCatalog(rows);
            // Moved only after the build has succeeded, so the rows and the catalog made from them
            // change together.
            m_sceneCatalogRows = std::move(rows);
        }
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: the scene catalog could not be read", error);
    }
}

void MultiversePage::offerOnboarding() {
    OnboardingGate::maybeShow(this, m_engine);
}

std::optional<int> MultiversePage::bootRetryDelayMs() const {
    return m_boot->retryDelayMs();
}

void MultiversePage::setPatchBuildDelayForTesting(PatchBuildDelay delay) {
    m_surfaceActions->setBuildDelayForTesting(std::move(delay));
}

void MultiversePage::setBootRetryDelayForTesting(std::function<int(int)> delayMs) {
    m_boot->setRetryDelayForTesting(std::move(delayMs));
}

// Arrives through the subscription made in subscribeToRoute(), when another route is pushed over
// this one; didPopNext() is its counterpart when that route goes.
void MultiversePage::didPushNext(const AppRoute&) {
    m_cover->covered();
}

void MultiversePage::didPopNext(const AppRoute&) {
    m_cover->uncovered();
}

// Falls back to default facts without an engine or when the read throws, so rebuild() can finish
// in either case.
WorldEngineFacts MultiversePage::engineFacts() const {
    if (!m_engine) {
        return {};
    }
    try {
        return WorldEngineFacts::read(*m_engine);
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: the engine's view mode could not be read", error);
        return {};
    }
}

// Brings the layers in line with m_state and may be called after any change, before the first boot
// as well. It ends with a layout pass, because a change of state can make a boot due without any
// resize.
void MultiversePage::rebuild() {
    const bool ready = m_state.phase == WorldPhase::ready;
    // Outside the ready phase the last picture is stale and would stay visible behind the loading
    // column.
    if (!ready && m_viewport->hasFrame()) {
        m_viewport->clearFrame();
    }
    m_loadingColumn->setStatus(m_state.status);
    m_loadingColumn->setFailed(m_state.phase == WorldPhase::failed);
    m_loadingColumn->setVisible(!ready);
    placeLoadingColumn();
    // Read once and shared by the layers and the key settings below, so they all act on the same
    // view mode.
    const WorldEngineFacts facts = engineFacts();
    m_surfaceLayers->apply(m_state, facts);
    m_overlays->apply(m_state, facts);
    // Comes after both apply() calls, so the order is set on the layers as they now stand.
    stackLayers();
    m_keyLayer->setConfig({.engine = m_engine,
                           .constructActive = m_state.constructRunning && !m_state.inPatchScene(),
                           .constructSurfaceActive = m_state.constructSurfaceActive(facts)});
    // Keys go to the engine while the world is ready, and on an active surface only inside a patch scene.
    const bool surfaceActive = ready && m_state.constructSurfaceActive(facts);
    m_keyboardScope->setKeysEnabled(ready && (!surfaceActive || m_state.inPatchScene()));
    emit stateChanged();
    if (m_stack->isVisible()) {
        layoutPass(m_stack->size());
    }
}

void MultiversePage::stackLayers() {
    QWidget* const bottomFirst[] = {
        m_viewport,
        m_loadingColumn,
        m_overlays->dock(),
        m_overlays->constructPanel(),
        m_surfaceLayers->guide(),
        m_surfaceLayers->hud(),
        m_surfaceLayers->autoSpin(),
        m_overlays->collectBar(),
        m_overlays->topShade(),
        m_overlays->topChrome(),
        m_surfaceLayers->towerPanel(),
        m_surfaceLayers->claimPanel(),
        m_surfaceLayers->buildPanel(),
        m_surfaceLayers->enterButton(),
        m_surfaceLayers->sceneChrome(),
        m_overlays->browsePanel(),
        m_overlays->pollPanel(),
        m_overlays->swarmPanel(),
    };
    // raise() puts a widget above its siblings, so going through the list from the bottom leaves
    // the swarm panel on top. Entries may be null and are skipped; a new layer needs a place in
    // this list.
    for (QWidget* layer : bottomFirst) {
        if (layer != nullptr) {
            layer->raise();
        }
    }
}

// On a stack 320 wide, a status asking for 500 gets 320 - 48 = 272 and starts at x = 24. Below a
// width of 48 the inner max holds the limit at 0, since clamp needs its upper bound not to be
// under the lower one.
void MultiversePage::placeLoadingColumn() {
    // As wide as its status asks, within the stack's width less a margin each side; as high as it then takes.
    const int width =
        std::clamp(m_loadingColumn->sizeHint().width(), 0, std::max(0, m_stack->width() - 2 * kLoadingColumnMargin));
    // The height is asked for after the width is fixed, because a wrapped status grows taller as
    // it gets narrower.
    const QSize column(width, m_loadingColumn->hasHeightForWidth() ? m_loadingColumn->heightForWidth(width)
                                                                   : m_loadingColumn->sizeHint().height());
    m_loadingColumn->setGeometry(
        QRect(QPoint((m_stack->width() - column.width()) / 2, (m_stack->height() - column.height()) / 2), column));
}

bool MultiversePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stack && event->type() == QEvent::Resize) {
        m_viewport->setGeometry(m_stack->rect());
        placeLoadingColumn();
        m_surfaceLayers->place(m_stack->size());
        m_overlays->place(m_stack->size());
        layoutPass(m_stack->size());
    }
    // The resize is only observed, not consumed, so the stack still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void MultiversePage::layoutPass(QSizeF size) {
    m_state.devicePixelRatio = devicePixelRatioF();
    // Several passes may come before the frame ends; one boot is scheduled, and it checks again when it runs.
    if (m_boot->due() && finiteAndPositive(size) && !m_bootScheduled) {
        m_bootScheduled = true;
        // Waiting for the frame's end lets the boot use lastConstraints, the newest size, instead
        // of the one this pass was given.
        m_ticker.afterFrame([this] {
            m_bootScheduled = false;
            if (m_boot->due() && m_state.lastConstraints) {
                m_boot->boot(*m_state.lastConstraints, m_state.devicePixelRatio, false);
            }
        });
    }
    // Kept in every phase, since the deferred boot and the screen change both read it later.
    m_state.lastConstraints = size;
    syncViewportToConstraints(size);
}

// In the other phases the engine is left alone and the size is only remembered.
void MultiversePage::syncViewportToConstraints(QSizeF size) {
    if (m_state.phase == WorldPhase::ready || m_state.phase == WorldPhase::resuming) {
        applyViewportSize(size, false);
    }
}

// Updates the layout size and, where the pixel size differs or force is set, the framebuffer. The
// cover's resize callback uses force.
void MultiversePage::applyViewportSize(QSizeF size, bool force) {
    if (!finiteAndPositive(size)) {
        return;
    }
    const QSizeF pixels = sceneGalleryPixelSize(size.width(), size.height(), m_state.devicePixelRatio);
    const auto pixelWidth = static_cast<std::int32_t>(pixels.width());
    const auto pixelHeight = static_cast<std::int32_t>(pixels.height());
    // The layout size follows every layout, so positions map over the current one even where the clamped
    // framebuffer stays the same.
    m_state.viewportWidth = size.width();
    m_state.viewportHeight = size.height();
    if (!force && pixelWidth == m_state.pixelWidth && pixelHeight == m_state.pixelHeight) {
        return;
    }
    // Recorded even when the GPU is not running and the resize below is skipped. A later call with
    // the same pixel size then reaches the engine only with force.
    m_state.pixelWidth = pixelWidth;
    m_state.pixelHeight = pixelHeight;
    try {
        if (m_engine && m_engine->isGpuRunning()) {
            m_engine->resize(static_cast<std::uint32_t>(pixelWidth), static_cast<std::uint32_t>(pixelHeight));
        }
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: the engine could not be resized", error);
    }
}

void MultiversePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Done on show and not in the constructor, because the window handle exists only once the
    // native window has been created.
    watchScreen();
    subscribeToRoute();
    // A page that enters a navigator is shown before its route is on the stack.
    QTimer::singleShot(0, this, [this] { subscribeToRoute(); });
}

// Can run several times for one page: on each show and again from the zero timer. Outside a
// navigator, or before its route is known, it does nothing. A page inside a popup route does not
// subscribe.
void MultiversePage::subscribeToRoute() {
    const AppNavigator* navigator = AppNavigator::of(this);
    if (navigator == nullptr) {
        return;
    }
    const AppRoute* route = navigator->routeOf(this);
    if (route != nullptr && !route->isPopup()) {
        appRouteObserver().subscribe(this, route);
    }
}

void MultiversePage::watchScreen() {
    QWindow* window = this->window()->windowHandle();
    // showEvent() comes again on each show; the flag keeps it to one connection, since a second
    // would repeat the work for each screen change. Without a window handle the flag stays unset,
    // so the next show tries again.
    if (m_screenWatched || window == nullptr) {
        return;
    }
    m_screenWatched = true;
    // Another screen may have another pixel ratio: read it after the frame and size the framebuffer again.
    connect(window, &QWindow::screenChanged, this, [this] {
        m_ticker.afterFrame([this] {
            m_state.devicePixelRatio = devicePixelRatioF();
            if (m_state.lastConstraints) {
                // The layout size may be unchanged, but the pixel size follows the ratio: where no
                // clamp applies, 800 wide is 800 pixels at ratio 1 and 1600 at ratio 2.
                syncViewportToConstraints(*m_state.lastConstraints);
            }
        });
    });
}

#include "moc_multiverse_page.cpp"
