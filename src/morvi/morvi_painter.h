#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "morvi/morvi_layout.h"
#include "morvi/morvi_pulse_map.h"

class MorviState;

// How a layout fits a canvas: a node at (x, y) in layout units is drawn at (x × scale + offsetX, y × scale +
// offsetY) in canvas pixels.
struct MorviFit {
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;

    QPointF point(double x, double y) const { return {x * scale + offsetX, y * scale + offsetY}; }
};

enum class MorviStrokeKind {
    line,
    // A quadratic curve through MorviPainter::arcControl.
    arc,
};

// One line or arc of the canvas; widths in canvas pixels, colours ARGB with the opacity given apart.
struct MorviStroke {
    MorviStrokeKind kind = MorviStrokeKind::line;
    QPointF from;
    QPointF to;
    std::uint32_t colour = 0;
    double opacity = 1;
    double width = 1;
};

// How lit a slab is: active or not, and its glow (0..1).
struct MorviSlabLook {
    bool active = false;
    double glow = 0;

    bool operator==(const MorviSlabLook&) const = default;
};

// One node's rounded slab and its label.
struct MorviSlab {
    std::int64_t idx = 0;
    bool branch = false;
    bool active = false;
    QRectF box;
    double radius = 0;
    std::uint32_t colour = 0;
    double fillOpacity = 0;
    double outlineOpacity = 0;
    double outlineWidth = 0;
    // UTF-8; a line feed breaks the line.
    std::string label;
    double fontPixels = 0;
    // Semi-bold (branch nodes) or regular.
    bool bold = false;
    double textOpacity = 0;
};

// What the HUD canvas draws of a layout and when it must draw again, without a paint device: the fit, the strokes
// in drawing order (cell chains, branch stems with their remote arcs, link arcs), then the slabs (branch nodes
// first, then layer nodes). Immutable; the panel makes one per state.
class MorviPainter {
public:
    static constexpr std::uint32_t kChainColour = 0xFFA855F7;
    static constexpr std::uint32_t kStemColour = 0xFF22D3EE;
    static constexpr std::uint32_t kArcColour = 0xFFF0B84D;
    static constexpr std::uint32_t kOutlineColour = 0xFF6EB5FF;

    // `layout` is never null.
    MorviPainter(std::shared_ptr<const MorviLayout> layout, std::int64_t playheadNs,
                 std::shared_ptr<const MorviPulseMap> pulseByIdx, std::int64_t lastIdx, std::int64_t runId,
                 bool followLive);
    // The painter of a layout at a state's playhead, glow, last layer, run and live flag. The layers' times come
    // from the state's map (the layout may hold older events of the same layers).
    MorviPainter(std::shared_ptr<const MorviLayout> layout, const MorviState& state);

    const MorviLayout& layout() const { return *m_layout; }
    const std::shared_ptr<const MorviLayout>& sharedLayout() const { return m_layout; }

    // The fit into a canvas of that size; none without nodes.
    std::optional<MorviFit> fit(QSizeF canvas) const;
    std::vector<MorviStroke> strokes(const MorviFit& fit) const;
    // The slabs in drawing order, each in its own look, or all in `every`.
    std::vector<MorviSlab> slabs(const MorviFit& fit, std::optional<MorviSlabLook> every = std::nullopt) const;
    // The slabs in drawing order, all in that look, without their labels: the plain boxes a frame shows until its
    // pictures are drawn.
    std::vector<MorviSlab> plainSlabs(const MorviFit& fit, MorviSlabLook every) const;
    MorviSlab slab(const MorviAnchor& node, const MorviFit& fit) const;
    MorviSlab slab(const MorviAnchor& node, const MorviFit& fit, MorviSlabLook look) const;
    // Gives the slab the fill, outline and text of that look; the rest of a slab is the same in every look.
    static void setLook(MorviSlab& slab, MorviSlabLook look);
    // The node's look at this painter's glow, playhead, last layer and live flag.
    MorviSlabLook look(const MorviAnchor& node) const;
    // The node's slab box (without its outline).
    static QRectF slabBox(const MorviAnchor& node, const MorviFit& fit);
    // The box of every slab of the layout at that fit.
    QRectF slabsBox(const MorviFit& fit) const;

    // Whether this painter must repaint over `previous`: another playhead, last layer, run, live flag or glow map
    // object, or a layout of another shape (layoutSig).
    bool shouldRepaint(const MorviPainter& previous) const;
    // Every node in anchors order joined by "|": "<idx>:<layer>" for a layer node, "b<parent>:<type>" (+ "R" when
    // remote) for a branch node. Positions are not part of it.
    std::string layoutSig() const;

    // The control point of the arc from `from` to `to`.
    static QPointF arcControl(QPointF from, QPointF to);

private:
    MorviSlab plainSlab(const MorviAnchor& node, const MorviFit& fit, MorviSlabLook look) const;
    // The event whose times light a node.
    const MorviEvent& timed(const MorviAnchor& node) const;

    std::shared_ptr<const MorviLayout> m_layout;
    // The run's latest events, or null: the layout's own.
    std::shared_ptr<const MorviEventMap> m_latest;
    std::int64_t m_playheadNs;
    std::shared_ptr<const MorviPulseMap> m_pulseByIdx;
    std::int64_t m_lastIdx;
    std::int64_t m_runId;
    bool m_followLive;
};
