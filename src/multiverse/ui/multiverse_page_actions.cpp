/*
 * Carries out what the layers and keys ask of the world: each action checks what it needs, calls
 * the engine or changes the state, and rebuilds where the layers have to show it. A view or poll
 * call that throws is logged in m_edgeFailures and the page carries on. Reading the view back and
 * resending held keys wait for afterFrame, where page and engine are checked again because either
 * may be gone by then. Opening a hub page can take longer still, as the world may first have to
 * pause and give up the GPU.
 */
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
#include "multiverse/multiverse_dev_tools_actions.h"
#include "multiverse/ui/construct_move_keys.h"
#include "multiverse/ui/multiverse_audio_panel.h"
#include "multiverse/ui/multiverse_page.h"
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

// An engine object can exist with a handle of 0, so a non-null pointer alone is not enough for the
// calls this guards.
bool worldEngineHasHandle(const std::shared_ptr<KessalEngine>& engine) {
    return engine && engine->handle() != 0;
}

}  // namespace

// The cast is needed because QPointer<QWidget> takes a non-const pointer while this method is
// const.
bool MultiversePage::mounted() const {
    return widgetMounted(QPointer<QWidget>(const_cast<MultiversePage*>(this)));
}

void MultiversePage::setDockSheet(MultiverseDockSheet sheet) {
    // What the sheet does to the state is decided by applyDockSheet from the engine's current
    // facts, not by plain assignment.
    applyDockSheet(m_state, sheet, engineFacts());
    rebuild();
}

void MultiversePage::openHubRoute(MultiverseHubRoute route) {
    // The page factory is looked up first, so a route without a page ends before the world is
    // paused or the GPU given up, and nothing has to be undone.
    std::function<QWidget*()> make = m_hubPages.page(route);
    if (!mounted() || !make) {
        return;
    }
    // This may run long after the call, once a release has finished, so it checks the page again
    // and builds the new page only at that moment.
    const auto push = [this, make = std::move(make)] {
        if (mounted()) {
            AppNavigator::of(this)->push(RouteKind::Page, make());
        }
    };
    if (!hubRouteReleasesWorldGpu(route) || !m_engine || !m_engine->isGpuRunning()) {
        push();
        return;
    }
    // The page boots an engine of its own: the world stops ticking, then gives up the GPU, and boots again when
    // the page is popped.
    m_cover->pause();
    // A lambda cannot name itself in its own initialiser, so it receives itself as a parameter and
    // is copied into the callbacks that outlive this function. Example: the first release is
    // refused, the worker leaves, again(again) asks once more, the GPU is released and the page is
    // pushed.
    const auto release = [this, push](const auto& again) -> void {
        whenFinished(m_engine->releaseGpu(), this, [this, push, again](QFuture<KessalGpuRelease> released) {
            try {
                // result() rethrows an exception stored in the future, so a failed release lands
                // in the catch below.
                if (released.result() == KessalGpuRelease::refused && m_engine) {
                    // A boot worker holds the engine: release once it left.
                    whenFinished(kessal_workers::whenLeft(m_engine->handle()), this,
                                 [again](QFuture<void>) { again(again); });
                    return;
                }
            } catch (const std::exception& error) {
                m_edgeFailures.failed("World: the GPU could not be released", error);
            }
            // A release that threw is logged and the page still opens; only the wait for a worker
            // returns before this.
            push();
        });
    };
    release(release);
}

void MultiversePage::openFullChat() {
    if (m_state.phase != WorldPhase::ready || !mounted() || !m_hubPages.chat) {
        return;
    }
    // Closed before the push, so the world comes back without the sheet when the chat is popped.
    if (m_state.dockSheet != MultiverseDockSheet::none) {
        m_state.dockSheet = MultiverseDockSheet::none;
        rebuild();
    }
    // The chat runs on the shared engine: the world keeps its GPU and is paused and resumed around the page.
    AppNavigator::of(this)->push(RouteKind::Page, m_hubPages.chat());
}

void MultiversePage::openControls() {
    // The controls exclude the sheet and both panels. Closing the sheet and the swarm panel also
    // matters for input, because keysActive is false while either is open.
    m_state.controlsOpen = true;
    m_state.dockSheet = MultiverseDockSheet::none;
    m_state.constructPanelOpen = false;
    m_state.swarmPanel = SwarmPanel::none;
    rebuild();
}

void MultiversePage::playOnPlanet() {
    if (m_state.phase != WorldPhase::ready || !worldEngineHasHandle(m_engine)) {
        return;
    }
    // The player view and its controls come in the same rebuild.
    enterPlayerView();
    openControls();
    resendHeldMoveKeysAfterFrame();
}

void MultiversePage::resendHeldMoveKeysAfterFrame() {
    m_ticker.afterFrame([this] {
        if (!mounted() || !m_engine) {
            return;
        }
        try {
            syncConstructSurfaceMoveKeys(*m_engine);
        } catch (const std::exception& error) {
            m_edgeFailures.failed("World: the held keys could not be sent again", error);
        }
    });
}

