/*
 * Creates the widgets that lie over a planet's surface and keeps their values, visibility and
 * places in step with the world. apply() hands each layer its part of the state, takes visibility
 * from the rule functions and ends with place(). place() also runs on its own, for instance when
 * the notices change, so it works from the size it is given and from the few flags apply() left in
 * the members. Taps go the other way, to WorldSurfaceActions or the layer actions, and come back
 * only as a new state.
 */
#include "multiverse/ui/world_surface_layers.h"

#include <algorithm>

#include <QRegion>
#include <QWidget>

#include "multiverse/construct_panel_rules.h"
#include "multiverse/planet_dock_rules.h"
#include "multiverse/surface_prompt_rules.h"
#include "multiverse/ui/move_stick_controls.h"
#include "multiverse/ui/orbit_auto_spin_button.h"
#include "multiverse/ui/patch_build_panel.h"
#include "multiverse/ui/patch_enter_button.h"
#include "multiverse/ui/patch_scene_chrome.h"
#include "multiverse/ui/planet_claim_panel.h"
#include "multiverse/ui/player_surface_hud.h"
#include "multiverse/ui/surface_guide_arrows.h"
#include "multiverse/ui/transit_tower_panel.h"
#include "multiverse/ui/world_surface_actions.h"
#include "multiverse/world_layers.h"
#include "multiverse/world_top_chrome_rules.h"
#include "widgets/app_notice_host.h"
#include "widgets/notice_banner.h"

namespace {

// Desktop windows have no system insets.
constexpr int kSurfaceInset = 0;

// The HUDs are given this function and not a finished stick, so each has its own, in the compact
// form or the full one.
QWidget* makeWorldMoveStick(bool compact) {
    auto* stick = new MoveStickControls;
    stick->setCompact(compact);
    return stick;
}

}  // namespace

// The button callbacks hold `actions` by reference, so it must outlive these layers.
WorldSurfaceLayers::WorldSurfaceLayers(QWidget* stack, WorldSurfaceActions& actions,
                                       WorldSurfaceLayerActions layerActions)
    : QObject(stack),
      m_stack(stack),
      m_guide(new SurfaceGuideArrows(stack)),
      m_hud(new PlayerSurfaceHud({.onEchoChanged = layerActions.onEchoChanged,
                                  .onOrbit = layerActions.onOrbit,
                                  .makeMoveControls = makeWorldMoveStick},
                                 stack)),
      m_sceneHud(new PlayerSurfaceHud(
          {.onEchoChanged = layerActions.onEchoChanged, .makeMoveControls = makeWorldMoveStick}, nullptr)),
      m_autoSpin(new OrbitAutoSpinButton(layerActions.onOrbitAutoSpin, stack)),
      m_tower(new TransitTowerPanel([&actions] { actions.launchTowerTransit(); }, layerActions.onDismissTower, stack)),
      m_claim(new PlanetClaimPanel([&actions] { actions.claimPlanet(); }, layerActions.onDismissClaim, stack)),
      m_build(new PatchBuildPanel([&actions] { actions.openPatchBuildPicker(); }, layerActions.onDismissBuild, stack)),
      m_enter(new PatchEnterButton([&actions] { actions.enterPatchScene(); }, stack)),
      m_sceneChrome(new PatchSceneChrome({.onBack = [&actions] { actions.exitPatchScene(); },
                                          .onPlay = [&actions] { actions.patchScenePlay(); },
                                          .onPause = [&actions] { actions.patchScenePause(); },
                                          .onRestart = [&actions] { actions.patchSceneRestart(); }},
                                         stack)) {
    // The scene's HUD was made without a parent and is handed to the scene chrome here. Later code
    // sets its state and width but neither its geometry nor its visibility.
    m_sceneChrome->setBottomHud(m_sceneHud);
}

