/*
 * Reads a teleport request from JSON and puts the player on the requested spot. readTeleport
 * checks the value and fills the request; teleportPlayers then applies it to one handle or to the
 * running engines with the multiverse loaded. Each move goes through surfacePlayOf, so the game is
 * settled before the position is written.
 */
#include "zarurireruda/surface_teleport.h"

#include <cstddef>
#include <utility>

#include <nlohmann/json.hpp>

#include "zarurireruda/engines.h"
#include "zarurireruda/surface_play.h"

namespace zarurireruda {
namespace {

// Names must match exactly, including case.
std::optional<TeleportTarget> targetNamed(const std::string& name) {
    static const std::pair<const char*, TeleportTarget> kNames[] = {
        {"patch0", TeleportTarget::Patch0}, {"patch1", TeleportTarget::Patch1}, {"patch2", TeleportTarget::Patch2},
        {"patch3", TeleportTarget::Patch3}, {"tower", TeleportTarget::Tower},   {"resource", TeleportTarget::Resource},
        {"echo", TeleportTarget::Echo},
    };
    for (const auto& [text, target] : kNames) {
        if (name == text) {
            return target;
        }
    }
    return std::nullopt;
}

std::optional<PlanePoint> destination(const SurfacePlay& play, const EngineState& engine, TeleportTarget target) {
    switch (target) {
        case TeleportTarget::Patch0:
        case TeleportTarget::Patch1:
        case TeleportTarget::Patch2:
        case TeleportTarget::Patch3:
            // The patch enumerators must stay consecutive and in the order of kPatches: Patch2
            // minus Patch0 gives index 2.
            return kPatches[static_cast<std::size_t>(target) - static_cast<std::size_t>(TeleportTarget::Patch0)];
        case TeleportTarget::Tower:
            return kTower;
        case TeleportTarget::Resource:
            return kResourceNodes[0];
        case TeleportTarget::Echo:
            break;
    }
    // Echoes move with surfaceTime, so their position is looked up at the moment of the jump,
    // nearest to where the player stands now.
    const auto echo = play.wild.nearest(engine.world.current, play.surfaceTime, playerOf(engine));
    return echo ? std::optional<PlanePoint>(echo->position) : std::nullopt;
}

void teleport(const Held& held, uint64_t handle, EngineState& engine, TeleportTarget target) {
    // Settling has to come first: a transit that is due resets the player to kPlayerStart and
    // would otherwise overwrite the new position at the next settle.
    const SurfacePlay& play = surfacePlayOf(held, handle, engine);
    if (const auto point = destination(play, engine, target)) {
        engine.world.playerX = point->x;
        engine.world.playerY = point->y;
    }
}

}  // namespace

// An empty result means success. On a problem the request may already hold a handle, so the caller
// must not use it then.
std::optional<std::string> readTeleport(const nlohmann::json& value, TeleportRequest& request) {
    const nlohmann::json* to = &value;
    if (value.is_object()) {
        for (const auto& [key, entry] : value.items()) {
            if (key == "handle") {
                // Negative numbers, fractions and strings are refused, since a handle is read as
                // uint64_t.
                if (!entry.is_number_unsigned()) {
                    return "the teleport handle needs a handle number";
                }
                request.handle = entry.get<uint64_t>();
            } else if (key != "to") {
                return "unknown key \"" + key + "\" in \"teleport\"";
            }
        }
        const auto found = value.find("to");
        if (found == value.end()) {
            return "\"teleport\" needs \"to\"";
        }
        to = &*found;
    }
    // Both forms meet here: to points at the bare value or at the "to" entry inside the object.
    const auto target = to->is_string() ? targetNamed(to->get<std::string>()) : std::nullopt;
    if (!target) {
        return "\"teleport\" goes to \"patch0\"..\"patch3\", \"tower\", \"resource\" or \"echo\"";
    }
    request.target = *target;
    return std::nullopt;
}

void teleportPlayers(const Held& held, const TeleportRequest& request) {
    // A given handle is moved whatever its scene, while the loop below passes over engines without
    // the multiverse.
    if (request.handle) {
        if (EngineState* engine = findEngine(held, *request.handle)) {
            teleport(held, *request.handle, *engine, request.target);
        }
        return;
    }
    for (const uint64_t handle : runningHandles(held)) {
        EngineState* engine = findEngine(held, handle);
        if (engine->scene == static_cast<int32_t>(SceneId::Multiverse)) {
            teleport(held, handle, *engine, request.target);
        }
    }
}

}  // namespace zarurireruda
