/*
 * Answers geometry questions about the plane and converts cells to and from text. The reach tests
 * go through planeDistance and count a point exactly on the radius as inside. Nothing here keeps
 * state between calls, so they may come in any order.
 */
#include "zarurireruda/surface_layout.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace zarurireruda {

double planeDistance(PlanePoint a, PlanePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

int32_t patchAt(PlanePoint point) {
    // The first match wins, but patch centres are at least about 28 units apart with a radius of
    // 6, so no point lies in two.
    for (std::size_t i = 0; i < kPatches.size(); ++i) {
        if (planeDistance(point, kPatches[i]) <= kPatchRadius) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

bool onResourceNode(PlanePoint point) {
    for (const PlanePoint node : kResourceNodes) {
        if (planeDistance(point, node) <= kResourceNodeRadius) {
            return true;
        }
    }
    return false;
}

bool nearTower(PlanePoint point) {
    return planeDistance(point, kTower) <= kTowerRadius;
}

PlanePoint viewPoint(PlanePoint player, PlanePoint point) {
    // With the player at (50, 50), the point (70, 50) lands at x = 0.5 + 20 / 80 = 0.75 and y =
    // 0.62.
    return {kViewAnchor.x + (point.x - player.x) / kViewSpan, kViewAnchor.y + (point.y - player.y) / kViewSpan};
}

std::string cellKey(const Cell& cell) {
    return std::to_string(cell.x) + "," + std::to_string(cell.y) + "," + std::to_string(cell.z);
}

std::optional<Cell> cellFromKey(std::string_view key) {
    int32_t parts[3] = {0, 0, 0};
    const char* at = key.data();
    const char* end = key.data() + key.size();
    for (int i = 0; i < 3; ++i) {
        const auto [stop, error] = std::from_chars(at, end, parts[i]);
        if (error != std::errc() || stop == at) {
            return std::nullopt;
        }
        at = stop;
        if (i < 2) {
            if (at == end || *at != ',') {
                return std::nullopt;
            }
            ++at;
        }
    }
    // Trailing text such as "1,2,3x" is refused here; "1,2" has already failed on its missing
    // second comma.
    if (at != end) {
        return std::nullopt;
    }
    return Cell{parts[0], parts[1], parts[2]};
}

Cell nextCellX(const Cell& cell) {
    // Adding as uint32_t lets 2147483647 wrap to -2147483648, where signed overflow would be
    // undefined.
    return Cell{static_cast<int32_t>(static_cast<uint32_t>(cell.x) + 1u), cell.y, cell.z};
}

const char* biomeName(int32_t kind) {
    static constexpr const char* kNames[] = {"Water", "Lava", "Grass", "Ice", "Crystal", "Jelly", "Organic"};
    return kind >= 0 && kind < 7 ? kNames[kind] : "Unknown";
}

}  // namespace zarurireruda
