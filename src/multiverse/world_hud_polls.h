#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "echo/echo_poll.h"
#include "multiverse/patch_claim_poll.h"
#include "multiverse/planet_resource_poll.h"
#include "multiverse/surface_guide_poll.h"
#include "multiverse/tower_transit_poll.h"
#include "multiverse/world_services.h"
#include "multiverse/world_state.h"

class KessalEngine;

// The world's five HUD polls behind one 100 ms gate: planet resources, tower transit, patch claim, echo party and
// surface guide, in that order. Each poll updates the state only when something the overlays show has changed.
//
// Every rule comes in two forms. The pure one takes the state and the decoded reply (or, when the poll is not
// active, only the state) and returns true when the page has to rebuild. The engine one decides whether the poll
// is active, reads the reply and applies the pure rule; it throws what the engine's wrappers throw. pollHudIfDue
// runs the five engine forms for the page's tick and catches each poll's failure, which skips only that poll.

inline constexpr std::int64_t kHudPollIntervalMicros = 100'000;

// A monotonic clock in microseconds for the gate.
std::int64_t hudPollClockMicros();
// True (and the time is kept) when at least kHudPollIntervalMicros passed since the last run.
bool takeHudPollTurn(WorldState& state, std::int64_t nowMicros);

// ---- Planet resources: active with a handle while the surface session runs ----

bool planetResourcePollActive(const WorldState& state, bool engineHasHandle);
// Copies the collecting display when it changed (or while collecting) and the cell's planet kind when it changed.
bool applyPlanetResourcePoll(WorldState& state, const PlanetResourcePoll& poll);
// Plays the collect sound and adds the pickups to the resource store when there are any.
bool pollPlanetResources(WorldState& state, KessalEngine& engine, const WorldServices& services);

// ---- Tower transit: active with a handle while the surface session runs on an active surface, no intro ----

bool towerTransitPollActive(const WorldState& state, const WorldEngineFacts& engine);
// Not active: a tower prompt that was near is cleared.
bool clearTowerTransitPoll(WorldState& state);
// In transit hides the prompt of a near tower; a new tower or destination shows it; leaving clears it.
bool applyTowerTransitPoll(WorldState& state, const TowerTransitPoll& poll);
bool pollTowerTransit(WorldState& state, KessalEngine& engine);

// ---- Patch claim: active with a handle, no intro, while in a patch scene or on an active surface ----

enum class PatchClaimPollStep {
    reset,  // no handle or hatching
    clear,  // off the surface
    read,
};
PatchClaimPollStep patchClaimPollStep(const WorldState& state, const WorldEngineFacts& engine);
// No handle or hatching: patch and patch scene are cleared.
bool resetPatchClaimPoll(WorldState& state);
// Off the surface: a patch that was shown is cleared.
bool clearPatchClaimPoll(WorldState& state);
// On a patch or in its scene: a changed shown state is kept and brings back the claim and build prompts it
// allows; off both: a patch or scene that was shown is left.
bool applyPatchClaimPoll(WorldState& state, const PatchClaimPoll& poll);
struct PatchClaimPollResult {
    bool rebuild = false;
    bool buildIdle = false;  // the engine was asked and no build is under way
};
// `buildPending`: a build the wait stopped waiting for is still to land, so the engine is asked whether a build is
// under way also when the patch poll is not active, as long as the engine has a handle.
PatchClaimPollResult pollPatchClaim(WorldState& state, KessalEngine& engine, bool buildPending = false);

// ---- Echo party: active with a handle while the surface session runs, in a patch scene or on an active surface

bool echoPollActive(const WorldState& state, const WorldEngineFacts& engine);
// Not active: a poll that was received is dropped.
bool clearEchoPoll(WorldState& state);
// The first poll is always kept; a later one when a compared field changed (the slots, the slot maximum and the
// pending trait are not compared).
bool applyEchoPoll(WorldState& state, const EchoPoll& poll);
// A reply whose values are of the wrong kind throws KessalTypeError.
bool pollEcho(WorldState& state, KessalEngine& engine);

// ---- Surface guide: active with a handle while ready, no intro, on an active surface, in a patch scene or in
// orbit view ----

// True when the active flags differ, or both are active and a coordinate moved by more than 0.008.
bool guideTargetMoved(const SurfaceGuideTarget& now, const SurfaceGuideTarget& before);
bool surfaceGuidePollActive(const WorldState& state, const WorldEngineFacts& engine);
struct GuidePollResult {
    bool rebuild = false;                             // cleared at once
    std::optional<SurfaceGuidePoll> storeAfterFrame;  // the page stores it after this frame, then rebuilds
};
// Not active: the empty poll at once.
GuidePollResult clearSurfaceGuidePoll(WorldState& state);
// A poll whose echo or instance target moved is handed back to be stored after the frame.
GuidePollResult applySurfaceGuidePoll(const WorldState& state, const SurfaceGuidePoll& poll);
GuidePollResult pollSurfaceGuide(WorldState& state, KessalEngine& engine);

// ---- All five ----

struct HudPollResult {
    bool rebuild = false;
    bool buildIdle = false;  // the engine was asked by the patch claim poll, and no build is under way
    std::optional<SurfaceGuidePoll> guideAfterFrame;
};
// Nothing before the gate's turn; then the five polls in order. A poll that throws is skipped (and logged once
// until it goes well again); the others still run. `buildPending` as for pollPatchClaim.
HudPollResult pollHudIfDue(WorldState& state, KessalEngine& engine, const WorldServices& services,
                           std::int64_t nowMicros, bool buildPending = false);
