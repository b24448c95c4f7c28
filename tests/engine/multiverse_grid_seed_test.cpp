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

TEST(MultiverseGridSeed, KnownCellsGiveTheirSeedAndKind) {
    const std::vector<SeedCase> cases = {
        {0, 0, 0, 1586913353u, 2}, {1, -2, 3, 1519006449u, 1}, {-1, 0, 0, 1582632206u, 1}, {1, 0, 0, 0, 1},
        {0, 0, 1, 0, 0},
    };
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        const std::uint32_t seed = multiverseGridSeed(c.x, c.y, c.z);
        if (c.seed != 0) {
            EXPECT_EQ(seed, c.seed);
        }
        EXPECT_EQ(multiversePlanetKind(seed), c.kind);
        EXPECT_EQ(multiverseGridSeed(c.x, c.y, c.z), seed) << "the same cell, the same seed";
    }
}

TEST(MultiverseGridSeed, ExtremeCellsStayWithinThirtyOneBitsAndSevenKinds) {
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    for (const std::int32_t x : {lo, -1, 0, hi}) {
        for (const std::int32_t y : {lo, 0, hi}) {
            for (const std::int32_t z : {lo, 1, hi}) {
                const std::uint32_t seed = multiverseGridSeed(x, y, z);
                EXPECT_LE(seed, 0x7FFFFFFFu);
                const std::int32_t kind = multiversePlanetKind(seed);
                EXPECT_GE(kind, 0);
                EXPECT_LE(kind, 6);
            }
        }
    }
}

TEST(MultiverseCellInfo, StartsAtKindZeroAndKeepsAnyKind) {
    EXPECT_EQ(MultiverseCellInfo().kind(), 0);
    EXPECT_EQ(MultiverseCellInfo(9).kind(), 9);
    EXPECT_EQ(MultiverseCellInfo(-4), MultiverseCellInfo(-4));
}

}  // namespace
