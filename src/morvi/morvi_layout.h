#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morvi/morvi_event_map.h"
#include "morvi/morvi_models.h"

// One node of the layout: a layer, or one branch of a layer (placed above it).
class MorviAnchor {
public:
    MorviAnchor(std::int64_t idx, double x, double y, MorviEvent event, const MorviBranch* branch,
                std::int64_t parentIdx, std::string_view role)
        : m_idx(idx),
          m_x(x),
          m_y(y),
          m_event(std::move(event)),
          m_branch(branch),
          m_parentIdx(parentIdx),
          m_role(role) {}

    std::int64_t idx() const { return m_idx; }
    // Layout units; y grows downwards.
    double x() const { return m_x; }
    double y() const { return m_y; }
    const MorviEvent& event() const { return m_event; }
    // nullptr for a layer node; else the branch, owned by event().
    const MorviBranch* branch() const { return m_branch; }
    // -1 for a layer node; the layer's index for a branch node.
    std::int64_t parentIdx() const { return m_parentIdx; }
    // "input", "hidden", "output" or "parallel" for a layer node; empty for a branch node.
    std::string_view role() const { return m_role; }
    bool isBranch() const { return m_branch != nullptr; }

    // The branch's short type name for a branch node; the event's layer type for a layer node.
    std::string displayType() const;

private:
    std::int64_t m_idx;
    double m_x;
    double m_y;
    MorviEvent m_event;
    const MorviBranch* m_branch;
    std::int64_t m_parentIdx;
    std::string_view m_role;
};

// One occupied grid cell and its layers, sorted by position within the cell.
struct MorviCell {
    std::int64_t z = 0;
    std::int64_t y = 0;
    std::int64_t x = 0;
    std::vector<std::int64_t> layers;

    // "z:y:x" in decimal, as "0:1:2".
    std::string key() const;
};

// The layers of a run placed on a plane for the 2D HUD, in abstract units (the painter scales and centres).
class MorviLayout {
public:
    // The layout of a run's map, or nullopt for an empty map.
    static std::optional<MorviLayout> build(const MorviEventMap& latestByIdx);
    // Whether a layout places and draws a layer alike with either event of it: the same type, cell, position,
    // links, branches and combine (times, sequence numbers and shapes may differ).
    static bool drawsAlike(const MorviEvent& a, const MorviEvent& b);

    // Every node in build order: each layer node followed directly by its branch nodes.
    const std::vector<MorviAnchor>& anchors() const { return m_anchors; }
    // The layer node of a layer index, or nullptr.
    const MorviAnchor* layerNode(std::int64_t idx) const;
    // The occupied cells in first-appearance order.
    const std::vector<MorviCell>& cells() const { return m_cells; }

    // The first layer node at the cell and position, or nullptr.
    const MorviAnchor* anchorForLink(const MorviLinkCoord& coord) const;
    const MorviAnchor* anchorForLink(std::int64_t z, std::int64_t y, std::int64_t x, std::int64_t l) const;

private:
    struct Coord {
        std::int64_t z, y, x, l;
        auto operator<=>(const Coord&) const = default;
    };

    MorviLayout() = default;

    std::vector<MorviAnchor> m_anchors;
    // The layer nodes' places in m_anchors, sorted by layer index, and by cell and position (then build order).
    std::vector<std::pair<std::int64_t, std::size_t>> m_byIdx;
    std::vector<MorviCell> m_cells;
    std::vector<std::pair<Coord, std::size_t>> m_byCoord;
};

// The brightness of a layer at a playhead: 0.08 outside its t0..t1, else from 0.35 at t0 up to 1.0 at t1.
double eventPulseAt(std::int64_t playheadNs, const MorviEvent& event);
