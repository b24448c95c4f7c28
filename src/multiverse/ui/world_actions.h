#pragma once

#include <functional>
#include <memory>

#include <QFuture>
#include <QObject>
#include <QPointer>

#include "engine/edge_failure_log.h"
#include "multiverse/multiverse_dock_sheet.h"
#include "multiverse/multiverse_hub_route.h"
#include "multiverse/ui/world_hub_pages.h"
#include "multiverse/world_services.h"
#include "multiverse/world_state.h"

class FrameTicker;
class KessalEngine;
class QWidget;
class WorldCover;

// What the world's actions act on: the world page, its state, engine, ticker and cover, and how they get back to
// the page.
struct WorldActionsContext {
    QWidget* view;  // the world page: routes, sheets and notices open above it; the state is touched while mounted
    WorldState& state;
    WorldServices services;
    const WorldHubPages& hubPages;
    FrameTicker& ticker;  // work for the end of the frame
    WorldCover& cover;    // pauses the world before a page that boots an engine of its own
    std::function<std::shared_ptr<KessalEngine>()> engine;  // the world's engine at the time of the call
    std::function<WorldEngineFacts()> engineFacts;          // read with the failure logged; empty facts then
    std::function<void()> rebuild;                          // after every change of the state
};

// What the world's layers and keys ask of the world: the dock's sheets, Play and Chat, the hub's routes, the walk
// controls and the return to orbit, the orbit spin, the construct host panel and the swarm overlays, the prompts'
// dismissals, the audio panel and the planet settings (with the hatch intro's replay), and the keyboard layer's
// view commands and magnet. It owns no world state: each action changes the page's state as it says, calls the
// engine and tells the page to rebuild. It owns the log of its engine failures (each logged once per kind); nothing
// is thrown out of an action.
class WorldActions : public QObject {
    Q_OBJECT

public:
    explicit WorldActions(WorldActionsContext context, QObject* parent = nullptr);

    // The dock's sheet (none closes it): a sheet closes the construct panel and the walk controls; closing one
    // reopens the controls while walking.
    void setDockSheet(MultiverseDockSheet sheet);
    // The dock's Play: into the player view from the orbit view, else the walk controls open.
    void play();
    // Releases the world engine's GPU first for the pages that boot an engine of their own, then pushes the page.
    void openHubRoute(MultiverseHubRoute route);
    void openFullChat();
    // The HUD's Orbit: back to the orbit view with the walk controls closed.
    void closeControls();
    void setOrbitAutoSpin(bool on);
    void openConstructPanel();
    void closeConstructPanel();
    // The construct host panel's report: after the frame, the session flag takes it.
    void hostingChanged(bool hosting);
    // The swarm overlay to show; none closes it.
    void showSwarmPanel(SwarmPanel panel);
    // A surface prompt's stay or dismiss: its dismissed flag is set.
    void dismissPrompt(bool WorldState::*dismissed);
    void openAudioPanel();
    void openSettingsSheet();

    // The world page is the top route, not paused and not covered by a full-screen panel: the planet's keys act
    // only then.
    bool keysActive() const;
    // After a key changed the view: held keys again, the surface state read back, and the walk controls closed
    // in orbit.
    void afterViewCommand();
    void magnet();
    // The movement keys held on the keyboard reach the engine again after this frame.
    void resendHeldMoveKeysAfterFrame();
    // Reads the engine's echo poll into the state.
    void refreshEchoPoll();

private:
    void openControls();
    void playOnPlanet();
    // Changes the state without a rebuild; the caller rebuilds.
    void enterPlayerView();
    QFuture<void> playHatchIntro();
    bool mounted() const;

    WorldActionsContext m_context;
    QPointer<QWidget> m_view;
    EdgeFailureLog m_failures;
};
