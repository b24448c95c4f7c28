/*
 * Computes wandering echoes from hashes instead of storing them. Only captures leave state behind:
 * a generation and a return time per place, kept by cell. A query combines that state with the
 * cell, the index and the surface time, so repeating it with the same inputs gives the same
 * echoes.
 */
#include "zarurireruda/wild_echoes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "zarurireruda/cell_kind.h"

namespace zarurireruda {
namespace {

// Home spots lie on a ring around the plane's middle, so the player's start is never within magnet reach.
constexpr double kHomeRingMin = 30.0;
constexpr double kHomeRingSpread = 10.0;
// The wander is at most 6 per axis, about 8.5 in all, so before clamping an echo stays at least
// 21.5 units from the player's start, beyond the magnet range of 12.
constexpr double kWander = 6.0;
constexpr double kPlaneMargin = 2.0;

constexpr const char* kRoles[] = {"mend", "rift", "weft", "bulwark"};

uint32_t mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// The salt gives traits (1) and positions (2) separate hashes. Changing any constant here changes
// every echo's look and path.
uint32_t echoHash(const Cell& cell, int32_t index, uint32_t generation, uint32_t salt) {
    return mix(gridSeed(cell.x, cell.y, cell.z) ^
               mix(static_cast<uint32_t>(index) * 0x9E3779B9u + generation * 7919u + salt));
}

std::string cueFor(int32_t act, uint32_t h) {
    switch (act) {
        case 0:
            return "e" + std::to_string(1 + h % kEmojiPersonas);
        case 1:
            return h % 2 == 0 ? "rotate_x" : "";
        case 2: {
            static constexpr const char* kCues[] = {"", "anchor", "hold"};
            return kCues[h % 3];
        }
        default:
            return h % 2 == 0 ? "pulse" : "";
    }
}

EchoTrait traitOf(const Cell& cell, int32_t index, uint32_t generation) {
    const uint32_t h = echoHash(cell, index, generation, 1);
    EchoTrait trait;
    // Each trait reads the hash at a different shift, so that the traits do not simply follow one
    // another.
    trait.act = static_cast<int32_t>(h % 4);
    trait.hue = static_cast<int32_t>((h >> 3) % 12);
    trait.biomeId = static_cast<int32_t>((h >> 8) % 7);
    trait.role = kRoles[(h >> 12) % 4];
    trait.actCue = cueFor(trait.act, h >> 16);
    return trait;
}

PlanePoint positionOf(const Cell& cell, int32_t index, uint32_t generation, double surfaceTime) {
    const uint32_t h = echoHash(cell, index, generation, 2);
    // The three homes start 120 degrees apart and each turns by less than one radian, so
    // neighbours stay at least about 62 degrees apart.
    const double angle = 2.0 * std::numbers::pi * index / kWildEchoesPerCell + (h % 1000) / 1000.0;
    const double ring = kHomeRingMin + ((h >> 10) % 1000) / 1000.0 * kHomeRingSpread;
    const double phase = ((h >> 20) % 628) / 100.0;
    // The two axes run at different rates, so the path is not a plain circle.
    const double x = kPlayerStart.x + ring * std::cos(angle) + kWander * std::cos(0.35 * surfaceTime + phase);
    const double y = kPlayerStart.y + ring * std::sin(angle) + kWander * std::sin(0.27 * surfaceTime + phase);
    return {std::clamp(x, kPlaneMargin, kPlaneSize - kPlaneMargin),
            std::clamp(y, kPlaneMargin, kPlaneSize - kPlaneMargin)};
}

}  // namespace

std::vector<WildEcho> WildEchoes::live(const Cell& cell, double surfaceTime) const {
    const auto places = placesOf(cell);
    std::vector<WildEcho> echoes;
    for (int32_t i = 0; i < kWildEchoesPerCell; ++i) {
        const Place& place = places[static_cast<std::size_t>(i)];
        // A place never captured has backAt 0 and is filled from surface time 0 on.
        if (surfaceTime >= place.backAt) {
            echoes.push_back(
                WildEcho{i, traitOf(cell, i, place.generation), positionOf(cell, i, place.generation, surfaceTime)});
        }
    }
    return echoes;
}

std::optional<WildEcho> WildEchoes::nearest(const Cell& cell, double surfaceTime, PlanePoint point) const {
    std::optional<WildEcho> best;
    for (const WildEcho& echo : live(cell, surfaceTime)) {
        // The strict comparison keeps the lower index when two echoes are equally near.
        if (!best || planeDistance(echo.position, point) < planeDistance(best->position, point)) {
            best = echo;
        }
    }
    return best;
}

void WildEchoes::capture(const Cell& cell, int32_t index, double surfaceTime) {
    if (index < 0 || index >= kWildEchoesPerCell) {
        return;
    }
    Place& place = m_places[cellKey(cell)][static_cast<std::size_t>(index)];
    // The generation rises at once but shows only when the place is filled again: a capture at 100
    // hides the echo until 130, when it returns with new traits and a new path.
    ++place.generation;
    place.backAt = surfaceTime + kWildRespawnSeconds;
}

std::array<WildEchoes::Place, kWildEchoesPerCell> WildEchoes::placesOf(const Cell& cell) const {
    const auto found = m_places.find(cellKey(cell));
    // Uses find rather than operator[], so looking at a cell adds no entry to the map; an unknown
    // cell gets fresh places.
    return found == m_places.end() ? std::array<Place, kWildEchoesPerCell>{} : found->second;
}

}  // namespace zarurireruda