void WorldSurfaceLayers::apply(const WorldState& state, const WorldEngineFacts& engine) {
    // Layers get their values before they are shown, so none appears with those of an earlier
    // state.
    m_guide->setState({.poll = state.guidePoll,
                       .showEcho = worldShowsEchoGuide(state, engine),
                       .showInstance = state.inPatchScene()});
    m_guide->setVisible(worldSurfaceGuideVisible(state, engine));

    const WorldHudModel hud = worldHudModelFor(state, engine);
    // Kept for place(), which also runs without a state at hand.
    m_hudAtBottom = hud.atBottom;
    m_constructPanelOpen = state.constructPanelOpen;
    m_hud->setState({.poll = state.echoPoll,
                     .showMoveControls = hud.controlsShown,
                     .orbitOffered = hud.orbitOffered,
                     .windowWidth = static_cast<double>(m_stack->width()),
                     .bottomInset = kSurfaceInset});
    // Only remembered here: whether the HUD really shows also depends on the window's width, which
    // place() checks.
    m_hudShown = hud.shown;
    m_sceneHud->setState({.poll = state.echoPoll,
                          .showMoveControls = true,
                          .windowWidth = static_cast<double>(m_stack->width()),
                          .bottomInset = kSurfaceInset});

    const SurfacePromptsShown shown = surfacePromptsShown(state, engine);
    m_autoSpin->setAutoSpin(state.orbitAutoSpin);
    m_autoSpin->setVisible(shown.autoSpin);
    m_tower->setState({.destX = state.towerPoll.destIx,
                       .destY = state.towerPoll.destIy,
                       .destZ = state.towerPoll.destIz,
                       .destBiome = state.towerPoll.destBiome});
    m_tower->setVisible(shown.tower);
    m_claim->setState({.cellX = state.patchPoll.cellIx,
                       .cellY = state.patchPoll.cellIy,
                       .cellZ = state.patchPoll.cellIz,
                       .biome = state.cellBiome});
    m_claim->setVisible(shown.claim);
    m_build->setPatchIndex(state.patchPoll.patchIndex);
    m_build->setVisible(shown.build);
    m_enter->setSceneTitle(QString::fromStdString(state.patchPoll.sceneTitle));
    m_enter->setVisible(shown.enter);
    m_sceneChrome->setState(
        {.sceneTitle = QString::fromStdString(state.patchPoll.sceneTitle), .playing = state.patchPoll.scenePlaying});
    m_sceneChrome->setVisible(shown.sceneChrome);
    // Comes last because the size hints that place() reads can change with the texts and values
    // set above.
    place(m_stack->size());
}

// Walks up from the stack to the nearest notice host and takes the banner from its direct
// children. From then on a change of the notices places the layers again, since the enter button's
// position depends on the banner. If there is no host above the stack yet, nothing is stored and
// the next place() looks again.
void WorldSurfaceLayers::watchNoticeBanner() {
    for (const QWidget* widget = m_stack; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* host = qobject_cast<AppNoticeHost*>(const_cast<QWidget*>(widget))) {
            m_noticeBanner = host->findChild<NoticeBanner*>(QString(), Qt::FindDirectChildrenOnly);
            connect(&host->controller(), &AppNoticeController::changed, this, [this] { place(m_stack->size()); });
            return;
        }
    }
}

