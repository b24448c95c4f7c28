/*
 * Places the layers of a run on a plane: layers that share z, y and x form one cell and are
 * stacked in it by l, and each branch of a layer gets a node of its own beside the others. build()
 * does all the placing and ends by sorting two index tables, which layerNode() and anchorForLink()
 * then search by halving. eventPulseAt() stands apart and turns a playhead time into a brightness.
 */
#include "morvi/morvi_layout.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

namespace {

// One step in x, in z or in a cell's stack spans kCellStep; the z step is then projected by the
// two depth factors.
constexpr double kCellStep = 72.0;
constexpr double kRowShift = 24.0;
constexpr double kDepthRight = 0.35;
constexpr double kDepthUp = 0.22;
constexpr double kBranchStep = 96.0;
constexpr double kBranchLift = 52.0;

struct CellKey {
    std::int64_t z, y, x;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    // The parts are mixed in one after another, so their order counts and swapped coordinates do
    // not hash alike by design.
    std::size_t operator()(const CellKey& key) const {
        std::size_t seed = std::hash<std::int64_t>()(key.z);
        for (const std::int64_t part : {key.y, key.x}) {
            seed ^= std::hash<std::int64_t>()(part) + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2);
        }
        return seed;
    }
};

// The container types come first, whatever their place. Place 0 is tested before the last place,
// so a lone layer is "input"; three layers give input, hidden, output.
std::string_view roleOf(const MorviEvent& event, std::size_t place, std::size_t count) {
    if (event.layer() == "Parallel" || event.layer() == "Sequential") {
        return "parallel";
    }
    if (place == 0) {
        return "input";
    }
    return place + 1 == count ? "output" : "hidden";
}

}  // namespace

std::string MorviAnchor::displayType() const {
    return m_branch != nullptr ? morviShortTypeName(m_branch->type()) : m_event.layer();
}

std::string MorviCell::key() const {
    return std::to_string(z) + ":" + std::to_string(y) + ":" + std::to_string(x);
}

// Events that differ only in fields not compared here, such as t0Ns() and t1Ns(), count as alike.
// A field that starts to affect the drawing must be added to the comparison.
bool MorviLayout::drawsAlike(const MorviEvent& a, const MorviEvent& b) {
    return a.sameAs(b) || (a.idx() == b.idx() && a.z() == b.z() && a.y() == b.y() && a.x() == b.x() && a.l() == b.l() &&
                           a.layer() == b.layer() && a.combine() == b.combine() && a.links() == b.links() &&
                           a.branches() == b.branches());
}

