#pragma once

#include <cstdint>

// The spatial hash of a multiverse cell and the planet kind derived from it, in wrapping 32-bit arithmetic.

// A non-negative 31-bit seed; each coordinate is taken as its 32-bit two's-complement pattern.
std::uint32_t multiverseGridSeed(std::int32_t x, std::int32_t y, std::int32_t z);
// The planet kind 0..6 of a cell with that seed (the biome index).
std::int32_t multiversePlanetKind(std::uint32_t seed);
