/*
 * Carries out the world's user actions by calling the engine, changing the shared WorldState and
 * asking for a rebuild that shows the result. Engine calls that may throw are caught and logged,
 * so a failure leaves the world running with the state reached so far. Work that depends on a
 * drawn frame or on a released GPU runs in a later callback, which fetches the engine again and,
 * where it touches the view, checks that this is still mounted.
 */
#include "multiverse/ui/world_actions.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include <QDebug>
#include <QPromise>

#include "app/animation_assets.h"
#include "app/scene_audio_director.h"
#include "app/storage_error.h"
#include "base/when_finished.h"
#include "echo/ui/echo_actions.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_workers.h"
#include "engine/ui/frame_ticker.h"
#include "multiverse/multiverse_dev_tools_actions.h"
#include "multiverse/ui/construct_move_keys.h"
#include "multiverse/ui/multiverse_audio_panel.h"
#include "multiverse/ui/multiverse_settings_sheet.h"
#include "multiverse/ui/world_cover.h"
#include "multiverse/world_layers.h"
#include "multiverse/world_mode_sync.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/widget_mounted.h"

namespace {

// The hatch intro's animation.
constexpr std::int32_t kReplayedIntroAnimation = 1;

// False both without an engine and for one whose handle is still 0.
bool worldEngineHasHandle(const std::shared_ptr<KessalEngine>& engine) {
    return engine && engine->handle() != 0;
}

}  // namespace

