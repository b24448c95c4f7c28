/*
 * Carries the engine's session flag, view preset and intro answer into the world's state and
 * reports what changed. The sync functions read the engine and pass plain values to the apply
 * functions, which touch only the state. The end of the intro leads on to enterOrbitView, which
 * commands the engine instead of following it.
 */
#include "multiverse/world_mode_sync.h"

#include <QDebug>

#include "app/scene_audio_director.h"
#include "app/storage_error.h"
#include "engine/kessal_engine.h"
#include "onboarding/onboarding_store.h"

bool ensurePlayerWalkControls(WorldState& state, const WorldEngineFacts& engine) {
    if (!state.playerWalkActive(engine) || state.dockSheet != MultiverseDockSheet::none || state.constructPanelOpen ||
        state.swarmPanel != SwarmPanel::none || state.controlsOpen) {
        return false;
    }
    state.controlsOpen = true;
    return true;
}

bool applyConstructSurfaceSync(WorldState& state, bool constructRunning, std::int32_t viewPreset,
                               const WorldEngineFacts& engine) {
    bool rebuild = false;
    if (constructRunning != state.constructRunning) {
        state.constructRunning = constructRunning;
        if (!constructRunning) {
            state.controlsOpen = false;
        }
        rebuild = true;
    }
    // Only a change of preset moves the controls, so a user who closes them in the player view is
    // not overruled by this step on the next tick. A preset other than 0 or 1 leaves them as they
    // are.
    if (viewPreset != state.viewPreset) {
        state.viewPreset = viewPreset;
        if (viewPreset == 0) {
            state.controlsOpen = false;
        } else if (viewPreset == 1) {
            state.controlsOpen = true;
        }
        rebuild = true;
    }
    if (!state.constructSurfaceActive(engine) && state.controlsOpen && !state.playerWalkActive(engine)) {
        state.controlsOpen = false;
        rebuild = true;
    }
    // The call stands first so that it runs even when a rebuild is already due; with the operands
    // swapped, the short circuit would skip opening the controls. It also comes last because it
    // judges walking by the flag and preset taken above.
    return ensurePlayerWalkControls(state, engine) || rebuild;
}

bool syncConstructSurfaceFromEngine(WorldState& state, KessalEngine& engine) {
    if (engine.handle() == 0) {
        return false;
    }
    const bool running = engine.constructIsRunning();
    const std::int32_t preset = engine.multiverseViewPreset();
    return applyConstructSurfaceSync(state, running, preset, WorldEngineFacts::read(engine));
}

bool enterOrbitView(WorldState& state, KessalEngine& engine) {
    if (state.phase != WorldPhase::ready || engine.handle() == 0) {
        return false;
    }
    engine.multiverseReturnHome();
    engine.multiverseSetViewPreset(0);
    state.viewPreset = 0;
    // The camera mode is read along with the preset; its answer is not used.
    engine.multiverseCameraMode();
    state.constructRunning = engine.constructIsRunning();
    return true;
}

IntroChange applyIntroAnimState(WorldState& state, bool introActive) {
    // The same answer on later ticks ends here, so a start or an end is reported once and its side
    // effects do not repeat.
    if (introActive == state.hatching()) {
        return IntroChange::none;
    }
    state.moveSurface(introActive ? SurfaceMove::hatchStarted : SurfaceMove::hatchEnded);
    // Only the intro's own text is replaced; another status set in the meantime stays.
    if (!introActive && state.status == QStringLiteral("hatching…")) {
        state.status = QStringLiteral("ready");
    }
    return introActive ? IntroChange::started : IntroChange::ended;
}

IntroSync syncIntroAnimState(WorldState& state, KessalEngine& engine, const WorldServices& services) {
    IntroSync sync;
    if (engine.handle() == 0) {
        return sync;
    }
    // The mode moves before the services act, because enterOrbitView and later ticks must already
    // see the intro as over.
    sync.change = applyIntroAnimState(state, engine.constructIntroAnimActive());
    if (sync.change == IntroChange::started) {
        services.sceneAudio.beginSession();
    } else if (sync.change == IntroChange::ended) {
        services.sceneAudio.endSession();
        // A StorageError is swallowed here so that a failed write does not keep the world from
        // going to orbit view and offering onboarding.
        try {
            services.onboarding.setHatchIntroSeen(true);
        } catch (const StorageError& error) {
            qWarning().noquote() << "World: the hatch intro could not be recorded as seen:" << error.message();
        }
        enterOrbitView(state, engine);
        sync.offerOnboarding = true;
    }
    return sync;
}
