#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "morvi/morvi_event_map.h"

// The run fingerprint (see morvi_fingerprint.h) kept up to date as layers arrive, so a line costs O(log n)
// instead of a pass over the run: the places of the Parallel layers, of the layers with branches and of the
// Parallel layers with branches, and the highest layer index. One instance follows one run's maps.
class MorviRunFingerprint {
public:
    // `map` now holds `event` at `place`; `previous` is the event it replaced there, or nullptr for a new layer.
    void update(const MorviEventMap& map, std::size_t place, const MorviEvent* previous);

    // The first Parallel layer with branches of the map given to the last update, or nullptr.
    const MorviEvent* parallelLayer(const MorviEventMap& map) const;
    // The answers of the pure functions for the map given to the last update.
    std::string inferRunLabel(const MorviEventMap& map) const;
    bool topologyComplete(const MorviEventMap& map, std::string_view runLabel) const;

private:
    void forget(std::size_t place, const MorviEvent& event);

    std::set<std::size_t> m_parallel;
    std::set<std::size_t> m_withBranches;
    std::set<std::size_t> m_parallelWithBranches;
    std::optional<std::int64_t> m_highestIdx;
};