// m_view is read from m_context, not from the argument that was moved away, so m_context has to be
// declared before m_view.
WorldActions::WorldActions(WorldActionsContext context, QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_view(m_context.view) {}

bool WorldActions::mounted() const {
    return widgetMounted(m_view);
}

void WorldActions::setDockSheet(MultiverseDockSheet sheet) {
    applyDockSheet(m_context.state, sheet, m_context.engineFacts());
    m_context.rebuild();
}

void WorldActions::play() {
    // The dock model is worked out from the current state at the tap, so the choice doesn't rest
    // on what an earlier rebuild found.
    if (worldDockModelFor(m_context.state, m_context.engineFacts()).play == WorldPlayAction::playOnPlanet) {
        playOnPlanet();
    } else {
        openControls();
    }
}

void WorldActions::openHubRoute(MultiverseHubRoute route) {
    std::function<QWidget*()> make = m_context.hubPages.page(route);
    if (!mounted() || !make) {
        return;
    }
    // Checked again inside because the push may run long after the tap, once the GPU has been
    // released, and the view may be gone by then.
    const auto push = [this, make = std::move(make)] {
        if (mounted()) {
            AppNavigator::of(m_view)->push(RouteKind::Page, make());
        }
    };
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    // Routes that don't need the GPU, or a world that isn't using it, open the page at once and
    // without pausing.
    if (!hubRouteReleasesWorldGpu(route) || !engine || !engine->isGpuRunning()) {
        push();
        return;
    }
    // The page boots an engine of its own: the world stops ticking, then gives up the GPU, and boots again when
    // the page is popped.
    m_context.cover.pause();
    // A lambda can't name itself, so it gets itself as an argument and hands that on for another
    // try. The captures are copies because the callbacks run after openHubRoute has returned.
    const auto release = [this, push](const auto& again) -> void {
        const std::shared_ptr<KessalEngine> engine = m_context.engine();
        whenFinished(engine->releaseGpu(), this, [this, push, again](QFuture<KessalGpuRelease> released) {
            // Reading the result throws again whatever the release threw, so the read has to stand
            // inside the try.
            try {
                const std::shared_ptr<KessalEngine> engine = m_context.engine();
                if (released.result() == KessalGpuRelease::refused && engine) {
                    // A boot worker holds the engine: release once it left.
                    whenFinished(kessal_workers::whenLeft(engine->handle()), this,
                                 [again](QFuture<void>) { again(again); });
                    return;
                }
            } catch (const std::exception& error) {
                m_failures.failed("World: the GPU could not be released", error);
            }
            // Reached after a release and after a failed one alike, so an error doesn't keep the
            // page shut. The refused path returns before this and pushes only after a later try.
            push();
        });
    };
    release(release);
}

void WorldActions::openFullChat() {
    WorldState& state = m_context.state;
    if (state.phase != WorldPhase::ready || !mounted() || !m_context.hubPages.chat) {
        return;
    }
    if (state.dockSheet != MultiverseDockSheet::none) {
        state.dockSheet = MultiverseDockSheet::none;
        m_context.rebuild();
    }
    // The chat runs on the shared engine: the world keeps its GPU and is paused and resumed around the page.
    AppNavigator::of(m_view)->push(RouteKind::Page, m_context.hubPages.chat());
}

void WorldActions::openControls() {
    WorldState& state = m_context.state;
    // The controls replace every other panel: the sheet, the construct panel and the swarm panel
    // are closed in the same rebuild, so no frame shows them together.
    state.controlsOpen = true;
    state.dockSheet = MultiverseDockSheet::none;
    state.constructPanelOpen = false;
    state.swarmPanel = SwarmPanel::none;
    m_context.rebuild();
}

void WorldActions::playOnPlanet() {
    // enterPlayerView makes the same test, but it returns without telling; unless it is made here
    // too, openControls would open the controls over a world that isn't ready.
    if (m_context.state.phase != WorldPhase::ready || !worldEngineHasHandle(m_context.engine())) {
        return;
    }
    // The player view and its controls come in the same rebuild.
    enterPlayerView();
    openControls();
    resendHeldMoveKeysAfterFrame();
}

// Keys already held when the view changes send no new press, so their state is sent again once a
// frame has passed.
void WorldActions::resendHeldMoveKeysAfterFrame() {
    m_context.ticker.afterFrame([this] {
        const std::shared_ptr<KessalEngine> engine = m_context.engine();
        if (!mounted() || !engine) {
            return;
        }
        try {
            syncConstructSurfaceMoveKeys(*engine);
        } catch (const std::exception& error) {
            m_failures.failed("World: the held keys could not be sent again", error);
        }
    });
}

void WorldActions::enterPlayerView() {
    WorldState& state = m_context.state;
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (state.phase != WorldPhase::ready || !worldEngineHasHandle(engine)) {
        return;
    }
    try {
        // The state is written only after the engine has accepted the preset. If either of these
        // two calls throws, viewPreset keeps its old value.
        engine->multiverseReturnHome();
        engine->multiverseSetViewPreset(1);
        state.viewPreset = 1;
        state.constructRunning = engine->constructIsRunning();
    } catch (const std::exception& error) {
        m_failures.failed("World: the player view could not be entered", error);
    }
}

void WorldActions::closeControls() {
    WorldState& state = m_context.state;
    // Nothing to do only when both hold: with the controls closed but the preset at 1, the view
    // still has to go back to orbit.
    if (!state.controlsOpen && state.viewPreset == 0) {
        return;
    }
    try {
        if (const std::shared_ptr<KessalEngine> engine = m_context.engine()) {
            enterOrbitView(state, *engine);
        }
    } catch (const std::exception& error) {
        m_failures.failed("World: the orbit view could not be entered", error);
    }
    // Outside the try, so the controls close even without an engine or when it throws.
    state.controlsOpen = false;
    m_context.rebuild();
}

void WorldActions::setOrbitAutoSpin(bool on) {
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (!worldEngineHasHandle(engine)) {
        return;
    }
    try {
        // The engine goes first: if it throws, the flag keeps its old value and the rebuild shows
        // the setting that still applies.
        engine->constructSetAutoOrbit(on);
        m_context.state.orbitAutoSpin = on;
    } catch (const std::exception& error) {
        m_failures.failed("World: the orbit spin could not be set", error);
    }
    m_context.rebuild();
}

void WorldActions::openConstructPanel() {
    m_context.state.constructPanelOpen = true;
    m_context.rebuild();
}

void WorldActions::closeConstructPanel() {
    m_context.state.constructPanelOpen = false;
    m_context.rebuild();
}

void WorldActions::hostingChanged(bool hosting) {
    m_context.ticker.afterFrame([this, hosting] {
        // Compared when the frame callback runs, not when the change is reported. Two reports of
        // true in one frame thus cause one rebuild, and true followed by false ends at false.
        if (hosting != m_context.state.constructRunning) {
            m_context.state.constructRunning = hosting;
            m_context.rebuild();
        }
    });
}

void WorldActions::showSwarmPanel(SwarmPanel panel) {
    m_context.state.swarmPanel = panel;
    m_context.rebuild();
}

// The caller names the flag by a pointer to member, so one method serves different prompts; it
// only sets the flag and never clears it.
void WorldActions::dismissPrompt(bool WorldState::*dismissed) {
    m_context.state.*dismissed = true;
    m_context.rebuild();
}

// All the work is done before the return, so the future is already finished on every path. It
// doesn't tell whether the intro started or how long it plays.
QFuture<void> WorldActions::playHatchIntro() {
    WorldState& state = m_context.state;
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (state.phase != WorldPhase::ready || !worldEngineHasHandle(engine)) {
        return QtFuture::makeReadyFuture();
    }
    try {
        // Stops a second replay from resetting the state while an intro is still running.
        if (engine->constructIntroAnimActive()) {
            showAppNotice(m_view, tr("Hatch animation is already playing"));
            return QtFuture::makeReadyFuture();
        }
        engine->setIntroAnimation(kReplayedIntroAnimation);
    } catch (const std::exception& error) {
        m_failures.failed("World: the hatch intro could not be replayed", error);
        return QtFuture::makeReadyFuture();
    }
    // A failed copy is only logged and the replay goes on, unlike a failure of the engine call
    // above, which ends it before any state has changed.
    try {
        AnimationAssets::refreshBundledAnimation();
    } catch (const StorageError& error) {
        qWarning().noquote() << "World: the hatch animation could not be copied again:" << error.message();
    }
    m_context.services.sceneAudio.beginSession();
    state.moveSurface(SurfaceMove::hatchStarted);
    state.status = QStringLiteral("hatching…");
    state.dockSheet = MultiverseDockSheet::none;
    state.constructPanelOpen = false;
    state.swarmPanel = SwarmPanel::none;
    // The controls and panels are closed together with the move to the hatch, so one rebuild
    // clears the view for the animation.
    state.controlsOpen = false;
    m_context.rebuild();
    return QtFuture::makeReadyFuture();
}

void WorldActions::openAudioPanel() {
    showMultiverseAudioPanel(m_view, m_context.services.audio);
}

void WorldActions::openSettingsSheet() {
    showMultiverseSettingsSheet(
        m_view, MultiverseDevToolsActions{.playHatchIntro = [this] { return playHatchIntro(); }}, m_context.engine());
}

bool WorldActions::keysActive() const {
    const WorldState& state = m_context.state;
    const AppNavigator* navigator = AppNavigator::of(m_view);
    // A full-screen panel over the world (Browse, the poll panel, a swarm overlay) takes the keys typed into it.
    const bool panelOver = state.dockSheet != MultiverseDockSheet::none || state.swarmPanel != SwarmPanel::none;
    // The world gets keys only while its own route is on top, so a page pushed over it cuts them
    // off, as does the paused phase. The null test comes first because the calls after it need a
    // navigator.
    return navigator != nullptr && navigator->top() == navigator->routeOf(m_view) &&
           state.phase != WorldPhase::paused && !panelOver;
}

// Brings the state back in line with the engine one frame after a command that may have changed
// the view.
void WorldActions::afterViewCommand() {
    m_context.ticker.afterFrame([this] {
        const std::shared_ptr<KessalEngine> engine = m_context.engine();
        if (!mounted() || !engine) {
            return;
        }
        WorldState& state = m_context.state;
        try {
            syncConstructSurfaceMoveKeys(*engine);
            syncConstructSurfaceFromEngine(state, *engine);
            // The engine may have gone back to preset 0 by itself, and the walk controls have no
            // use there.
            if (engine->multiverseViewPreset() == 0 && state.controlsOpen) {
                state.controlsOpen = false;
            }
        } catch (const std::exception& error) {
            m_failures.failed("World: the view could not be read back", error);
        }
        // Runs after a failure too, so whatever was read before the exception is shown.
        m_context.rebuild();
    });
}

void WorldActions::magnet() {
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (!engine) {
        return;
    }
    // The callback may come after this object is destroyed. The QPointer is null by then, while a
    // plain this would dangle; mounted then covers the view going first.
    const QPointer<WorldActions> self(this);
    echoTryMagnetAbsorb(engine, m_view, [self] {
        if (self && self->mounted()) {
            self->refreshEchoPoll();
        }
    });
}

void WorldActions::refreshEchoPoll() {
    try {
        if (const std::shared_ptr<KessalEngine> engine = m_context.engine()) {
            // Assigned only once the JSON has been read and parsed, so an error leaves the
            // previous poll in place for the rebuild below.
            m_context.state.echoPoll = EchoPoll::fromJson(engine->echoPoll());
        }
    } catch (const std::exception& error) {
        m_failures.failed("World: the echo poll could not be read", error);
    }
    m_context.rebuild();
}

#include "moc_world_actions.cpp"
