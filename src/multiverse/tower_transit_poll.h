#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

// The engine's nearest transit tower and where it leads.
struct TowerTransitPoll {
    bool near = false;
    bool inTransit = false;
    std::int32_t tower = -1;
    std::int32_t destIx = 0;
    std::int32_t destIy = 0;
    std::int32_t destIz = 0;
    // Planet kind 0..6 of the destination cell.
    std::int32_t destBiome = 0;

    // Flags are set only by the JSON true; numbers are truncated toward zero (saturating); a missing key, null or a
    // value of another kind takes the default.
    static TowerTransitPoll fromJson(const nlohmann::ordered_json& object);
    // No tower near.
    static const TowerTransitPoll& empty();

    // The same tower leading to the same cell of the same planet kind.
    bool sameDestination(const TowerTransitPoll& other) const;

    bool operator==(const TowerTransitPoll&) const = default;
};
