// Planet surface: resources, transit towers, land patches and their scenes, the surface guide.

#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "zarurireruda/call_entry.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/engines.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/surface_play.h"
#include "zarurireruda/surface_play_reply.h"
#include "zarurireruda/surface_polls.h"

using namespace zarurireruda;

namespace {

using Json = nlohmann::ordered_json;

constexpr int32_t kSurfaceFailed = -1;

// What an action gives back: its status, and the error text when it refused.
struct Outcome {
    // Negative means refused. Zero and above reach the caller as they are, which lets a build
    // return its patch index.
    int32_t status = 0;
    std::string error;
};

Outcome refused(std::string error) {
    return Outcome{kSurfaceFailed, std::move(error)};
}

// A status action: a refusal sets the handle's error, a success clears it.
template <typename Act>
int32_t surfaceStatus(uint64_t handle, Act&& act) {
    // The lock covers the whole action, including the error update. The mutex is not recursive, so
    // an action must not call lockState itself.
    const Held held = lockState();
    EngineState* engine = engineOrNoEngine(held, handle);
    if (engine == nullptr) {
        return kSurfaceFailed;
    }
    const Outcome outcome = act(surfacePlayOf(held, handle, *engine), *engine);
    // Tests for a negative status and not for a nonzero one, because a patch index above 0 is a
    // success.
    if (outcome.status < 0) {
        setError(held, handle, outcome.error);
    } else {
        clearError(held, handle);
    }
    return outcome.status;
}

// The patch scene controls without a status: outside a patch scene they only set the error.
template <typename Change>
void patchSceneChange(uint64_t handle, Change&& change) {
    withEngine(handle, [&](const Held& held, EngineState& engine) {
        SurfacePlay& play = surfacePlayOf(held, handle, engine);
        // This guard is what allows the changes passed in to dereference patchScene without a
        // check. Unlike surfaceStatus, a successful change leaves an earlier error standing.
        if (!play.patchScene) {
            setError(held, handle, "Not inside a patch scene");
            return;
        }
        change(play);
    });
}

// Accepts the text only when the whole of it is a number that fits: "12" and "-1" pass, while
// "3x", "+3", " 3", an empty text and "99999999999" give none.
std::optional<int32_t> int32Text(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The integer part of a scene number, held to the int32 range.
int32_t sceneIndexOf(double number) {
    // Written as a negation so that NaN, which fails every comparison, also ends up here. Casting
    // NaN or a value out of range would be undefined. Inside the range the cast cuts toward zero:
    // 3.9 gives 3 and -2.5 gives -2, while 1e12 is held to the maximum.
    if (!(number > std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return number < std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(number)
                                                        : std::numeric_limits<int32_t>::max();
}

// The claims and builds of the application's claim store: {"claimed": [cell keys], "builds": {cell key:
// {patch: scene}}}. A missing key counts as empty; anything malformed takes nothing over.
std::optional<std::pair<std::set<std::string>, std::map<std::string, std::map<int32_t, int32_t>>>> parseClaims(
    const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    // Parsing without exceptions turns malformed text into a discarded value, which the object
    // check then rejects.
    const Json sync = Json::parse(text, nullptr, false);
    if (!sync.is_object()) {
        return std::nullopt;
    }
    std::set<std::string> claimed;
    if (const auto list = sync.find("claimed"); list != sync.end() && !list->is_null()) {
        if (!list->is_array()) {
            return std::nullopt;
        }
        for (const Json& key : *list) {
            const auto cell = key.is_string() ? cellFromKey(key.get<std::string>()) : std::nullopt;
            if (!cell) {
                return std::nullopt;
            }
            // The key is parsed and written again by cellKey, so that it has the same form as the
            // keys made from the world's current cell. Repeated cells collapse in the set.
            claimed.insert(cellKey(*cell));
        }
    }
    std::map<std::string, std::map<int32_t, int32_t>> builds;
    if (const auto cells = sync.find("builds"); cells != sync.end() && !cells->is_null()) {
        if (!cells->is_object()) {
            return std::nullopt;
        }
        for (const auto& [key, patches] : cells->items()) {
            const auto cell = cellFromKey(key);
            if (!cell || !patches.is_object()) {
                return std::nullopt;
            }
            for (const auto& [patchText, scene] : patches.items()) {
                const auto patch = int32Text(patchText);
                if (!patch || !scene.is_number()) {
                    return std::nullopt;
                }
                // The cell's entry is created only here, so a cell with an empty patch object
                // leaves no trace in the builds. If two keys name the same cell, their patches
                // merge and the later scene wins.
                builds[cellKey(*cell)][*patch] = sceneIndexOf(scene.get<double>());
            }
        }
    }
    return std::make_pair(std::move(claimed), std::move(builds));
}

// Both parts are parsed completely before either is replaced, so a refusal keeps the old claims
// and builds. A success replaces them whole: whatever the new text leaves out is gone. A pending
// build is not touched.
Outcome syncClaims(SurfacePlay& play, const char* text) {
    auto parsed = parseClaims(text);
    if (!parsed) {
        return refused("malformed claims");
    }
    play.claimed = std::move(parsed->first);
    play.builds = std::move(parsed->second);
    return Outcome{};
}

Outcome claimPlanet(SurfacePlay& play, const EngineState& engine) {
    // One text covers every reason for which canClaim() says no.
    if (!patchView(play, engine).canClaim()) {
        return refused("Nothing to claim here");
    }
    play.claimed.insert(cellKey(engine.world.current));
    return Outcome{};
}

// The order of the checks decides which reason the player sees: the scene index first, then the
// place, the claim, an existing build and finally a pending one. Only one build can be pending at
// a time.
Outcome build(SurfacePlay& play, const EngineState& engine, int32_t sceneIndex) {
    const PatchView view = patchView(play, engine);
    if (sceneIndex < kFirstScene || sceneIndex > kLastScene) {
        return refused("unknown scene");
    }
    if (!view.onPatch() || view.inside) {
        return refused("Stand on a patch to build");
    }
    if (!view.claimed) {
        return refused("Claim this planet first");
    }
    if (view.builtScene) {
        return refused("This patch already has a build");
    }
    if (view.building) {
        return refused("A build is already in progress");
    }
    // Records the cell and patch now, so the pending build does not depend on where the player
    // stands when its time comes.
    play.building = PendingBuild{cellKey(engine.world.current), view.patch, sceneIndex, clockMs() + scaledMs(kBuildMs)};
    return Outcome{view.patch, {}};
}

Outcome enter(SurfacePlay& play, const EngineState& engine) {
    const PatchView view = patchView(play, engine);
    // Tested ahead of canEnter() to give this case its own text.
    if (view.inside) {
        return refused("Already inside the patch scene");
    }
    if (!view.canEnter()) {
        return refused("Nothing to enter here");
    }
    // Reading builtScene relies on canEnter() having passed. The scene starts out playing, at time
    // 0.
    play.patchScene = PatchScene{cellKey(engine.world.current), view.patch, *view.builtScene, true, 0.0};
    return Outcome{};
}

Outcome restart(SurfacePlay& play) {
    if (!play.patchScene) {
        return refused("Not inside a patch scene");
    }
    // Also resumes a paused scene. The cell, patch and scene index stay as they were on entry.
    play.patchScene->time = 0.0;
    play.patchScene->playing = true;
    return Outcome{};
}

Outcome launch(SurfacePlay& play, const EngineState& engine, int32_t tower) {
    if (tower != kTowerIndex) {
        return refused("No such tower");
    }
    // Without this check a second launch would overwrite the destination and push back the arrival
    // time.
    if (play.transit) {
        return refused("Already in transit");
    }
    if (!towerInReach(play, engine)) {
        return refused("No transit tower in reach");
    }
    // The destination is worked out from the current cell at launch and kept with the arrival
    // time.
    play.transit = Transit{nextCellX(engine.world.current), clockMs() + scaledMs(kTransitMs)};
    return Outcome{};
}

}  // namespace

extern "C" char* KessalSurfaceGuidePollJSON(uint64_t handle) {
    return callExport<KessalExport::KessalSurfaceGuidePollJSON>(
        [&] { return surfacePlayReply(handle, surfaceGuidePollJson); }, handle);
}

extern "C" char* KessalPatchClaimPollJSON(uint64_t handle) {
    return callExport<KessalExport::KessalPatchClaimPollJSON>(
        [&] { return surfacePlayReply(handle, patchClaimPollJson); }, handle);
}

extern "C" char* KessalTowerTransitPollJSON(uint64_t handle) {
    return callExport<KessalExport::KessalTowerTransitPollJSON>(
        [&] { return surfacePlayReply(handle, towerTransitPollJson); }, handle);
}

// Each pickup is listed by one poll only.
extern "C" char* KessalPlanetResourcesPollJSON(uint64_t handle) {
    return callExport<KessalExport::KessalPlanetResourcesPollJSON>(
        [&] { return surfacePlayReply(handle, takePlanetResourcesPollJson); }, handle);
}

// The engine takes over which cells are claimed and what is built where.
extern "C" int32_t KessalPatchClaimSyncJSON(uint64_t handle, const char* claimsJson) {
    return callExport<KessalExport::KessalPatchClaimSyncJSON>(
        [&] {
            // A null text is refused as malformed claims, like text that does not parse.
            return surfaceStatus(handle, [&](SurfacePlay& play, EngineState&) { return syncClaims(play, claimsJson); });
        },
        handle, claimsJson);
}

extern "C" int32_t KessalPatchClaimPlanet(uint64_t handle) {
    // The action already takes the play and the engine, so it is passed directly; those needing a
    // further argument are wrapped in a lambda.
    return callExport<KessalExport::KessalPatchClaimPlanet>([&] { return surfaceStatus(handle, claimPlanet); }, handle);
}

// The index of the patch that receives the build; it lands kBuildMs later by the clock (no ticks needed).
extern "C" int32_t KessalPatchBuild(uint64_t handle, int32_t sceneIndex) {
    return callExport<KessalExport::KessalPatchBuild>(
        [&] {
            return surfaceStatus(
                handle, [&](SurfacePlay& play, EngineState& engine) { return build(play, engine, sceneIndex); });
        },
        handle, sceneIndex);
}

extern "C" int32_t KessalPatchEnter(uint64_t handle) {
    return callExport<KessalExport::KessalPatchEnter>([&] { return surfaceStatus(handle, enter); }, handle);
}

extern "C" void KessalPatchExit(uint64_t handle) {
    // Drops the scene together with its time, so entering again starts from 0.
    callExport<KessalExport::KessalPatchExit>(
        [&] { patchSceneChange(handle, [](SurfacePlay& play) { play.patchScene.reset(); }); }, handle);
}

extern "C" void KessalPatchScenePlay(uint64_t handle) {
    // Only sets the flag, so the scene goes on from the time it was paused at.
    callExport<KessalExport::KessalPatchScenePlay>(
        [&] { patchSceneChange(handle, [](SurfacePlay& play) { play.patchScene->playing = true; }); }, handle);
}

extern "C" void KessalPatchScenePause(uint64_t handle) {
    callExport<KessalExport::KessalPatchScenePause>(
        [&] { patchSceneChange(handle, [](SurfacePlay& play) { play.patchScene->playing = false; }); }, handle);
}

extern "C" int32_t KessalPatchSceneRestart(uint64_t handle) {
    // Goes through surfaceStatus because, unlike play and pause, it has to return whether it
    // worked.
    return callExport<KessalExport::KessalPatchSceneRestart>(
        [&] { return surfaceStatus(handle, [](SurfacePlay& play, EngineState&) { return restart(play); }); }, handle);
}

// Transit to the neighbouring planet; it arrives kTransitMs later by the clock (no ticks needed).
extern "C" int32_t KessalTowerTransitLaunch(uint64_t handle, int32_t tower) {
    return callExport<KessalExport::KessalTowerTransitLaunch>(
        [&] {
            // Capturing the tower by reference is fine, as the action runs before this call
            // returns.
            return surfaceStatus(handle,
                                 [&](SurfacePlay& play, EngineState& engine) { return launch(play, engine, tower); });
        },
        handle, tower);
}
