#pragma once

#include <functional>
#include <set>

#include <QObject>
#include <QPointer>
#include <QSize>

#include "multiverse/multiverse_dock_sheet.h"
#include "multiverse/multiverse_hub_route.h"
#include "multiverse/ui/world_hub_pages.h"
#include "multiverse/world_state.h"

class AudioStore;
class ConstructPlanetPanel;
class DevToolsStore;
class MultiverseAppsPanel;
class MultiversePlanetDock;
class MultiversePollPanel;
class MultiverseTopChrome;
class PlanetResourceCollectBar;
class PlanetResourceStore;
class QWidget;
class TopChromeShade;

// What the world's chrome asks the world to do.
struct WorldOverlayActions {
    std::function<void(MultiverseDockSheet)> onDockSheet;
    // Null: the application has no chat page, and the dock no Chat slot.
    std::function<void()> onChat;
    std::function<void()> onPlay;
    std::function<void(MultiverseHubRoute)> onHubRoute;
    std::function<void()> onAudio;
    std::function<void()> onTune;
    // The construct host panel: Browse's "Planet construct" opens it.
    std::function<void()> onOpenConstructPanel;
    std::function<void()> onCloseConstructPanel;
    std::function<void(bool hosting)> onHostingChanged;
    // The swarm overlay to show (none closes it): the poll panel's rows, the panels' close and the started vote.
    std::function<void(SwarmPanel)> onSwarmPanel;
};

// The world's chrome over its viewport: the top bar with the resource counters, the collect bar, the dock, the
// construct host panel, the Browse and poll panels, and the swarm overlay (ask, past votes or the live vote) over them.
// It shows what the state says (worldChromeLayersFor) and places each layer in the stack; the world stacks them in
// its painting order and does what the layers ask through the actions. Panels that close are deleted later, never
// inside the tap that closes them.
class WorldOverlays : public QObject {
    Q_OBJECT

public:
    // The hub's pages: the Browse panel's rows and the swarm ask panel's models page.
    WorldOverlays(QWidget* stack, WorldOverlayActions actions, const WorldHubPages& hubPages, AudioStore& audio,
                  DevToolsStore& devTools, PlanetResourceStore& resources);

    // Shows the layers of the state and hands them its values.
    void apply(const WorldState& state, const WorldEngineFacts& engine);
    // Places the layers in a stack of that size.
    void place(QSize size);

    MultiverseTopChrome* topChrome() const { return m_topChrome; }
    TopChromeShade* topShade() const { return m_topShade; }
    MultiversePlanetDock* dock() const { return m_dock; }
    PlanetResourceCollectBar* collectBar() const { return m_collectBar; }
    MultiverseAppsPanel* browsePanel() const;
    MultiversePollPanel* pollPanel() const;
    ConstructPlanetPanel* constructPanel() const;
    QWidget* swarmPanel() const { return m_swarm; }

private:
    void showBrowsePanel(bool shown);
    void showPollPanel(bool shown);
    void showConstructPanel(bool shown);
    void showSwarmPanel(SwarmPanel panel);

    QWidget* m_stack;
    WorldOverlayActions m_actions;
    std::set<MultiverseHubRoute> m_hubRoutes;
    std::function<QWidget*()> m_modelsPage;
    PlanetResourceStore& m_resources;
    MultiverseTopChrome* m_topChrome;
    MultiversePlanetDock* m_dock;
    PlanetResourceCollectBar* m_collectBar;
    TopChromeShade* m_topShade;
    QPointer<MultiverseAppsPanel> m_browse;
    QPointer<MultiversePollPanel> m_poll;
    QPointer<ConstructPlanetPanel> m_construct;
    QPointer<QWidget> m_swarm;
    SwarmPanel m_swarmKind = SwarmPanel::none;
    bool m_spinRow = false;
};