void MultiversePage::enterPlayerView() {
    if (m_state.phase != WorldPhase::ready || !worldEngineHasHandle(m_engine)) {
        return;
    }
    try {
        // The state follows the engine: viewPreset becomes 1 only after both calls returned, so a
        // throw in either keeps the old value.
        m_engine->multiverseReturnHome();
        m_engine->multiverseSetViewPreset(1);
        m_state.viewPreset = 1;
        m_state.constructRunning = m_engine->constructIsRunning();
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: the player view could not be entered", error);
    }
}

void MultiversePage::closeControls() {
    // Nothing is left to do only when both hold. With the controls closed but the preset at 1, the
    // orbit view is still entered.
    if (!m_state.controlsOpen && m_state.viewPreset == 0) {
        return;
    }
    try {
        if (m_engine) {
            enterOrbitView(m_state, *m_engine);
        }
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: the orbit view could not be entered", error);
    }
    // Outside the try, so the controls close even if the engine is gone or the orbit view failed.
    m_state.controlsOpen = false;
    rebuild();
}

void MultiversePage::setOrbitAutoSpin(bool on) {
    if (!worldEngineHasHandle(m_engine)) {
        return;
    }
    try {
        // The engine is set first; if it throws, orbitAutoSpin keeps its value and the rebuild
        // shows the old setting again.
        m_engine->constructSetAutoOrbit(on);
        m_state.orbitAutoSpin = on;
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: the orbit spin could not be set", error);
    }
    rebuild();
}

// The future is already finished on every path: it tells that the request was handled, not that
// the animation has ended.
QFuture<void> MultiversePage::playHatchIntro() {
    if (m_state.phase != WorldPhase::ready || !worldEngineHasHandle(m_engine)) {
        return QtFuture::makeReadyFuture();
    }
    try {
        if (m_engine->constructIntroAnimActive()) {
            showAppNotice(this, tr("Hatch animation is already playing"));
            return QtFuture::makeReadyFuture();
        }
        m_engine->setIntroAnimation(kReplayedIntroAnimation);
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: the hatch intro could not be replayed", error);
        return QtFuture::makeReadyFuture();
    }
    // In a try of its own, because the engine already has the animation: a StorageError is only a
    // warning and the intro goes ahead.
    try {
        AnimationAssets::refreshBundledAnimation();
    } catch (const StorageError& error) {
        qWarning().noquote() << "World: the hatch animation could not be copied again:" << error.message();
    }
    // Started here rather than left to pollSceneAudio, which would begin a session only on a later
    // frame that finds the intro active.
    m_services.sceneAudio.beginSession();
    m_state.hatching = true;
    m_state.status = QStringLiteral("hatching…");
    m_state.dockSheet = MultiverseDockSheet::none;
    m_state.constructPanelOpen = false;
    m_state.swarmPanel = SwarmPanel::none;
    m_state.controlsOpen = false;
    rebuild();
    return QtFuture::makeReadyFuture();
}

void MultiversePage::openAudioPanel() {
    showMultiverseAudioPanel(this, m_services.audio);
}

void MultiversePage::openSettingsSheet() {
    showMultiverseSettingsSheet(this, MultiverseDevToolsActions{.playHatchIntro = [this] { return playHatchIntro(); }},
                                m_engine);
}

bool MultiversePage::keysActive() const {
    const AppNavigator* navigator = AppNavigator::of(this);
    // A full-screen panel over the world (Browse, the poll panel, a swarm overlay) takes the keys typed into it.
    const bool panelOver = m_state.dockSheet != MultiverseDockSheet::none || m_state.swarmPanel != SwarmPanel::none;
    return navigator != nullptr && navigator->top() == navigator->routeOf(this) &&
           m_state.phase != WorldPhase::paused && !panelOver;
}

void MultiversePage::afterViewCommand() {
    m_ticker.afterFrame([this] {
        if (!mounted() || !m_engine) {
            return;
        }
        try {
            syncConstructSurfaceMoveKeys(*m_engine);
            syncConstructSurfaceFromEngine(m_state, *m_engine);
            // Preset 0 is the orbit view, which has no player controls. The correction goes one
            // way: a preset of 1 read here does not open them.
            if (m_engine->multiverseViewPreset() == 0 && m_state.controlsOpen) {
                m_state.controlsOpen = false;
            }
        } catch (const std::exception& error) {
            m_edgeFailures.failed("World: the view could not be read back", error);
        }
        // Runs after a failure too, since the sync may have changed the state before a later call
        // threw.
        rebuild();
    });
}

void MultiversePage::magnet() {
    if (!m_engine) {
        return;
    }
    // The absorb may finish after the page is destroyed; the QPointer is null by then and the
    // callback does nothing.
    const QPointer<MultiversePage> page(this);
    echoTryMagnetAbsorb(m_engine, this, [page] {
        if (page && page->mounted()) {
            page->refreshEchoPoll();
        }
    });
}

void MultiversePage::refreshEchoPoll() {
    try {
        if (m_engine) {
            // Assigned only once the poll was read and parsed, so a throw keeps the previous one.
            m_state.echoPoll = EchoPoll::fromJson(m_engine->echoPoll());
        }
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: the echo poll could not be read", error);
    }
    rebuild();
}
