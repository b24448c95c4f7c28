#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zarurireruda/engine_state.h"

namespace zarurireruda {

// Every planet is the same 100 × 100 plane: four land patches, one transit tower and two resource nodes.
struct PlanePoint {
    double x = 0.0;
    double y = 0.0;
};

inline constexpr double kPlaneSize = 100.0;
inline constexpr PlanePoint kPlayerStart{50.0, 50.0};
inline constexpr std::array<PlanePoint, 4> kPatches = {{{30.0, 50.0}, {70.0, 50.0}, {50.0, 30.0}, {50.0, 70.0}}};
inline constexpr double kPatchRadius = 6.0;
inline constexpr PlanePoint kTower{85.0, 85.0};
inline constexpr double kTowerRadius = 6.0;
inline constexpr int32_t kTowerIndex = 0;
inline constexpr std::array<PlanePoint, 2> kResourceNodes = {{{20.0, 80.0}, {80.0, 20.0}}};
inline constexpr double kResourceNodeRadius = 5.0;

// The player view shows the plane around the player: the player stands at the anchor (fractions of the view),
// and kViewSpan plane units fill the view's width and its height. The guide and the picture share this.
inline constexpr PlanePoint kViewAnchor{0.5, 0.62};
inline constexpr double kViewSpan = 80.0;

double planeDistance(PlanePoint a, PlanePoint b);
// The index of the patch whose radius holds the point, or -1.
int32_t patchAt(PlanePoint point);
bool onResourceNode(PlanePoint point);
bool nearTower(PlanePoint point);
// Where a plane point appears in the player view, as fractions of the view (outside 0..1 when off screen).
PlanePoint viewPoint(PlanePoint player, PlanePoint point);

// The text key of a cell: the three numbers joined by commas without spaces.
std::string cellKey(const Cell& cell);
// The cell of a key "x,y,z"; none for any other text.
std::optional<Cell> cellFromKey(std::string_view key);
// The neighbouring cell in +x (wrapping at the end of the range).
Cell nextCellX(const Cell& cell);
// The planet biome name of a kind 0..6, "Unknown" otherwise.
const char* biomeName(int32_t kind);

}  // namespace zarurireruda
