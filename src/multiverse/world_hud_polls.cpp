/*
 * Reads the engine's HUD replies on a timed gate, merges them into WorldState and reports whether
 * the page must rebuild. pollHudIfDue takes the gate's turn, then runs five polls, each in its own
 * guard. A poll first checks whether it is active; the resource poll then simply stops when it is
 * not, while the others clear what they had stored. The stored values are also the baseline for
 * the next comparison, so a change too small to report leaves the old values in place. The surface
 * guide differs: its new reply is handed to the caller instead of being stored here.
 */
#include "multiverse/world_hud_polls.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <string>

#include "app/audio_store.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "multiverse/planet_resource_store.h"

namespace {

constexpr double kCollectProgressStep = 0.005;
constexpr double kGuideMoveStep = 0.008;

}  // namespace

std::int64_t hudPollClockMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool takeHudPollTurn(WorldState& state, std::int64_t nowMicros) {
    // The next interval counts from the run that took place, not from a fixed schedule: after a
    // run at 130,000 the next comes at 230,000 or later. A refused call leaves the kept time
    // alone, so frequent calls cannot postpone the turn.
    if (nowMicros - state.lastHudPollMicros < kHudPollIntervalMicros) {
        return false;
    }
    state.lastHudPollMicros = nowMicros;
    return true;
}

// ---- Planet resources ----

bool planetResourcePollActive(const WorldState& state, bool engineHasHandle) {
    return engineHasHandle && state.constructRunning;
}

bool applyPlanetResourcePoll(WorldState& state, const PlanetResourcePoll& poll) {
    const bool displayChanged = state.collecting != poll.collecting || state.collectBiome != poll.biomeId ||
                                std::abs(state.collectProgress - poll.progress) > kCollectProgressStep;
    const bool cellChanged = state.cellBiome != poll.cellBiome;
    // While collecting, every poll passes this check and reports a rebuild, even with unchanged
    // values. The progress threshold therefore only matters when the reply says nothing is being
    // collected.
    if (!displayChanged && !cellChanged && !poll.collecting) {
        return false;
    }
    if (displayChanged || poll.collecting) {
        state.collecting = poll.collecting;
        state.collectBiome = poll.biomeId;
        state.collectProgress = poll.progress;
    }
    if (cellChanged) {
        state.cellBiome = poll.cellBiome;
    }
    return true;
}

bool pollPlanetResources(WorldState& state, KessalEngine& engine, const WorldServices& services) {
    if (!planetResourcePollActive(state, engine.handle() != 0)) {
        return false;
    }
    const PlanetResourcePoll poll = PlanetResourcePoll::fromJson(engine.planetResourcesPoll());
    // Pickups are handled before the display comparison, so they reach the store even when nothing
    // shown has changed and the result is false.
    if (!poll.events.empty()) {
        services.audio.playCollectResourceSfx();
        services.resources.applyEvents(poll.events);
    }
    return applyPlanetResourcePoll(state, poll);
}

// ---- Tower transit ----

bool towerTransitPollActive(const WorldState& state, const WorldEngineFacts& engine) {
    return engine.hasHandle && state.constructRunning && !state.hatching() && state.constructSurfaceActive(engine);
}

bool clearTowerTransitPoll(WorldState& state) {
    if (!state.towerPoll.near) {
        return false;
    }
    state.towerPoll = TowerTransitPoll::empty();
    state.towerPanelDismissed = false;
    return true;
}

bool applyTowerTransitPoll(WorldState& state, const TowerTransitPoll& poll) {
    // A reference into the state, not a copy: every comparison with it has to come before
    // towerPoll is assigned below.
    const TowerTransitPoll& before = state.towerPoll;
    if (poll.inTransit) {
        if (!before.near) {
            return false;
        }
        state.towerPoll = poll;
        // Uses the same flag as a prompt dismissed by the player. The branches below set it back
        // to false once the transit is over and the poll is stored.
        state.towerPanelDismissed = true;
        return true;
    }
    if (poll.near) {
        // An unchanged destination returns early and so keeps the player's dismissal; a different
        // one falls through and shows the prompt again.
        if (before.near && poll.sameDestination(before)) {
            return false;
        }
        state.towerPoll = poll;
        state.towerPanelDismissed = false;
        return true;
    }
    // The flag counts as well as the stored tower: a dismissal left over with no tower near is
    // reset by one more pass, after which this returns false.
    if (!before.near && !state.towerPanelDismissed) {
        return false;
    }
    state.towerPoll = poll;
    state.towerPanelDismissed = false;
    return true;
}

bool pollTowerTransit(WorldState& state, KessalEngine& engine) {
    if (!towerTransitPollActive(state, WorldEngineFacts::read(engine))) {
        return clearTowerTransitPoll(state);
    }
    return applyTowerTransitPoll(state, TowerTransitPoll::fromJson(engine.towerTransitPoll()));
}

