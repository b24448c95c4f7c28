/*
 * Advances the world by one frame per tick while it is ready: the engine steps, the state is
 * synced from it, music, scene audio and HUD are polled, and the new picture is presented last.
 * The steps report changes through one flag, so a tick rebuilds the layers once at most, while
 * follow-up work is queued for after the frame. Pointer and scroll input bypasses this path and
 * goes straight to the engine.
 */
#include <exception>

#include <QImage>

#include "app/audio_store.h"
#include "app/scene_audio_director.h"
#include "engine/engine_viewport_rules.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_frame.h"
#include "engine/ui/engine_frame_view.h"
#include "multiverse/ui/construct_planet_panel.h"
#include "multiverse/ui/multiverse_page.h"
#include "multiverse/ui/world_overlays.h"
#include "multiverse/ui/world_surface_actions.h"
#include "multiverse/world_hud_polls.h"
#include "multiverse/world_mode_sync.h"

namespace {

// Shared by failed and succeeded, which must name the same edge.
constexpr const char* kFrameEdge = "World: a frame failed";

}  // namespace

void MultiversePage::onTick(std::chrono::microseconds elapsed) {
    if (m_state.phase != WorldPhase::ready || !m_engine) {
        return;
    }
    // Passed by reference rather than returned, so changes noted before a throw still lead to a
    // rebuild.
    bool changed = false;
    try {
        runFrame(elapsed, changed);
        m_edgeFailures.succeeded(kFrameEdge);
    } catch (const std::exception& error) {
        // The rest of this frame is skipped; the state keeps what it had.
        m_edgeFailures.failed(kFrameEdge, error);
    }
    if (changed) {
        rebuild();
    }
}

void MultiversePage::runFrame(std::chrono::microseconds elapsed, bool& changed) {
    // Pausing and resuming clear lastTickElapsed, so the time spent covered is not taken as one
    // long step. The new time is stored before the tick: with ticks at 100, 116 and 132 ms, a
    // throw at 116 still leaves the last step measured from 116.
    const double seconds = frameStepSeconds(m_state.lastTickElapsed, elapsed);
    m_state.lastTickElapsed = elapsed;
    KessalEngine& engine = *m_engine;
    engine.tick(seconds);
    // A swarm panel over the world: the engine goes on, the picture and the state stay as they were.
    if (m_state.swarmPanel != SwarmPanel::none) {
        return;
    }

    // With |= the call on the right runs whatever the flag holds; a short-circuiting || could skip
    // a sync.
    changed |= syncConstructSurfaceFromEngine(m_state, engine);
    const IntroSync intro = syncIntroAnimState(m_state, engine, m_services);
    changed |= intro.change != IntroChange::none;
    if (intro.offerOnboarding) {
        m_ticker.afterFrame([this] { offerOnboarding(); });
    }
    syncGameplayBackgroundMusic();
    pollSceneAudio();
    const HudPollResult polls =
        pollHudIfDue(m_state, engine, m_services, hudPollClockMicros(), m_surfaceActions->hasPendingBuild());
    changed |= polls.rebuild;
    if (polls.buildIdle && m_surfaceActions->hasPendingBuild()) {
        m_ticker.afterFrame([this] { m_surfaceActions->landPendingBuild(); });
    }
    if (polls.guideAfterFrame) {
        // The guide is copied because polls is gone when this runs, and it needs its own rebuild
        // because the tick's has passed by then.
        m_ticker.afterFrame([this, guide = *polls.guideAfterFrame] {
            m_state.guidePoll = guide;
            rebuild();
        });
    }

    // Without a new frame the viewport keeps the picture it has.
    if (const std::optional<KessalFrame> frame = engine.readFrame()) {
        upload(*frame);
    }
}

void MultiversePage::upload(const KessalFrame& frame) {
    if (m_state.swarmPanel != SwarmPanel::none) {
        return;
    }
    const QImage image = uploadFrame(frame);
    if (!image.isNull()) {
        m_viewport->present(image);
        // The panel may not exist; when it does, it gets the same image as the viewport, with the
        // viewport's geometry to place it by.
        if (ConstructPlanetPanel* panel = m_overlays->constructPanel()) {
            panel->setBackdrop(image, m_viewport->geometry());
        }
    }
}

void MultiversePage::pollSceneAudio() {
    KessalEngine& engine = *m_engine;
    if (engine.handle() == 0) {
        return;
    }
    SceneAudioDirector& director = m_services.sceneAudio;
    // Covers an intro that is running without a session, whichever way it was started.
    if (engine.constructIntroAnimActive() && !director.sessionActive()) {
        director.beginSession();
    }
    // An open session is polled even after hatching has ended; polling stops only when neither
    // holds.
    if (!m_state.hatching && !director.sessionActive()) {
        return;
    }
    director.pollEngine(engine);
}

void MultiversePage::syncGameplayBackgroundMusic() {
    // Worked out anew each frame, and once more by pauseForCoveredRoute, because no ticks get this
    // far while the world is paused.
    m_services.audio.syncGameplayBackgroundMusic(m_state.gameplayBackgroundMusicActive(engineFacts()));
}

// Input needs only an engine, not the ready phase. A throw is logged here, as Qt does not support
// exceptions leaving event handlers.
void MultiversePage::pointerDown(double x, double y) {
    try {
        if (m_engine) {
            m_engine->pointerDown(x, y);
        }
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: pointer down failed", error);
    }
}

void MultiversePage::pointerMove(double x, double y) {
    try {
        if (m_engine) {
            m_engine->pointerMove(x, y);
        }
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: pointer move failed", error);
    }
}

void MultiversePage::pointerUp() {
    try {
        if (m_engine) {
            m_engine->pointerUp();
        }
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: pointer up failed", error);
    }
}

void MultiversePage::scroll(double delta) {
    try {
        if (m_engine) {
            m_engine->scroll(delta);
        }
    } catch (const std::exception& error) {
        m_edgeFailures.failed("World: scroll failed", error);
    }
}
