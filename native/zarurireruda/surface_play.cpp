/*
 * Keeps one surface game per engine handle in a process-wide map and moves it forward by ticks and
 * by the clock. Whoever takes a game through surfacePlayOf gets due builds and transits settled
 * first, and advanceSurface relies on this before it walks the player and collects resources. The
 * position and the current cell are written to the engine's WorldState, while builds, progress and
 * pickups stay in SurfacePlay.
 */
#include "zarurireruda/surface_play.h"

#include <algorithm>
#include <cmath>

#include "zarurireruda/cell_kind.h"
#include "zarurireruda/clock.h"
#include "zarurireruda/engines.h"
#include "zarurireruda/world_session.h"

namespace zarurireruda {
namespace {

struct Entry {
    const EngineState* engine = nullptr;
    SurfacePlay play;
};

// Reached without a Held only by surfacePlayFor, whose caller holds the lock.
std::map<uint64_t, Entry>& allEntries() {
    // The map is never deleted, so it stays usable during static destruction. A std::map also
    // keeps references to an entry valid when other handles are added.
    static auto& all = *new std::map<uint64_t, Entry>();
    return all;
}

std::map<uint64_t, Entry>& entries(const Held&) {
    return allEntries();
}

void placePlayer(EngineState& engine, PlanePoint point) {
    engine.world.playerX = point.x;
    engine.world.playerY = point.y;
}

void settle(SurfacePlay& play, EngineState& engine) {
    WorldState& world = engine.world;
    if (play.patchScene && (!onSurface(engine) || play.patchScene->cell != cellKey(world.current))) {
        play.patchScene.reset();
    }
    const double now = clockMs();
    if (play.building && now >= play.building->readyAtMs) {
        // The keys come from the pending build and not from the current cell, so the build lands
        // on its own planet even if the player has moved on.
        play.builds[play.building->cell][play.building->patch] = play.building->scene;
        play.building.reset();
    }
    if (play.transit && now >= play.transit->arrivesAtMs) {
        world.current = play.transit->destination;
        placePlayer(engine, kPlayerStart);
        play.collectProgress = 0.0;
        play.transit.reset();
    }
}

void walk(EngineState& engine, const std::set<std::string>& keys, double seconds) {
    const double step = kWalkUnitsPerSecond * seconds;
    const auto held = [&keys](const char* key) { return keys.count(key) != 0 ? 1.0 : 0.0; };
    // Opposite keys cancel out. Holding d and s for 0.1 s adds 1 to both x and y, and the clamp
    // keeps each within 0..100.
    const double dx = held("d") - held("a");
    const double dy = held("s") - held("w");
    placePlayer(engine, {std::clamp(engine.world.playerX + dx * step, 0.0, kPlaneSize),
                         std::clamp(engine.world.playerY + dy * step, 0.0, kPlaneSize)});
}

void collect(SurfacePlay& play, const EngineState& engine, double seconds) {
    if (!canCollect(play, engine)) {
        play.collectProgress = 0.0;
        return;
    }
    play.collectProgress += kCollectPerSecond * seconds;
    const Cell& cell = engine.world.current;
    // A long tick can yield several pickups, and the remainder carries over: starting at 0, 5 s
    // adds 2.5, which queues two pickups and leaves 0.5.
    while (play.collectProgress >= 1.0) {
        play.pickups.push_back(planetKind(cell.x, cell.y, cell.z));
        play.collectProgress -= 1.0;
    }
}

}  // namespace

bool onSurface(const EngineState& engine) {
    return engine.scene == static_cast<int32_t>(SceneId::Multiverse) && isSurfaceViewMode(engine.world.viewMode);
}

PlanePoint playerOf(const EngineState& engine) {
    return {engine.world.playerX, engine.world.playerY};
}

std::optional<int32_t> builtScene(const SurfacePlay& play, const std::string& cell, int32_t patch) {
    const auto builds = play.builds.find(cell);
    if (builds == play.builds.end()) {
        return std::nullopt;
    }
    const auto build = builds->second.find(patch);
    return build == builds->second.end() ? std::nullopt : std::optional<int32_t>(build->second);
}

bool canCollect(const SurfacePlay& play, const EngineState& engine) {
    return onSurface(engine) && !play.patchScene && !play.transit && onResourceNode(playerOf(engine));
}

SurfacePlay& surfacePlayOf(const Held& held, uint64_t handle, EngineState& engine) {
    Entry& entry = entries(held)[handle];
    entry.engine = &engine;
    settle(entry.play, engine);
    return entry.play;
}

const SurfacePlay* surfacePlayFor(const EngineState& engine) {
    // Matches by address and does not settle the game, so a due build appears here only after the
    // next surfacePlayOf.
    for (const auto& [handle, entry] : allEntries()) {
        if (entry.engine == &engine) {
            return &entry.play;
        }
    }
    return nullptr;
}

void advanceSurface(const Held& held, uint64_t handle, EngineState& engine, double seconds) {
    if (engine.scene != static_cast<int32_t>(SceneId::Multiverse)) {
        return;
    }
    SurfacePlay& play = surfacePlayOf(held, handle, engine);
    // The game is already settled at this point, so builds and transits land even while paused.
    // The isfinite test is needed because NaN would slip past the <= 0.0 comparison.
    if (!onSurface(engine) || engine.world.viewerPaused || !std::isfinite(seconds) || seconds <= 0.0) {
        return;
    }
    play.surfaceTime += seconds;
    if (play.patchScene) {
        // Inside a patch scene the player walks in the scene, not on the plane.
        if (play.patchScene->playing) {
            play.patchScene->time += seconds;
        }
        return;
    }
    if (!play.transit) {
        walk(engine, heldKeys(held), seconds);
    }
    // This also runs during a transit, where canCollect is false and the progress therefore falls
    // back to zero.
    collect(play, engine, seconds);
}

void dropSurfacePlay(const Held& held, uint64_t handle) {
    entries(held).erase(handle);
}

void resetSurfacePlay(const Held& held) {
    entries(held).clear();
}

}  // namespace zarurireruda