// An empty map gives no layout, which also keeps the means below from dividing by zero. The steps
// are the means, the cells, the order within each cell, then the nodes in map order.
std::optional<MorviLayout> MorviLayout::build(const MorviEventMap& latestByIdx) {
    if (latestByIdx.empty()) {
        return std::nullopt;
    }
    // Sums in double: int64 sums of coordinates overflow.
    double sumZ = 0;
    double sumY = 0;
    double sumX = 0;
    for (const MorviEvent& event : latestByIdx) {
        sumZ += static_cast<double>(event.z());
        sumY += static_cast<double>(event.y());
        sumX += static_cast<double>(event.x());
    }
    const auto count = static_cast<double>(latestByIdx.size());
    const double meanZ = sumZ / count;
    const double meanY = sumY / count;
    const double meanX = sumX / count;

    MorviLayout layout;
    std::unordered_map<CellKey, std::size_t, CellKeyHash> cellOf;
    cellOf.reserve(latestByIdx.size());
    // Each layer's cell and position there, with its place in the map.
    struct Member {
        std::size_t cell;
        std::int64_t l;
        std::size_t place;
        std::int64_t idx;
    };
    std::vector<Member> members;
    members.reserve(latestByIdx.size());
    for (const MorviEvent& event : latestByIdx) {
        const CellKey key{event.z(), event.y(), event.x()};
        // The index offered is the one the next cell would get, so it is right only because a new
        // cell is appended at once. Cells thus stand in order of first appearance.
        const auto [it, added] = cellOf.try_emplace(key, layout.m_cells.size());
        if (added) {
            layout.m_cells.push_back(MorviCell{key.z, key.y, key.x, {}});
        }
        members.push_back(Member{it->second, event.l(), members.size(), event.idx()});
    }
    // Layers of one cell with the same position keep their map order.
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return a.cell != b.cell ? a.cell < b.cell : a.l < b.l; });
    // The sort took members out of map order, so these two tables lead from a layer's place in the
    // map back to its cell and its position there.
    std::vector<std::size_t> cellOfPlace(latestByIdx.size());
    std::vector<std::size_t> placeInCell(latestByIdx.size());
    for (auto first = members.begin(); first != members.end();) {
        // Sorting by cell first made each cell's members one unbroken run, which ends at the first
        // member of another cell.
        const auto last = std::find_if(first, members.end(), [&](const Member& m) { return m.cell != first->cell; });
        std::vector<std::int64_t>& layers = layout.m_cells[first->cell].layers;
        layers.reserve(static_cast<std::size_t>(last - first));
        for (; first != last; ++first) {
            cellOfPlace[first->place] = first->cell;
            placeInCell[first->place] = layers.size();
            layers.push_back(first->idx);
        }
    }

    // The room reserved counts layers only, so branch nodes can make m_anchors reallocate. The
    // tables therefore hold indexes, not pointers.
    layout.m_anchors.reserve(latestByIdx.size());
    layout.m_byIdx.reserve(latestByIdx.size());
    layout.m_byCoord.reserve(latestByIdx.size());
    std::size_t place = 0;
    for (const MorviEvent& event : latestByIdx) {
        const MorviCell& cell = layout.m_cells[cellOfPlace[place]];
        // The step to the next place happens here, after the cell was looked up with the old one;
        // it must run once per event to stay in line with the map.
        const std::size_t p = placeInCell[place++];
        const auto n = static_cast<double>(cell.layers.size());
        const double depth = (static_cast<double>(event.z()) - meanZ) * kCellStep;
        // Taking off the means centres the drawing on 0: x values 0, 1 and 2 with equal y and z
        // land at -72, 0 and 72. A layer one z step above the mean moves 25.2 to the right and its
        // y drops by 15.84.
        const double x = (static_cast<double>(event.x()) - meanX) * kCellStep +
                         (static_cast<double>(event.y()) - meanY) * kRowShift + depth * kDepthRight;
        // The stack is centred as well: three layers in a cell get -72, 0 and 72 before the depth
        // shift, and a single one gets 0.
        const double y = static_cast<double>(p) * kCellStep - (n - 1) * 0.5 * kCellStep - depth * kDepthUp;

        // Both entries take the size of m_anchors before the layer's node is added, which is that
        // node's index. Branch nodes get no entry, so lookups find layer nodes only.
        layout.m_byIdx.emplace_back(event.idx(), layout.m_anchors.size());
        layout.m_byCoord.emplace_back(Coord{event.z(), event.y(), event.x(), event.l()}, layout.m_anchors.size());
        layout.m_anchors.emplace_back(event.idx(), x, y, event, nullptr, -1, roleOf(event, p, cell.layers.size()));

        const auto k = static_cast<double>(event.branches().size());
        for (std::size_t j = 0; j < event.branches().size(); ++j) {
            // Branches spread evenly about their layer's x: two stand at -48 and 48, three at -96,
            // 0 and 96.
            const double branchX = x + (static_cast<double>(j) - (k - 1) * 0.5) * kBranchStep;
            // The branch address, null for a layer's own node, is what displayType() tells the two
            // kinds apart by.
            layout.m_anchors.emplace_back(event.idx(), branchX, y - kBranchLift, event, &event.branches()[j],
                                          event.idx(), std::string_view());
        }
    }
    // By key, then build order: a cell and position given twice finds its first node.
    std::sort(layout.m_byIdx.begin(), layout.m_byIdx.end());
    std::sort(layout.m_byCoord.begin(), layout.m_byCoord.end());
    return layout;
}

// Null when no layer has this idx. The pointer leads into m_anchors, so it must not outlive the
// layout.
const MorviAnchor* MorviLayout::layerNode(std::int64_t idx) const {
    const auto it = std::lower_bound(m_byIdx.begin(), m_byIdx.end(), idx,
                                     [](const auto& entry, std::int64_t key) { return entry.first < key; });
    return it == m_byIdx.end() || it->first != idx ? nullptr : &m_anchors[it->second];
}

const MorviAnchor* MorviLayout::anchorForLink(const MorviLinkCoord& coord) const {
    return anchorForLink(coord.z(), coord.y(), coord.x(), coord.l());
}

const MorviAnchor* MorviLayout::anchorForLink(std::int64_t z, std::int64_t y, std::int64_t x, std::int64_t l) const {
    const Coord coord{z, y, x, l};
    const auto it = std::lower_bound(m_byCoord.begin(), m_byCoord.end(), coord,
                                     [](const auto& entry, const Coord& key) { return entry.first < key; });
    return it == m_byCoord.end() || it->first != coord ? nullptr : &m_anchors[it->second];
}

// Outside the event's time the level is a faint 0.08; within it, both ends included, it climbs
// from 0.35 to 1. From 1000 to 3000, a playhead at 2000 gives 0.675. An event whose end precedes
// its start stays at 0.08.
double eventPulseAt(std::int64_t playheadNs, const MorviEvent& event) {
    if (playheadNs < event.t0Ns() || playheadNs > event.t1Ns()) {
        return 0.08;
    }
    // Differences in long double: int64 differences overflow.
    const long double since = static_cast<long double>(playheadNs) - static_cast<long double>(event.t0Ns());
    // The lower bound of 1 keeps an event of zero length from dividing by zero; at its one instant
    // it gives 0.35.
    const long double span =
        std::max<long double>(static_cast<long double>(event.t1Ns()) - static_cast<long double>(event.t0Ns()), 1);
    const double f = std::clamp(static_cast<double>(since / span), 0.0, 1.0);
    return 0.35 + 0.65 * f;
}