// ---- Patch claim ----

PatchClaimPollStep patchClaimPollStep(const WorldState& state, const WorldEngineFacts& engine) {
    if (!engine.hasHandle || state.hatching()) {
        return PatchClaimPollStep::reset;
    }
    // Being in a patch scene makes both halves false, so the poll is read there whatever the
    // session or surface says. Outside a scene, both a running session and an active surface are
    // needed.
    if ((!state.constructRunning && !state.inPatchScene()) ||
        (!state.constructSurfaceActive(engine) && !state.inPatchScene())) {
        return PatchClaimPollStep::clear;
    }
    return PatchClaimPollStep::read;
}

bool resetPatchClaimPoll(WorldState& state) {
    if (!state.patchPoll.onPatch && !state.inPatchScene()) {
        return false;
    }
    state.patchPoll = PatchClaimPoll::empty();
    state.claimPanelDismissed = false;
    state.buildPanelDismissed = false;
    state.moveSurface(SurfaceMove::patchSceneLeft);
    return true;
}

// Reached through the clear step, which patchClaimPollStep never picks in a patch scene. That is
// why, unlike resetPatchClaimPoll, it makes no surface move.
bool clearPatchClaimPoll(WorldState& state) {
    if (!state.patchPoll.onPatch) {
        return false;
    }
    state.patchPoll = PatchClaimPoll::empty();
    state.claimPanelDismissed = false;
    state.buildPanelDismissed = false;
    return true;
}

bool applyPatchClaimPoll(WorldState& state, const PatchClaimPoll& poll) {
    if (poll.onPatch || poll.inInstance) {
        // An equal shown state leaves the dismissed flags alone, so a prompt the player closed
        // does not come back on the next poll.
        if (poll.sameShownState(state.patchPoll)) {
            return false;
        }
        state.patchPoll = poll;
        state.moveSurface(poll.inInstance ? SurfaceMove::patchSceneEntered : SurfaceMove::patchSceneLeft);
        // Each flag is reset only if the new reply allows that action; otherwise an earlier
        // dismissal stays.
        if (poll.canClaim) {
            state.claimPanelDismissed = false;
        }
        if (poll.canBuild) {
            state.buildPanelDismissed = false;
        }
        return true;
    }
    if (!state.patchPoll.onPatch && !state.inPatchScene()) {
        return false;
    }
    state.patchPoll = poll;
    state.claimPanelDismissed = false;
    state.buildPanelDismissed = false;
    state.moveSurface(SurfaceMove::patchSceneLeft);
    return true;
}

PatchClaimPollResult pollPatchClaim(WorldState& state, KessalEngine& engine, bool buildPending) {
    PatchClaimPollResult result;
    switch (patchClaimPollStep(state, WorldEngineFacts::read(engine))) {
        case PatchClaimPollStep::reset:
            result.rebuild = resetPatchClaimPoll(state);
            break;
        case PatchClaimPollStep::clear:
            result.rebuild = clearPatchClaimPoll(state);
            break;
        case PatchClaimPollStep::read: {
            const PatchClaimPoll poll = PatchClaimPoll::fromJson(engine.patchClaimPoll());
            // One reply serves both answers. buildIdle is filled here whether or not a build is
            // pending.
            return {.rebuild = applyPatchClaimPoll(state, poll), .buildIdle = !poll.buildingInProgress};
        }
    }
    // Off the surface or hatching: only whether a build is under way is read.
    if (buildPending && engine.handle() != 0) {
        // With no pending build or no handle the engine is not asked and buildIdle stays false,
        // which means unknown rather than busy.
        result.buildIdle = !PatchClaimPoll::fromJson(engine.patchClaimPoll()).buildingInProgress;
    }
    return result;
}

// ---- Echo party ----

bool echoPollActive(const WorldState& state, const WorldEngineFacts& engine) {
    return engine.hasHandle && state.constructRunning && (state.constructSurfaceActive(engine) || state.inPatchScene());
}

bool clearEchoPoll(WorldState& state) {
    if (!state.echoPoll) {
        return false;
    }
    state.echoPoll.reset();
    return true;
}

bool applyEchoPoll(WorldState& state, const EchoPoll& poll) {
    if (!state.echoPoll) {
        state.echoPoll = poll;
        return true;
    }
    const EchoPoll& before = *state.echoPoll;
    // When only uncompared fields differ, the state keeps their old values until a compared field
    // changes too; then the whole reply is stored.
    if (poll.loose == before.loose && poll.following == before.following && poll.mode == before.mode &&
        poll.activeIndex == before.activeIndex && poll.loadoutLimp == before.loadoutLimp &&
        poll.pendingAssign == before.pendingAssign && poll.combatMode == before.combatMode &&
        poll.instanceActive == before.instanceActive && poll.instanceAssault == before.instanceAssault &&
        poll.instanceTargets == before.instanceTargets) {
        return false;
    }
    state.echoPoll = poll;
    return true;
}

