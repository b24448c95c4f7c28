#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "zarurireruda/echo_party.h"
#include "zarurireruda/engine_state.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/surface_layout.h"
#include "zarurireruda/wild_echoes.h"

namespace zarurireruda {

// Builds land and transits arrive this long after they start, by the clock without ticks (times the time scale).
inline constexpr double kBuildMs = 1500.0;
inline constexpr double kTransitMs = 1500.0;
// Walking speed and collecting rate, per second of surface time.
inline constexpr double kWalkUnitsPerSecond = 10.0;
inline constexpr double kCollectPerSecond = 0.5;

struct PendingBuild {
    std::string cell;  // cell key
    int32_t patch = 0;
    int32_t scene = 0;
    double readyAtMs = 0.0;
};

struct Transit {
    Cell destination;
    double arrivesAtMs = 0.0;
};

// The scene built on a patch, entered by the player.
struct PatchScene {
    std::string cell;
    int32_t patch = 0;
    int32_t scene = 0;
    bool playing = true;
    double time = 0.0;  // scene seconds played since the start or the last restart
};

// The planet-surface game of one engine: claims, builds, the patch scene, transit, resources, wild echoes and
// the echo party. The player's position and the current cell live in the engine's WorldState.
struct SurfacePlay {
    std::set<std::string> claimed;                             // cell keys
    std::map<std::string, std::map<int32_t, int32_t>> builds;  // cell key -> patch -> scene index
    std::optional<PendingBuild> building;
    std::optional<Transit> transit;
    std::optional<PatchScene> patchScene;
    double collectProgress = 0.0;
    std::vector<int32_t> pickups;  // biome ids of the pickups not polled yet
    double surfaceTime = 0.0;      // seconds on the surface while not paused
    WildEchoes wild;
    EchoParty party;
};

// The multiverse is loaded and the construct view is one of the surface views 1..3.
bool onSurface(const EngineState& engine);
PlanePoint playerOf(const EngineState& engine);
// The scene built on a patch of the cell, if any (landed builds only).
std::optional<int32_t> builtScene(const SurfacePlay& play, const std::string& cell, int32_t patch);
// Standing on a resource node on the surface, outside a patch scene and not in transit.
bool canCollect(const SurfacePlay& play, const EngineState& engine);

// The surface game of the handle's engine, made on first use and brought up to date: due builds land, a due
// transit arrives, and a patch scene ends once the player is off the surface or on another planet.
SurfacePlay& surfacePlayOf(const Held&, uint64_t handle, EngineState& engine);
// For the picture: the surface game of the engine, or null. The caller holds the state lock.
const SurfacePlay* surfacePlayFor(const EngineState& engine);

// One tick: on the surface and not paused, the player walks with the held w/a/s/d keys, resources are collected,
// wild echoes wander and a playing patch scene runs.
void advanceSurface(const Held&, uint64_t handle, EngineState& engine, double seconds);

void dropSurfacePlay(const Held&, uint64_t handle);
void resetSurfacePlay(const Held&);

}  // namespace zarurireruda
