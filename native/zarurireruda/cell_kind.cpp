/*
 * Mixes three signed cell coordinates in unsigned arithmetic, where overflow wraps in a defined
 * way, into a 31-bit seed and reduces one further step to a kind.
 */
#include "zarurireruda/cell_kind.h"

namespace zarurireruda {

uint32_t gridSeed(int32_t x, int32_t y, int32_t z) {
    uint32_t h = static_cast<uint32_t>(x) ^ 0x362F84A1u;
    h *= 19349663u;
    h ^= static_cast<uint32_t>(y);
    h *= 83492791u;
    h ^= static_cast<uint32_t>(z);
    return h & 0x7FFFFFFFu;
}

int32_t planetKind(int32_t x, int32_t y, int32_t z) {
    const uint32_t next = (gridSeed(x, y, z) * 214013u + 2531011u) & 0x7FFFFFFFu;
    return static_cast<int32_t>(next % 7u);
}

}  // namespace zarurireruda