bool pollEcho(WorldState& state, KessalEngine& engine) {
    if (!echoPollActive(state, WorldEngineFacts::read(engine))) {
        return clearEchoPoll(state);
    }
    return applyEchoPoll(state, EchoPoll::fromJson(engine.echoPoll()));
}

// ---- Surface guide ----

bool guideTargetMoved(const SurfaceGuideTarget& now, const SurfaceGuideTarget& before) {
    if (now.active != before.active) {
        return true;
    }
    if (!now.active) {
        return false;
    }
    // One coordinate is enough. The comparison is with the stored poll, so slow drift adds up:
    // from a stored 0.500, a reply of 0.505 is ignored and 0.510 counts as moved.
    return std::abs(now.anchorX - before.anchorX) > kGuideMoveStep ||
           std::abs(now.anchorY - before.anchorY) > kGuideMoveStep ||
           std::abs(now.targetX - before.targetX) > kGuideMoveStep ||
           std::abs(now.targetY - before.targetY) > kGuideMoveStep;
}

bool surfaceGuidePollActive(const WorldState& state, const WorldEngineFacts& engine) {
    return engine.hasHandle && state.phase == WorldPhase::ready && !state.hatching() &&
           (state.constructSurfaceActive(engine) || state.inPatchScene() || state.orbitViewActive());
}

GuidePollResult clearSurfaceGuidePoll(WorldState& state) {
    if (state.guidePoll == SurfaceGuidePoll::empty()) {
        return {};
    }
    state.guidePoll = SurfaceGuidePoll::empty();
    return {true, std::nullopt};
}

// The state is const here. Until the caller stores the returned poll, later replies are still
// compared with the old one. If either target moved, the whole poll is returned, including the
// other target's small changes.
GuidePollResult applySurfaceGuidePoll(const WorldState& state, const SurfaceGuidePoll& poll) {
    if (!guideTargetMoved(poll.echo, state.guidePoll.echo) &&
        !guideTargetMoved(poll.instance, state.guidePoll.instance)) {
        return {};
    }
    return {false, poll};
}

GuidePollResult pollSurfaceGuide(WorldState& state, KessalEngine& engine) {
    if (!surfaceGuidePollActive(state, WorldEngineFacts::read(engine))) {
        return clearSurfaceGuidePoll(state);
    }
    return applySurfaceGuidePoll(state, SurfaceGuidePoll::fromJson(engine.surfaceGuidePoll()));
}

// ---- All five ----

namespace {

// Runs one poll; an exception skips it and is logged once until the poll goes well again.
template <typename Poll>
void guarded(EdgeFailureLog& failures, const char* name, Poll&& poll) {
    // Success and failure must use the same text, as it is the key by which the log pairs them.
    const std::string edge = std::string("World: ") + name + " poll skipped";
    try {
        poll();
        failures.succeeded(edge);
    } catch (const std::exception& error) {
        // Exceptions not derived from std::exception are not caught and would end the whole round.
        failures.failed(edge, error);
    }
}

}  // namespace

HudPollResult pollHudIfDue(WorldState& state, KessalEngine& engine, const WorldServices& services,
                           std::int64_t nowMicros, bool buildPending) {
    HudPollResult result;
    // The turn is used up before any poll runs, so a poll that fails waits for the next interval
    // instead of being retried at once.
    if (!takeHudPollTurn(state, nowMicros)) {
        return result;
    }
    EdgeFailureLog& failures = state.hudPollFailures;
    // The compound assignment evaluates its right side even when rebuild is already true, so no
    // poll is skipped because an earlier one changed something. If the poll throws, the value
    // gathered so far stays.
    guarded(failures, "planet resources", [&] { result.rebuild |= pollPlanetResources(state, engine, services); });
    guarded(failures, "tower transit", [&] { result.rebuild |= pollTowerTransit(state, engine); });
    guarded(failures, "patch claim", [&] {
        const PatchClaimPollResult patch = pollPatchClaim(state, engine, buildPending);
        result.rebuild |= patch.rebuild;
        // Stays false when the patch claim poll throws, so a failed read does not pass for a
        // finished build.
        result.buildIdle = patch.buildIdle;
    });
    guarded(failures, "echo", [&] { result.rebuild |= pollEcho(state, engine); });
    guarded(failures, "surface guide", [&] {
        const GuidePollResult guide = pollSurfaceGuide(state, engine);
        result.rebuild |= guide.rebuild;
        result.guideAfterFrame = guide.storeAfterFrame;
    });
    return result;
}
