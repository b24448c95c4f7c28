#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/json_store.h"
#include "multiverse/planet_resource_poll.h"

// The resources collected per biome, as stored in "planet_resources.json": {"counts": [seven integers]}.
struct PlanetResourceCounts {
    static constexpr std::size_t kBiomeCount = 7;
    std::array<std::int64_t, kBiomeCount> counts{};

    // Copies "counts" into the counters by index, starting from `kept`: null gives 0, a number is truncated
    // toward zero, any other element ends the copying; a shorter list leaves the rest as kept, entries past the
    // seventh are ignored. Without a "counts" list nothing changes. An element that ends the copying, or a
    // "counts" that is neither a list nor null, sets `damaged`.
    static PlanetResourceCounts fromJson(const nlohmann::ordered_json& object, const PlanetResourceCounts& kept,
                                         bool* damaged = nullptr);
    nlohmann::ordered_json toJson() const;

    bool operator==(const PlanetResourceCounts&) const = default;
};

// The seven resource counters of the planets (index = biome id 0..6). Loaded once at start-up; pickups of the
// world's resource poll add to them and rewrite the file. The revision goes up after every load of an existing
// file and every successful write. UI thread only.
class PlanetResourceStore : public JsonStore {
    Q_OBJECT
public:
    explicit PlanetResourceStore(QObject* parent = nullptr);

    static PlanetResourceStore& instance();

    // A copy of the seven counters.
    std::array<std::int64_t, PlanetResourceCounts::kBiomeCount> counts() const { return m_counts.counts; }

    // Reads the file. No file changes nothing and keeps the revision; otherwise the revision goes up, also when
    // the file cannot be read or holds no "counts" list (the counters then stay as they are). A file read only in
    // part is kept aside before the next write. Never throws.
    void load();
    // Adds each pickup whose biome is 0..6 (others are skipped; sums saturate). When any was added the file is
    // rewritten and, when that write succeeded, the revision goes up; a failed write keeps the new counts in
    // memory, is logged and told to the user once.
    void applyEvents(const std::vector<PlanetResourcePickup>& pickups);

private:
    PlanetResourceCounts m_counts;
};
