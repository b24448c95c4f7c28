/*
 * Pins the cell seed and the kind derived from it to fixed values, the extremes of the coordinate
 * range included, and checks that a cell info keeps the kind it is given.
 */
#include "engine/multiverse_grid_seed.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/multiverse_cell_info.h"

namespace {

struct SeedCase {
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;
    std::uint32_t seed;  // 0: only the kind is known
    std::int32_t kind;
};

constexpr std::int32_t kLo = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHi = std::numeric_limits<std::int32_t>::max();

TEST(MultiverseGridSeed, KnownCellsGiveTheirSeedAndKind) {
    // Different cells may share a seed: the row with kLo three times gives 1586913353 like the
    // origin, and {kHi, 0, kLo} gives 1582632206 like {-1, 0, 0}.
    const std::vector<SeedCase> cases = {
        {0, 0, 0, 1586913353u, 2},
        {1, -2, 3, 1519006449u, 1},
        {-1, 0, 0, 1582632206u, 1},
        {1, 0, 0, 0, 1},
        {0, 0, 1, 0, 0},
        // The ends of the range wrap without overflow.
        {kLo, kLo, kLo, 1586913353u, 2},
        {kHi, kHi, kHi, 1666124996u, 6},
        {kLo, 0, kHi, 560570294u, 5},
        {kHi, 0, kLo, 1582632206u, 1},
        {0, kHi, 0, 477077504u, 2},
    };
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        const std::uint32_t seed = multiverseGridSeed(c.x, c.y, c.z);
        // The kind is still checked for such rows, from the computed seed rather than the table's
        // 0.
        if (c.seed != 0) {
            EXPECT_EQ(seed, c.seed);
        }
        EXPECT_EQ(multiversePlanetKind(seed), c.kind);
    }
}

TEST(MultiverseCellInfo, StartsAtKindZeroAndKeepsAnyKind) {
    EXPECT_EQ(MultiverseCellInfo().kind(), 0);
    EXPECT_EQ(MultiverseCellInfo(9).kind(), 9);
    EXPECT_EQ(MultiverseCellInfo(-4), MultiverseCellInfo(-4));
}

}  // namespace