void WorldSurfaceLayers::place(QSize size) {
    // The HUDs' sizes follow the window's width, also between two states.
    for (PlayerSurfaceHud* hud : {m_hud, m_sceneHud}) {
        // Updated before geometryIn() is asked below, so the HUD is measured for the new width; an
        // unchanged width skips the work.
        if (hud->state().windowWidth != size.width()) {
            PlayerSurfaceHudState state = hud->state();
            state.windowWidth = size.width();
            hud->setState(state);
        }
    }
    const int topReserve = topChromeReserveHeight(kSurfaceInset);
    const int dockReserve = PlanetDockMetrics::forWidth(size.width()).reserveHeight(kSurfaceInset);
    m_guide->setGeometry(QRect(QPoint(0, 0), size));
    // Beside an open construct host panel's column the HUD keeps to the room left of it; a panel as wide as the
    // window leaves it none, and the HUD waits under it.
    QSize hudArea = size;
    const bool narrow = size.width() < PlanetDockMetrics::kNarrowBelowWidth;
    if (m_constructPanelOpen && !narrow) {
        // The panel's left edge becomes the HUD's width: a panel starting at x = 800 in a window
        // 1200 wide leaves the HUD the columns 0 to 799.
        hudArea.setWidth(construct_panel::placement(size, 0, 0).x());
    }
    m_hud->setVisible(m_hudShown && !(m_constructPanelOpen && narrow));
    // A HUD at the bottom reserves nothing; otherwise it stays above the dock.
    m_hud->setGeometry(m_hud->geometryIn(hudArea, m_hudAtBottom ? 0 : dockReserve));
    m_autoSpin->setGeometry(orbitAutoSpinGeometry(topReserve, m_autoSpin->sizeHint()));
    // The prompts keep above the HUD's controls (the walk controls reach higher than the dock), and below the
    // top bar where the window is too low for both, then beside the controls they would cover.
    int promptReserve = dockReserve;
    QRegion hudControls;
    // isVisibleTo() also holds while the window itself is not on screen yet, so the first layout
    // is right too. It needs the setVisible() above to have run. An empty mask means that there
    // are no controls to avoid.
    if (m_hud->isVisibleTo(m_stack) && !m_hud->mask().isEmpty()) {
        // The mask is in the HUD's own coordinates and is moved into the stack's, in which the
        // prompts are placed.
        hudControls = m_hud->mask().translated(m_hud->pos());
        // With a stack 800 high, controls whose top is at 560 reserve 240, which wins over a dock
        // reserve of 90.
        promptReserve = std::max(promptReserve, size.height() - hudControls.boundingRect().top());
    }
    // A window lower than the top bar gives a room of height 0, not a negative one.
    const QRect promptRoom(0, topReserve, size.width(), std::max(0, size.height() - topReserve));
    // Hidden cards are placed as well, so a card that is shown later already sits in the right
    // spot.
    for (QWidget* card :
         {static_cast<QWidget*>(m_tower), static_cast<QWidget*>(m_claim), static_cast<QWidget*>(m_build)}) {
        QRect placed = surfacePromptGeometry(size, promptReserve, card->sizeHint());
        // The card is placed from the bottom, so in a low window its top can pass under the bar:
        // with a reserve of 60, a card at 20 moves down to 60. That may push it onto the controls,
        // which is why surfacePromptClearOf() runs after this step.
        if (placed.top() < topReserve) {
            placed.moveTop(topReserve);
        }
        card->setGeometry(surfacePromptClearOf(placed, promptRoom, hudControls));
    }
    // Searched for on first use, and again if the banner has been destroyed.
    if (m_noticeBanner.isNull()) {
        watchNoticeBanner();
    }
    int noticeBottom = 0;
    // With no banner or an empty card rectangle, the notice bottom stays 0.
    if (m_noticeBanner && !m_noticeBanner->restingCardRect().isEmpty()) {
        const QWidget* host = m_noticeBanner->parentWidget();
        // mapFrom() needs an ancestor of the stack, which the banner's parent is, because the
        // search climbed from the stack to reach it. If the stack starts 40 below the host's top,
        // a card bottom at 100 becomes 60.
        noticeBottom = m_stack->mapFrom(host, m_noticeBanner->restingCardRect().bottomLeft()).y();
    }
    m_enter->setGeometry(patchEnterGeometry(size, topReserve, m_enter->sizeHint(), noticeBottom));
    m_sceneChrome->setGeometry(QRect(QPoint(0, 0), size));
}

#include "moc_world_surface_layers.cpp"
