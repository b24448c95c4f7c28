#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

// What the resource views show of the seven counters (index = biome 0..6) and the collecting progress.

inline constexpr int kResourceBiomeCount = 7;

enum class ResourceIcon { waterDrop, flame, grass, snowflake, diamond, bubbles, leaf, circle, storageBox };

// The biome's resource on a chip or the collect bar: an index above 6 (or below 0) shows the generic one.
std::optional<int> knownResourceBiome(int biome);
QString resourceName(int biome);
ResourceIcon resourceIcon(int biome);

// One chip of the resource HUD.
struct ResourceChipState {
    int biome = 0;
    std::int64_t count = 0;
    bool current = false;     // the player stands on this biome
    bool collecting = false;  // a node of this biome is being collected

    bool operator==(const ResourceChipState&) const = default;
};

// The seven chips, 0 to 6: a list shorter than seven counts 0 for the rest.
std::vector<ResourceChipState> resourceHudChips(const std::vector<std::int64_t>& counts, int currentBiome,
                                                bool collecting, int collectBiomeId);
// The hint under the chips shows only while nothing is collected.
bool resourceHudShowsHint(bool collecting, bool showHint);

// How a chip is painted: opacities of the biome colour, or of white where said.
struct ResourceChipLook {
    bool dim = false;
    double fillOpacity = 0.04;
    bool fillInBiome = false;
    double borderOpacity = 0.1;
    bool borderInBiome = false;
    double borderWidth = 1;
    double iconOpacity = 1;

    bool operator==(const ResourceChipLook&) const = default;
};
ResourceChipLook resourceChipLook(const ResourceChipState& chip);

// The resource toggle button: the count of the biome the player stands on, that biome's look (none: the
// generic "Planet resources" look), and its fill (an opacity of the biome colour while collecting, else white).
struct ResourceToggleFace {
    std::int64_t count = 0;
    std::optional<int> biome;
    QString tooltip;
    double fillOpacity = 0.08;
    bool fillInColour = false;

    bool operator==(const ResourceToggleFace&) const = default;
};
ResourceToggleFace resourceToggleFace(const std::vector<std::int64_t>& counts, int currentBiome, bool collecting);

// The collect bar's value (progress clamped to 0..1, not a number as 0) and its line.
double collectBarValue(double progress);
QString collectBarText(int biome);
