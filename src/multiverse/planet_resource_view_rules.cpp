/*
 * Turns the resource counters and the state of collecting into what the chips, the toggle button
 * and the collect bar show. Names and icons come from two tables indexed by biome, reached through
 * knownResourceBiome so that an unknown biome falls back to a generic look. resourceHudChips
 * builds the state of each chip and resourceChipLook turns one such state into paint values. The
 * functions keep no state, so the views must call them again when the inputs change.
 */
#include "multiverse/planet_resource_view_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The position is the biome id, so the order must match the icon table below and the stored
// counters.
constexpr std::array<const char*, kResourceBiomeCount> kResourceNames = {
    "Brinethread", "Ember ash", "Verdant pollen", "Frost shard", "Lattice dust", "Memory gel", "Spore knot",
};
constexpr std::array<ResourceIcon, kResourceBiomeCount> kResourceIcons = {
    ResourceIcon::waterDrop, ResourceIcon::flame,   ResourceIcon::grass, ResourceIcon::snowflake,
    ResourceIcon::diamond,   ResourceIcon::bubbles, ResourceIcon::leaf,
};

// The index is tested for being negative before the cast, which would otherwise turn -1 into a
// huge unsigned value. An index outside the list counts as 0.
std::int64_t countAt(const std::vector<std::int64_t>& counts, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < counts.size() ? counts[static_cast<std::size_t>(index)] : 0;
}

}  // namespace

std::optional<int> knownResourceBiome(int biome) {
    if (biome < 0 || biome >= kResourceBiomeCount) {
        return std::nullopt;
    }
    return biome;
}

QString resourceName(int biome) {
    const std::optional<int> known = knownResourceBiome(biome);
    return known ? QString::fromUtf8(kResourceNames[static_cast<std::size_t>(*known)]) : QStringLiteral("Resource");
}

ResourceIcon resourceIcon(int biome) {
    const std::optional<int> known = knownResourceBiome(biome);
    return known ? kResourceIcons[static_cast<std::size_t>(*known)] : ResourceIcon::circle;
}

std::vector<ResourceChipState> resourceHudChips(const std::vector<std::int64_t>& counts, int currentBiome,
                                                bool collecting, int collectBiomeId) {
    std::vector<ResourceChipState> chips;
    for (int biome = 0; biome < kResourceBiomeCount; ++biome) {
        chips.push_back({.biome = biome,
                         .count = countAt(counts, biome),
                         .current = currentBiome == biome,
                         .collecting = collecting && collectBiomeId == biome});
    }
    return chips;
}

bool resourceHudShowsHint(bool collecting, bool showHint) {
    return !collecting && showHint;
}

ResourceChipLook resourceChipLook(const ResourceChipState& chip) {
    ResourceChipLook look;
    // An empty counter fades its icon unless the player stands on that biome. Collecting does not
    // lift this: a first pickup elsewhere has a full border but an icon at 0.45.
    look.dim = chip.count == 0 && !chip.current;
    // Collecting outranks current, so a chip that is both gets the stronger fill of 0.28 and the
    // thicker border.
    if (chip.collecting) {
        look.fillOpacity = 0.28;
        look.fillInBiome = true;
        look.borderOpacity = 1;
        look.borderInBiome = true;
        look.borderWidth = 1.5;
    } else if (chip.current) {
        look.fillOpacity = 0.14;
        look.fillInBiome = true;
        look.borderOpacity = 0.55;
        look.borderInBiome = true;
    }
    look.iconOpacity = look.dim ? 0.45 : 1;
    return look;
}

ResourceToggleFace resourceToggleFace(const std::vector<std::int64_t>& counts, int currentBiome, bool collecting) {
    ResourceToggleFace face;
    face.count = countAt(counts, currentBiome);
    face.biome = knownResourceBiome(currentBiome);
    // Outside 0..6 the tooltip is the panel's own title, not the "Resource" that resourceName
    // would give.
    face.tooltip = face.biome ? resourceName(*face.biome) : QStringLiteral("Planet resources");
    face.fillOpacity = collecting ? 0.18 : 0.08;
    face.fillInColour = collecting;
    return face;
}

double collectBarValue(double progress) {
    // Not a number must be caught first: its comparisons are false, so std::clamp would hand it
    // back unchanged.
    if (std::isnan(progress)) {
        return 0;
    }
    return std::clamp(progress, 0.0, 1.0);
}

// An unknown biome reads "Collecting Resource…".
QString collectBarText(int biome) {
    return QStringLiteral("Collecting ") + resourceName(biome) + QStringLiteral("…");
}
