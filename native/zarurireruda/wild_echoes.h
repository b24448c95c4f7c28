#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zarurireruda/echo_trait.h"
#include "zarurireruda/engine_state.h"
#include "zarurireruda/surface_layout.h"

namespace zarurireruda {

inline constexpr int32_t kWildEchoesPerCell = 3;
// Persona ids that emoji echoes carry in their cue: "e1" .. "e12".
inline constexpr int32_t kEmojiPersonas = 12;
// Magnet reach, in plane units.
inline constexpr double kMagnetRange = 12.0;
// Surface seconds before a captured echo's place is taken by a new one.
inline constexpr double kWildRespawnSeconds = 30.0;

struct WildEcho {
    int32_t index = 0;  // 0..2 on its cell
    EchoTrait trait;
    PlanePoint position;
};

// The wild echoes of every planet: three per cell, each wandering around a home spot of its own. Traits and
// paths are a function of the cell, the echo's index, how often it was replaced, and surface time.
class WildEchoes {
public:
    std::vector<WildEcho> live(const Cell& cell, double surfaceTime) const;
    // The live echo nearest to the point, if any.
    std::optional<WildEcho> nearest(const Cell& cell, double surfaceTime, PlanePoint point) const;
    // The echo leaves; a new one (another trait) takes its place kWildRespawnSeconds later.
    void capture(const Cell& cell, int32_t index, double surfaceTime);

private:
    struct Place {
        uint32_t generation = 0;
        double backAt = 0.0;  // surface time at which the place is filled again
    };
    std::array<Place, kWildEchoesPerCell> placesOf(const Cell& cell) const;

    std::map<std::string, std::array<Place, kWildEchoesPerCell>> m_places;  // by cell key
};

}  // namespace zarurireruda
