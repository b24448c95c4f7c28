/*
 * Folds three cell coordinates into one seed by alternating xor and wrapping multiplication, then
 * scrambles a seed linearly and reduces it modulo 7.
 */
#include "engine/multiverse_grid_seed.h"

std::uint32_t multiverseGridSeed(std::int32_t x, std::int32_t y, std::int32_t z) {
    std::uint32_t h = static_cast<std::uint32_t>(x) ^ 0x362F84A1u;
    h *= 19349663u;
    h ^= static_cast<std::uint32_t>(y);
    h *= 83492791u;
    h ^= static_cast<std::uint32_t>(z);
    return h & 0x7FFFFFFFu;
}

std::int32_t multiversePlanetKind(std::uint32_t seed) {
    return static_cast<std::int32_t>(((seed * 214013u + 2531011u) & 0x7FFFFFFFu) % 7u);
}
