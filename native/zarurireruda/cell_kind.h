#pragma once

#include <cstdint>

namespace zarurireruda {

// The spatial hash of a multiverse cell and the planet kind 0..6 derived from it, the same formula the
// application uses, so engine and application agree on every cell.
uint32_t gridSeed(int32_t x, int32_t y, int32_t z);
int32_t planetKind(int32_t x, int32_t y, int32_t z);

}  // namespace zarurireruda
