/*
 * Steps the world once per ticker frame. onTick checks the phase and the engine, runFrame advances
 * the engine and then brings the page's state in line with it, and upload hands the picture to the
 * viewport and an open construct panel. State changes gather in one flag, which leads to one
 * rebuild after the frame. Offering onboarding, landing a build and moving the guide are instead
 * queued on the ticker's afterFrame, and the guide update rebuilds on its own.
 */
#include "multiverse/ui/world_frame_loop.h"

#include <exception>
#include <utility>

#include <QImage>

#include "app/audio_store.h"
#include "app/scene_audio_director.h"
#include "engine/engine_viewport_rules.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_frame.h"
#include "engine/ui/engine_frame_view.h"
#include "engine/ui/frame_ticker.h"
#include "multiverse/ui/construct_planet_panel.h"
#include "multiverse/ui/world_overlays.h"
#include "multiverse/ui/world_surface_actions.h"
#include "multiverse/world_hud_polls.h"
#include "multiverse/world_mode_sync.h"

namespace {

constexpr const char* kFrameEdge = "World: a frame failed";

}  // namespace

WorldFrameLoop::WorldFrameLoop(WorldFrameLoopContext context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
    connect(&m_context.ticker, &FrameTicker::frame, this, &WorldFrameLoop::onTick);
}

void WorldFrameLoop::onTick(std::chrono::microseconds elapsed) {
    // Holding the shared pointer for the whole tick keeps the engine alive even if the page lets
    // go of its own meanwhile.
    const std::shared_ptr<KessalEngine> engine = m_context.engine();
    if (m_context.state.phase != WorldPhase::ready || !engine) {
        return;
    }
    bool changed = false;
    try {
        runFrame(*engine, elapsed, changed);
        m_failures.succeeded(kFrameEdge);
    } catch (const std::exception& error) {
        // The rest of this frame is skipped; the state keeps what it had.
        m_failures.failed(kFrameEdge, error);
    }
    // Stands outside the try and reads an out parameter, so a change made before a throw still
    // reaches the page.
    if (changed) {
        m_context.rebuild();
    }
}

void WorldFrameLoop::runFrame(KessalEngine& engine, std::chrono::microseconds elapsed, bool& changed) {
    WorldState& state = m_context.state;
    const double seconds = frameStepSeconds(state.lastTickElapsed, elapsed);
    // Stored before the tick, so the time of a tick that throws is not counted again in the next
    // step.
    state.lastTickElapsed = elapsed;
    engine.tick(seconds);
    // A swarm panel over the world: the engine goes on, the picture and the state stay as they were.
    if (state.swarmPanel != SwarmPanel::none) {
        return;
    }

    changed |= syncConstructSurfaceFromEngine(state, engine);
    const IntroSync intro = syncIntroAnimState(state, engine, m_context.services);
    changed |= intro.change != IntroChange::none;
    if (intro.offerOnboarding) {
        m_context.ticker.afterFrame([offer = m_context.offerOnboarding] { offer(); });
    }
    syncGameplayBackgroundMusic();
    pollSceneAudio(engine);
    WorldSurfaceActions& surfaceActions = m_context.surfaceActions;
    const HudPollResult polls =
        pollHudIfDue(state, engine, m_context.services, hudPollClockMicros(), surfaceActions.hasPendingBuild());
    changed |= polls.rebuild;
    if (polls.buildIdle && surfaceActions.hasPendingBuild()) {
        m_context.ticker.afterFrame([&surfaceActions] { surfaceActions.landPendingBuild(); });
    }
    if (polls.guideAfterFrame) {
        // This frame's changed flag does not cover a write made later, hence the separate rebuild.
        m_context.ticker.afterFrame([this, guide = *polls.guideAfterFrame] {
            m_context.state.guidePoll = guide;
            m_context.rebuild();
        });
    }

    if (const std::optional<KessalFrame> frame = engine.readFrame(&m_frameBytes)) {
        upload(*frame);
    }
}

void WorldFrameLoop::upload(const KessalFrame& frame) {
    if (m_context.state.swarmPanel != SwarmPanel::none) {
        return;
    }
    const QImage image = uploadFrame(frame);
    if (!image.isNull()) {
        m_context.viewport.present(image);
        if (ConstructPlanetPanel* panel = m_context.overlays.constructPanel()) {
            panel->setBackdrop(image, m_context.viewport.geometry());
        }
    }
}

void WorldFrameLoop::pollSceneAudio(KessalEngine& engine) {
    if (engine.handle() == 0) {
        return;
    }
    SceneAudioDirector& director = m_context.services.sceneAudio;
    // The intro opens the session, but an open session goes on being polled after hatching ends,
    // until the director reports it inactive. With neither a hatch nor a session the engine is not
    // polled.
    if (engine.constructIntroAnimActive() && !director.sessionActive()) {
        director.beginSession();
    }
    if (!m_context.state.hatching() && !director.sessionActive()) {
        return;
    }
    director.pollEngine(engine);
}

void WorldFrameLoop::syncGameplayBackgroundMusic() {
    m_context.services.audio.syncGameplayBackgroundMusic(
        m_context.state.gameplayBackgroundMusicActive(m_context.engineFacts()));
}

#include "moc_world_frame_loop.cpp"
