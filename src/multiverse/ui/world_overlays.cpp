/*
 * Keeps the widgets that lie over the world in step with the page's state. The top chrome, its
 * shade, the dock and the collect bar are made once and then shown or hidden, while the browse,
 * poll, swarm and construct panels exist only while their layer is on. apply() works out the
 * layers, hands each piece its state, opens or retires panels, and lays everything out with
 * place(). The panels' buttons close nothing here: they call the page's actions, and a panel goes
 * when apply() gets a state without it.
 */
#include "multiverse/ui/world_overlays.h"

#include <vector>

#include <QWidget>

#include "multiverse/construct_panel_rules.h"
#include "multiverse/planet_dock_rules.h"
#include "multiverse/planet_resource_store.h"
#include "multiverse/ui/construct_planet_panel.h"
#include "multiverse/ui/multiverse_apps_panel.h"
#include "multiverse/ui/multiverse_planet_dock.h"
#include "multiverse/ui/multiverse_poll_panel.h"
#include "multiverse/ui/multiverse_top_chrome.h"
#include "multiverse/ui/planet_resource_collect_bar.h"
#include "multiverse/ui/top_chrome_shade.h"
#include "multiverse/world_layers.h"
#include "multiverse/world_top_chrome_rules.h"
#include "swarm/ui/swarm_ask_panel.h"
#include "swarm/ui/swarm_history_panel.h"
#include "swarm/ui/swarm_live_panel.h"

