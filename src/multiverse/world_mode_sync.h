#pragma once

#include <cstdint>

#include "multiverse/world_services.h"
#include "multiverse/world_state.h"

class KessalEngine;

// The world's view modes mirrored from the engine every tick: the surface session and view preset (which open and
// close the walk controls), the hatch intro's start and end, and the return to orbit view.
//
// Each function changes the state and returns true when the page has to rebuild. The ones that take the engine
// read it (and throw what its wrappers throw, for the page's tick to catch); the pure forms take the decoded
// answers so that the rules can be checked on their own.

// Opens the walk controls when walking and no dock sheet, construct panel, swarm overlay or controls are open.
bool ensurePlayerWalkControls(WorldState& state, const WorldEngineFacts& engine);

// Takes the engine's session flag and view preset: a stopped session closes the controls, preset 0 closes and
// preset 1 opens them; controls left open while neither the surface nor walking is active close; then
// ensurePlayerWalkControls.
bool applyConstructSurfaceSync(WorldState& state, bool constructRunning, std::int32_t viewPreset,
                               const WorldEngineFacts& engine);
// Nothing at handle 0; otherwise asks constructIsRunning, multiverseViewPreset and the view mode.
bool syncConstructSurfaceFromEngine(WorldState& state, KessalEngine& engine);

// Only while ready with a handle: the camera returns home in orbit preset 0, and the state takes preset 0 and the
// engine's session flag.
bool enterOrbitView(WorldState& state, KessalEngine& engine);

enum class IntroChange {
    none,
    started,  // the engine began the intro while the state was not hatching
    ended,    // the intro stopped while the state was hatching
};

// Takes the engine's intro answer: hatching follows it, and a finished intro turns the status "hatching…" into
// "ready". Returns the change; the state changed exactly when it is not none.
IntroChange applyIntroAnimState(WorldState& state, bool introActive);

struct IntroSync {
    IntroChange change = IntroChange::none;  // the page rebuilds unless none
    // The intro ended: after this frame, while still shown, the page offers the first-run onboarding.
    bool offerOnboarding = false;
};
// Nothing at handle 0. Asks constructIntroAnimActive: a start opens a scene-audio session; an end closes it,
// records the intro as seen (a failed write is logged) and enters orbit view; then applyIntroAnimState.
IntroSync syncIntroAnimState(WorldState& state, KessalEngine& engine, const WorldServices& services);
