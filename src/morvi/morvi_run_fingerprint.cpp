/*
 * Answers what a run is called and whether its layers are complete from ordered sets of map
 * places. update() files each new or replaced layer in the sets; the queries take the lowest place
 * in a set and look its event up in the map they are given. That map must therefore be the one
 * last passed to update().
 */
#include "morvi/morvi_run_fingerprint.h"

#include <algorithm>

#include "morvi/morvi_fingerprint.h"

namespace {

bool isParallel(const MorviEvent& event) {
    return event.layer() == "Parallel";
}

}  // namespace

void MorviRunFingerprint::forget(std::size_t place, const MorviEvent& event) {
    if (isParallel(event)) {
        m_parallel.erase(place);
    }
    if (!event.branches().empty()) {
        m_withBranches.erase(place);
        if (isParallel(event)) {
            m_parallelWithBranches.erase(place);
        }
    }
}

void MorviRunFingerprint::update(const MorviEventMap& map, std::size_t place, const MorviEvent* previous) {
    // The old event's places go first: a layer that had branches and now has none would otherwise
    // stay in m_withBranches and could still be picked for the label.
    if (previous != nullptr) {
        forget(place, *previous);
    }
    const MorviEvent& event = map.at(place);
    if (isParallel(event)) {
        m_parallel.insert(place);
    }
    if (!event.branches().empty()) {
        m_withBranches.insert(place);
        if (isParallel(event)) {
            m_parallelWithBranches.insert(place);
        }
    }
    m_highestIdx = std::max(m_highestIdx.value_or(event.idx()), event.idx());
}

const MorviEvent* MorviRunFingerprint::parallelLayer(const MorviEventMap& map) const {
    return m_parallelWithBranches.empty() ? nullptr : &map.at(*m_parallelWithBranches.begin());
}

std::string MorviRunFingerprint::inferRunLabel(const MorviEventMap& map) const {
    if (map.empty()) {
        return "network";
    }
    if (!m_withBranches.empty()) {
        return morviBranchLabelOf(map.at(*m_withBranches.begin()));
    }
    if (!m_parallel.empty()) {
        return map.at(*m_parallel.begin()).layer();
    }
    if (const MorviEvent* second = map.find(1)) {
        return second->layer();
    }
    return map.at(0).layer();
}

bool MorviRunFingerprint::topologyComplete(const MorviEventMap& map, std::string_view runLabel) const {
    if (map.empty() || !m_highestIdx) {
        return false;
    }
    const std::int64_t highest = *m_highestIdx;
    // Indices 0 to highest need highest + 1 layers: with highest 4, a map of 4 still lacks one. A
    // negative highest skips this test, as its cast would be huge.
    if (highest >= 0 && map.size() <= static_cast<std::uint64_t>(highest)) {
        return false;
    }
    if (!m_parallel.empty() || highest >= 2) {
        return true;
    }
    const std::int64_t wanted = morviLabelLayerCount(runLabel);
    return wanted >= 0 && map.size() >= static_cast<std::uint64_t>(wanted);
}
