#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One resource pickup reported by the engine.
struct PlanetResourcePickup {
    std::int32_t biomeId = 0;
    std::int32_t amount = 1;

    static PlanetResourcePickup fromJson(const nlohmann::ordered_json& object);

    bool operator==(const PlanetResourcePickup&) const = default;
};

// The engine's resource poll: the pickups since the last poll and the collecting progress.
struct PlanetResourcePoll {
    std::vector<PlanetResourcePickup> events;
    bool collecting = false;
    std::int32_t biomeId = -1;
    double progress = 0;
    // Planet kind 0..6 of the player's cell.
    std::int32_t cellBiome = 0;

    // "events" is read only when it is an array; each object element gives one pickup, other elements are skipped.
    // Flags are set only by the JSON true; numbers are truncated toward zero (saturating); a missing key, null or
    // a value of another kind takes the default.
    static PlanetResourcePoll fromJson(const nlohmann::ordered_json& object);

    bool operator==(const PlanetResourcePoll&) const = default;
};
