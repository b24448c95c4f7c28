/*
 * Keeps the resource counters in memory and in their JSON file. load() decodes the file over the
 * current counters, and applyEvents() adds the pickups of a poll, then writes the whole list back.
 * Both change the one m_counts record of the shared store and raise the revision to announce it.
 * load() belongs before the first applyEvents(), since a write replaces the file with what memory
 * holds.
 */
#include "multiverse/planet_resource_store.h"

#include <limits>

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace {

// The limit is compared before adding because signed overflow is undefined in C++. With a 5 below
// the highest value and b = 10, a exceeds highest - 10, so the result is the highest value.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    if (b > 0 && a > highest - b) {
        return highest;
    }
    if (b < 0 && a < lowest - b) {
        return lowest;
    }
    return a + b;
}

}  // namespace

PlanetResourceCounts PlanetResourceCounts::fromJson(const nlohmann::ordered_json& object,
                                                    const PlanetResourceCounts& kept, bool* damaged) {
    // Counters the loop does not reach keep these values. Over a kept record of all ones, [5,
    // null, "x", 9] gives 5, 0, 1, 1 and so on, and reports damage: the text ends the loop before
    // the 9.
    PlanetResourceCounts loaded = kept;
    bool stopped = false;
    const auto list = object.find("counts");
    if (list != object.end() && list->is_array()) {
        for (std::size_t i = 0; i < kBiomeCount && i < list->size(); ++i) {
            const nlohmann::ordered_json& element = (*list)[i];
            if (element.is_null()) {
                loaded.counts[i] = 0;
            } else if (element.is_number()) {
                loaded.counts[i] = json_member::toInt64(element, json_member::IntRule::Truncate).value_or(0);
            } else {
                stopped = true;
                break;
            }
        }
    } else {
        // A missing or null "counts" is not damage; a text or an object in its place is.
        stopped = list != object.end() && !list->is_null();
    }
    if (damaged != nullptr) {
        *damaged = stopped;
    }
    return loaded;
}

nlohmann::ordered_json PlanetResourceCounts::toJson() const {
    return {{"counts", counts}};
}

PlanetResourceStore::PlanetResourceStore(QObject* parent) : JsonStore(StoreFile::planetResources, parent) {}

PlanetResourceStore& PlanetResourceStore::instance() {
    static PlanetResourceStore store;
    return store;
}

void PlanetResourceStore::load() {
    // The current counters are passed in as the kept ones, so a partial file overlays them instead
    // of clearing them.
    const ReadResult result = readDecoded([this](const Json& object, bool* damaged) {
        m_counts = PlanetResourceCounts::fromJson(object, m_counts, damaged);
    });
    if (result != ReadResult::Missing) {
        raiseRevision();
    }
}

void PlanetResourceStore::applyEvents(const std::vector<PlanetResourcePickup>& pickups) {
    bool added = false;
    for (const PlanetResourcePickup& pickup : pickups) {
        // The range check must come before the indexing below, as the biome id comes from the
        // engine's JSON unchecked.
        if (pickup.biomeId < 0 || pickup.biomeId >= static_cast<std::int32_t>(PlanetResourceCounts::kBiomeCount)) {
            continue;
        }
        std::int64_t& count = m_counts.counts[static_cast<std::size_t>(pickup.biomeId)];
        count = saturatingAdd(count, pickup.amount);
        added = true;
    }
    // Without an accepted pickup the file is left alone, so an empty poll costs no write.
    if (!added) {
        return;
    }
    // The counters have already changed here; a failed write leaves them changed but the revision
    // as it was.
    if (writeFileOrLog(m_counts.toJson())) {
        raiseRevision();
    }
}

#include "moc_planet_resource_store.cpp"
