#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "zarurireruda/engine_state.h"
#include "zarurireruda/surface_play.h"

namespace zarurireruda {

// The patch under the player (or the one whose scene the player is in) and what can be done there.
struct PatchView {
    int32_t patch = -1;  // -1 off every patch
    bool claimed = false;
    std::optional<int32_t> builtScene;
    bool buildingHere = false;
    bool building = false;  // a build is in progress anywhere on this engine
    bool inside = false;    // in the patch scene

    bool onPatch() const { return patch >= 0; }
    bool canClaim() const { return onPatch() && !claimed && !inside; }
    bool canBuild() const { return onPatch() && claimed && !builtScene && !building && !inside; }
    bool canEnter() const { return builtScene.has_value() && !inside; }
};

PatchView patchView(const SurfacePlay& play, const EngineState& engine);
bool towerInReach(const SurfacePlay& play, const EngineState& engine);

nlohmann::ordered_json patchClaimPollJson(const SurfacePlay& play, const EngineState& engine);
nlohmann::ordered_json towerTransitPollJson(const SurfacePlay& play, const EngineState& engine);
// Lists the queued pickups and drops them, so each pickup is listed once.
nlohmann::ordered_json takePlanetResourcesPollJson(SurfacePlay& play, const EngineState& engine);
nlohmann::ordered_json surfaceGuidePollJson(const SurfacePlay& play, const EngineState& engine);

}  // namespace zarurireruda
