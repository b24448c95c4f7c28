#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// Where the control export can put the player, so that every surface prompt is reachable without keys.
enum class TeleportTarget { Patch0, Patch1, Patch2, Patch3, Tower, Resource, Echo };

struct TeleportRequest {
    TeleportTarget target = TeleportTarget::Patch0;
    std::optional<uint64_t> handle;  // none: every running engine with the multiverse loaded
};

// Reads the control key "teleport": "patch0".."patch3", "tower", "resource", "echo", or {"to": one of them,
// "handle": h}. The problem, if the value is malformed.
std::optional<std::string> readTeleport(const nlohmann::json& value, TeleportRequest& request);

// Moves the player: onto a patch's or the tower's centre, onto the first resource node, or onto the nearest wild
// echo (nowhere when the planet has none). An unknown handle is left alone.
void teleportPlayers(const Held&, const TeleportRequest& request);

}  // namespace zarurireruda
