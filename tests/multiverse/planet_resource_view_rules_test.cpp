/*
 * Checks the functions that turn resource counts, the current biome and the collecting state into
 * what the HUD shows: chips and their look, the toggle button's face, names, the hint and the
 * collect bar. They are plain functions tested by value, with no store, window or save folder.
 * Much of the input is out of range on purpose, since lists of the wrong length and biomes outside
 * 0 to 6 must still give a usable result.
 */
#include "multiverse/planet_resource_view_rules.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(PlanetResourceViewRules, TheHudShowsSevenChipsWhateverTheLengthOfTheCounts) {
    // The arguments are the counts, the current biome, whether something is being collected, and
    // the biome it is collected in. Chips 3 to 6 have no count in the list and show 0.
    const std::vector<ResourceChipState> shortList = resourceHudChips({5, 0, 2}, 2, true, 2);
    ASSERT_EQ(shortList.size(), 7u);
    const std::vector<ResourceChipState> expected = {
        {0, 5, false, false}, {1, 0, false, false}, {2, 2, true, true},   {3, 0, false, false},
        {4, 0, false, false}, {5, 0, false, false}, {6, 0, false, false},
    };
    EXPECT_EQ(shortList, expected);

    // The 8 and the 9 have no chip. The last argument names biome 3, but it marks no chip while
    // the flag before it is false.
    const std::vector<ResourceChipState> longList = resourceHudChips({1, 2, 3, 4, 5, 6, 7, 8, 9}, 7, false, 3);
    ASSERT_EQ(longList.size(), 7u);
    EXPECT_EQ(longList[6].count, 7);
    for (const ResourceChipState& chip : longList) {
        EXPECT_FALSE(chip.current) << "biome 7 is no chip";
        EXPECT_FALSE(chip.collecting) << "nothing is collected";
    }
    // With an empty list the chips still exist, so index 0 is valid. Biome -1 makes no chip
    // current, and collecting is marked independently of that.
    EXPECT_FALSE(resourceHudChips({}, -1, true, 0)[0].current);
    EXPECT_TRUE(resourceHudChips({}, -1, true, 0)[0].collecting);
}

TEST(PlanetResourceViewRules, AChipIsDimOnlyWhenEmptyAndNotCurrentAndOutlinedOnTheCurrentBiome) {
    struct Case {
        const char* name;
        ResourceChipState chip;
        ResourceChipLook look;
    };
    // Dimming goes with the final value 0.45 in place of 1. Collecting does not lift it: an empty
    // chip that is collecting but not current stays dim. Where a chip is both current and
    // collecting, the collecting values win, so the second value is 0.28 and not 0.14.
    const Case cases[] = {
        {"empty, elsewhere", {0, 0, false, false}, {true, 0.04, false, 0.1, false, 1, 0.45}},
        {"filled, elsewhere", {0, 3, false, false}, {false, 0.04, false, 0.1, false, 1, 1}},
        {"empty, current: outlined", {0, 0, true, false}, {false, 0.14, true, 0.55, true, 1, 1}},
        {"collecting, not current", {0, 0, false, true}, {true, 0.28, true, 1, true, 1.5, 0.45}},
        {"collecting the current biome", {0, 9, true, true}, {false, 0.28, true, 1, true, 1.5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resourceChipLook(c.chip), c.look);
    }
}

TEST(PlanetResourceViewRules, TheToggleButtonShowsTheCurrentBiomeOrTheGenericStorageLook) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> counts;
        int biome;
        bool collecting;
        ResourceToggleFace face;
    };
    const std::vector<std::int64_t> seven = {5, 0, 2, 0, 0, 0, 11};
    // Name and count fail separately. Biome 3 with a one-element list keeps its name and shows 0,
    // while biome 7 with eight counts shows the 8 under the generic name.
    const Case cases[] = {
        {"a known biome", seven, 0, false, {5, 0, "Brinethread", 0.08, false}},
        {"the last biome, collecting", seven, 6, true, {11, 6, "Spore knot", 0.18, true}},
        {"below the biomes", seven, -1, false, {0, std::nullopt, "Planet resources", 0.08, false}},
        {"above the biomes", seven, 7, false, {0, std::nullopt, "Planet resources", 0.08, false}},
        {"a list too short for the biome", {4}, 3, false, {0, 3, "Frost shard", 0.08, false}},
        {"a longer list past the biomes",
         {1, 2, 3, 4, 5, 6, 7, 8},
         7,
         false,
         {8, std::nullopt, "Planet resources", 0.08, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resourceToggleFace(c.counts, c.biome, c.collecting), c.face);
    }
}

TEST(PlanetResourceViewRules, ResourcesAreNamedByBiomeAndAnUnknownOneIsTheGenericResource) {
    EXPECT_EQ(resourceName(1), "Ember ash");
    EXPECT_EQ(resourceIcon(3), ResourceIcon::snowflake);
    EXPECT_EQ(resourceName(7), "Resource");
    EXPECT_EQ(resourceIcon(7), ResourceIcon::circle);
    EXPECT_EQ(resourceName(-1), "Resource");
    EXPECT_EQ(collectBarText(5), "Collecting Memory gel…");
    EXPECT_EQ(collectBarText(9), "Collecting Resource…");
}

TEST(PlanetResourceViewRules, TheHintHidesWhileCollectingAndTheBarKeepsItsProgressInRange) {
    EXPECT_TRUE(resourceHudShowsHint(false, true));
    EXPECT_FALSE(resourceHudShowsHint(true, true));
    EXPECT_FALSE(resourceHudShowsHint(false, false));

    // NaN compares false with everything, so a plain limit to 0 and 1 could let it through; it has
    // to come out as 0.
    const std::pair<double, double> progress[] = {
        {-0.5, 0},
        {0, 0},
        {0.42, 0.42},
        {1, 1},
        {3, 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 1},
    };
    for (const auto& [given, shown] : progress) {
        EXPECT_DOUBLE_EQ(collectBarValue(given), shown) << given;
    }
}

}  // namespace
