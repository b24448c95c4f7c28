#pragma once

#include <cstdint>
#include <optional>

namespace zarurireruda {

// The construct host's port, reported in its status; no socket is opened.
inline constexpr int32_t kConstructPort = 17000;
inline constexpr int32_t kMinPlayers = 1;
inline constexpr int32_t kMaxPlayers = 16;

// The view settings of the planet settings sheet, stored as sent.
struct WorldViewSettings {
    float detailDistance = 950.0f;
    float maxOrbitDistance = 12000.0f;
    float drawDistance = 12000.0f;
    int32_t streamMax = 48;
    bool backgroundPlanetsVisible = true;
    int32_t playerOrbDetail = 3;
};

// The orbit camera's own spin: it turns with sim time while automatic and holds its angle otherwise.
struct OrbitSpin {
    bool automatic = true;
    double heldAngle = 0.0;  // radians, while not automatic
    double offset = 0.0;     // radians added to the sim-time spin while automatic
};

// The world camera's settings and the planet-surface game (construct) of one handle, beside the shared
// WorldState.
struct ConstructState {
    WorldViewSettings settings;
    OrbitSpin spin;
    bool hosting = false;
    int32_t players = kMinPlayers;
    int32_t activeSlot = 0;
    bool squadLimp = false;
    int32_t capsuleSquads = 0;
    int32_t starterSquads = 0;
    int32_t wildCapsules = 0;
    int32_t befriended = 0;
    // Sim time at which the last hatch intro began; kept after it ended, so its sound commands stay listed.
    std::optional<double> introStartedAt;
};

}  // namespace zarurireruda