namespace {

// Desktop windows have no system insets.
constexpr int kWorldInset = 0;

// A panel that opens over the world takes the keyboard: its first text field, else its first control, so that
// typing never reaches a control of the world left under it.
void focusInto(QWidget* panel) {
    QWidget* first = nullptr;
    for (QWidget* child : panel->findChildren<QWidget*>()) {
        // isVisibleTo() asks whether the child would show once the panel does, so the choice does
        // not hang on the window being on screen already.
        if (!child->isVisibleTo(panel) || !child->isEnabled() || (child->focusPolicy() & Qt::TabFocus) == 0) {
            continue;
        }
        // Input-method support marks a text field. It wins even after other controls: with a close
        // button found first and a field second, the field gets the focus.
        if (child->testAttribute(Qt::WA_InputMethodEnabled)) {
            child->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (first == nullptr) {
            first = child;
        }
    }
    if (first != nullptr) {
        first->setFocus(Qt::OtherFocusReason);
    } else {
        panel->setFocus(Qt::OtherFocusReason);
    }
}

// Hidden at once but deleted only when control is back in the event loop, since the close request
// can come from a button inside this very widget. Null is accepted, so callers need not check
// whether a panel is open.
void retire(QWidget* widget) {
    if (widget != nullptr) {
        widget->hide();
        widget->deleteLater();
    }
}

}  // namespace

WorldOverlays::WorldOverlays(QWidget* stack, WorldOverlayActions actions, const WorldHubPages& hubPages,
                             AudioStore& audio, DevToolsStore& devTools, PlanetResourceStore& resources)
    : QObject(stack),
      m_stack(stack),
      m_actions(std::move(actions)),
      m_hubRoutes(hubPages.available()),
      m_modelsPage(hubPages.page(MultiverseHubRoute::aiModels)),
      m_resources(resources),
      m_topChrome(
          new MultiverseTopChrome({.onAudio = m_actions.onAudio, .onTune = m_actions.onTune}, audio, devTools, stack)),
      m_dock(new MultiversePlanetDock(
          {.onSheetChanged = m_actions.onDockSheet, .onChat = m_actions.onChat, .onPlay = m_actions.onPlay}, stack)),
      m_collectBar(new PlanetResourceCollectBar(stack)),
      m_topShade(new TopChromeShade(stack)) {
    // Folding or unfolding the counters changes the chrome's height without a pass through
    // apply(), so the layout is redone with the size at hand.
    connect(m_topChrome, &MultiverseTopChrome::resourcesToggled, this, [this] { place(m_stack->size()); });
}

MultiverseAppsPanel* WorldOverlays::browsePanel() const {
    return m_browse;
}

MultiversePollPanel* WorldOverlays::pollPanel() const {
    return m_poll;
}

// Null while the panel is closed, so callers test it on each use, as the frame loop does before
// setting the backdrop; a kept pointer would outlive the panel.
ConstructPlanetPanel* WorldOverlays::constructPanel() const {
    return m_construct;
}

void WorldOverlays::apply(const WorldState& state, const WorldEngineFacts& engine) {
    const WorldChromeLayers layers = worldChromeLayersFor(state);
    m_spinRow = worldShowsSpinRow(state);

    const auto counts = m_resources.counts();
    m_topChrome->setState({.showResources = worldShowsResources(state),
                           .counts = std::vector<std::int64_t>(counts.begin(), counts.end()),
                           .currentBiome = state.cellBiome,
                           .collecting = state.collecting,
                           .collectBiomeId = state.collectBiome,
                           .showHint = worldShowsResourceHint(state, engine),
                           .spinRow = m_spinRow});
    m_topChrome->setVisible(layers.topChrome);
    m_topShade->setVisible(layers.topChrome);

    const WorldDockModel dock = worldDockModelFor(state, engine);
    m_dock->setState({.enabled = dock.enabled,
                      .activeSheet = state.dockSheet,
                      .showPlay = dock.showPlay,
                      .showChat = static_cast<bool>(m_actions.onChat),
                      .windowWidth = static_cast<double>(m_stack->width())});
    m_dock->setVisible(layers.dock);

    m_collectBar->setState(state.collectBiome, state.collectProgress);
    m_collectBar->setVisible(layers.collectBar);

    showConstructPanel(layers.constructPanel);
    showBrowsePanel(layers.browsePanel);
    showPollPanel(layers.pollPanel);
    showSwarmPanel(layers.swarmPanel);
    // Comes last, because the room kept beside the counters and the construct panel's place depend
    // on which panels exist by now.
    place(m_stack->size());
}

// Safe to repeat with the same value: an open panel is left alone, so a rebuild does not lose what
// the user did in it or take the focus again.
void WorldOverlays::showBrowsePanel(bool shown) {
    if (!shown) {
        retire(m_browse);
        m_browse = nullptr;
        return;
    }
    if (m_browse) {
        return;
    }
    const auto close = [this] { m_actions.onDockSheet(MultiverseDockSheet::none); };
    m_browse = new MultiverseAppsPanel({.onClose = close,
                                        .onPick = m_actions.onHubRoute,
                                        .onOpenConstruct = m_actions.onOpenConstructPanel,
                                        .onOpenPoll = [this] { m_actions.onDockSheet(MultiverseDockSheet::poll); }},
                                       m_hubRoutes, m_stack);
    m_browse->show();
    focusInto(m_browse);
}

void WorldOverlays::showPollPanel(bool shown) {
    if (!shown) {
        retire(m_poll);
        m_poll = nullptr;
        return;
    }
    if (m_poll) {
        return;
    }
    m_poll = new MultiversePollPanel({.onClose = [this] { m_actions.onDockSheet(MultiverseDockSheet::none); },
                                      .onAsk = [this] { m_actions.onSwarmPanel(SwarmPanel::ask); },
                                      .onHistory = [this] { m_actions.onSwarmPanel(SwarmPanel::history); }},
                                     m_stack);
    m_poll->show();
    focusInto(m_poll);
}

void WorldOverlays::showSwarmPanel(SwarmPanel panel) {
    // One slot holds all three kinds, so the kind is compared, not just whether a panel is open.
    // Going from ask to live retires the first and makes the second in the same call; a repeated
    // kind keeps its panel.
    if (panel == m_swarmKind) {
        return;
    }
    retire(m_swarm);
    m_swarm = nullptr;
    m_swarmKind = panel;
    const auto close = [this] { m_actions.onSwarmPanel(SwarmPanel::none); };
    switch (panel) {
        case SwarmPanel::none:
            return;
        case SwarmPanel::history:
            m_swarm = new MultiverseSwarmHistoryPanel(close, m_stack);
            break;
        case SwarmPanel::ask:
            m_swarm = new MultiverseSwarmAskPanel(
                close, [this] { m_actions.onSwarmPanel(SwarmPanel::live); }, m_modelsPage, m_stack);
            break;
        case SwarmPanel::live:
            m_swarm = new MultiverseSwarmLivePanel(close, m_stack);
            break;
    }
    m_swarm->show();
    focusInto(m_swarm);
}

void WorldOverlays::showConstructPanel(bool shown) {
    if (!shown) {
        retire(m_construct);
        m_construct = nullptr;
        return;
    }
    if (m_construct) {
        return;
    }
    m_construct = new ConstructPlanetPanel(
        {.onClose = m_actions.onCloseConstructPanel, .onHostingChanged = m_actions.onHostingChanged}, m_stack);
    // Unlike the other panels this one does not take the focus when it opens.
    m_construct->show();
}

void WorldOverlays::place(QSize size) {
    // The unfolded counters keep clear of the construct host panel: left of its column, or above a panel across
    // the window.
    m_topChrome->setCountersRightReserve(m_construct ? construct_panel::countersRightReserve(size) : 0);
    m_topChrome->setGeometry(0, 0, size.width(), m_topChrome->heightAt(size.width()));
    if (m_construct) {
        // The panel keeps its place when the view leaves orbit (and the spin row goes), so its tiles stay under
        // the pointer that pressed Walk.
        const int top = topChromeOverlayTop(kWorldInset, true);
        const int bottom = PlanetDockMetrics::forWidth(size.width()).reserveHeight(kWorldInset);
        // Hidden chrome has no counters to avoid, so the panel may then use their space.
        const int counters = m_topChrome->isVisibleTo(m_stack) ? m_topChrome->countersBottomAt(size.width()) : 0;
        m_construct->setGeometry(construct_panel::placementUnderCounters(size, top, bottom, counters));
    }
    m_topShade->setGeometry(0, 0, size.width(), MultiverseTopChrome::reserveHeight(kWorldInset));
    // The dock's form follows the window's width, also between two states.
    if (PlanetDockMetrics::forWidth(size.width()).isMobile != m_dock->metrics().isMobile) {
        // Only the width in the dock's last state is replaced, so a resize across the mobile limit
        // switches the form at once and keeps the sheet and buttons. This has to precede the
        // geometry below, which is asked of the dock itself.
        MultiversePlanetDockState dock = m_dock->state();
        dock.windowWidth = size.width();
        m_dock->setState(dock);
    }
    m_dock->setGeometry(m_dock->geometryIn(size, kWorldInset));
    m_collectBar->setGeometry(m_collectBar->geometryIn(size));
    // These panels cover the whole window, and a closed one is null. The construct panel is left
    // out because it was placed above.
    for (QWidget* panel :
         {static_cast<QWidget*>(m_browse.data()), static_cast<QWidget*>(m_poll.data()), m_swarm.data()}) {
        if (panel != nullptr) {
            panel->setGeometry(QRect(QPoint(0, 0), size));
        }
    }
}

#include "moc_world_overlays.cpp"
