/*
 * Turns a layout and one moment of its run into plain drawing data: positions, colours, opacities
 * and labels. The fit comes first, because strokes and slabs map node positions through it, and
 * the caller passes it back in since the painter stores none. What changes with time is reduced to
 * a look, worked out from glow, playhead, last layer and live flag, so the box, colour and label
 * of a slab stay as they are while its look changes. A new painter is compared with the one before
 * it to decide whether to draw again.
 */
#include "morvi/morvi_painter.h"

#include <algorithm>
#include <utility>

#include "morvi/morvi_state.h"

namespace {

// The margin around the nodes, and the sizes of a layer slab, a branch slab and the branch row's lift, in layout
// units.
constexpr double kMargin = 160;
constexpr double kLayerWidth = 110;
constexpr double kLayerHeight = 32;
constexpr double kBranchWidth = 88;
constexpr double kBranchHeight = 28;
constexpr double kPaintedBranchLift = 52;
// The lower bound also replaces the negative scale that a canvas smaller than kMargin gives. A
// layout too large for this bound runs over the canvas edges.
constexpr double kMinScale = 0.35;
constexpr double kMaxScale = 2.5;

const char* const kMiddleDot = "\u00B7";

std::string joined(const std::vector<std::string>& pieces, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        text += (i == 0 ? "" : separator) + pieces[i];
    }
    return text;
}

// The role decides before the branches do, so an input or output layer shows its type even when it
// has branches. For a parallel layer with a MultiHeadAttention branch, a remote branch and the
// combine text "add", the label is "parallel · MHA + regional" with "add" on a second line.
std::string layerLabel(const MorviAnchor& node) {
    const MorviEvent& event = node.event();
    const std::string dot = std::string(" ") + kMiddleDot + " ";
    if (node.role() == "input" || node.role() == "output") {
        return std::string(node.role()) + dot + event.layer();
    }
    if (node.role() != "parallel") {
        return event.layer();
    }
    if (event.branches().empty()) {
        return "parallel" + dot + event.layer();
    }
    std::vector<std::string> names;
    for (const MorviBranch& branch : event.branches()) {
        names.push_back(morviBranchName(branch));
    }
    std::string label = "parallel" + dot + joined(names, " + ");
    if (!event.combine().empty()) {
        label += "\n" + event.combine();
    }
    return label;
}

// Needs a branch node, as branch() is dereferenced unchecked; slab() calls it for no other.
std::string branchLabel(const MorviAnchor& node) {
    if (node.branch()->remote()) {
        return "remote\n\u2192 z" + std::to_string(node.branch()->tz());
    }
    return node.displayType();
}

}  // namespace

// Leaves m_latest null, so look() takes the times from the layout's own events. A null pulse map
// counts as no glow.
MorviPainter::MorviPainter(std::shared_ptr<const MorviLayout> layout, std::int64_t playheadNs,
                           std::shared_ptr<const MorviPulseMap> pulseByIdx, std::int64_t lastIdx, std::int64_t runId,
                           bool followLive)
    : m_layout(std::move(layout)),
      m_playheadNs(playheadNs),
      m_pulseByIdx(std::move(pulseByIdx)),
      m_lastIdx(lastIdx),
      m_runId(runId),
      m_followLive(followLive) {}

MorviPainter::MorviPainter(std::shared_ptr<const MorviLayout> layout, const MorviState& state)
    : MorviPainter(std::move(layout), state.playheadNs(), state.pulseByIdx(), state.lastIdx(), state.runId(),
                   state.followLive()) {
    // Set in the body because a delegating constructor cannot initialise members as well.
    m_latest = state.latestByIdx();
}

std::optional<MorviFit> MorviPainter::fit(QSizeF canvas) const {
    const std::vector<MorviAnchor>& nodes = m_layout->anchors();
    if (nodes.empty()) {
        return std::nullopt;
    }
    double minX = nodes.front().x();
    double maxX = minX;
    double minY = nodes.front().y();
    double maxY = minY;
    for (const MorviAnchor& node : nodes) {
        minX = std::min(minX, node.x());
        maxX = std::max(maxX, node.x());
        minY = std::min(minY, node.y());
        maxY = std::max(maxY, node.y());
    }
    const double rangeX = maxX - minX;
    const double rangeY = maxY - minY;
    // The smaller ratio wins, so both directions fit. With a single node both ranges are 0, and a
    // canvas of 430 × 404 gives 270 / 270 and 244 / 244, a scale of 1. The slab size is added
    // because the ranges run between node centres.
    const double scale =
        std::clamp(std::min((canvas.width() - kMargin) / (rangeX + kLayerWidth + kMargin),
                            (canvas.height() - kMargin) / (rangeY + kLayerHeight + kPaintedBranchLift + kMargin)),
                   kMinScale, kMaxScale);
    // Puts the middle of the node range on the middle of the canvas; subtracting minX × scale and
    // minY × scale cancels where the layout starts.
    return MorviFit{scale, (canvas.width() - rangeX * scale) / 2 - minX * scale,
                    (canvas.height() - rangeY * scale) / 2 - minY * scale};
}

std::vector<MorviStroke> MorviPainter::strokes(const MorviFit& fit) const {
    std::vector<MorviStroke> strokes;
    const auto at = [&fit](const MorviAnchor& node) { return fit.point(node.x(), node.y()); };
    const auto arc = [&](const MorviAnchor& from, const MorviAnchor& to) {
        strokes.push_back({MorviStrokeKind::arc, at(from), at(to), kArcColour, 0.92, 3.0});
    };
    for (const MorviCell& cell : m_layout->cells()) {
        // Starts at 1 to join each layer to the one before it, so a cell with one layer gets no
        // line.
        for (std::size_t i = 1; i < cell.layers.size(); ++i) {
            const MorviAnchor* from = m_layout->layerNode(cell.layers[i - 1]);
            const MorviAnchor* to = m_layout->layerNode(cell.layers[i]);
            if (from != nullptr && to != nullptr) {
                strokes.push_back({MorviStrokeKind::line, at(*from), at(*to), kChainColour, 0.75, 2.5});
            }
        }
    }
    for (const MorviAnchor& node : m_layout->anchors()) {
        const MorviAnchor* layer = node.isBranch() ? m_layout->layerNode(node.parentIdx()) : nullptr;
        // Skips layer nodes, and also a branch whose parent has no node, together with its remote
        // arc.
        if (layer == nullptr) {
            continue;
        }
        strokes.push_back({MorviStrokeKind::line, at(*layer), at(node), kStemColour, 0.85, 2.0});
        const MorviBranch& branch = *node.branch();
        if (branch.remote()) {
            if (const MorviAnchor* target =
                    m_layout->anchorForLink(branch.tz(), branch.ty(), branch.tx(), branch.tl())) {
                arc(node, *target);
            }
        }
    }
    for (const MorviAnchor& node : m_layout->anchors()) {
        // A layer with branches draws no arcs for its own links; the arcs of its remote branches
        // were added in the loop above.
        if (node.isBranch() || !node.event().branches().empty()) {
            continue;
        }
        for (const MorviLinkCoord& link : node.event().links()) {
            if (const MorviAnchor* target = m_layout->anchorForLink(link)) {
                arc(node, *target);
            }
        }
    }
    return strokes;
}

std::vector<MorviSlab> MorviPainter::slabs(const MorviFit& fit, std::optional<MorviSlabLook> every) const {
    std::vector<MorviSlab> slabs;
    slabs.reserve(m_layout->anchors().size());
    // Two passes, so that layer slabs are painted over branch slabs while each kind keeps the
    // anchors' order.
    for (const bool branches : {true, false}) {
        for (const MorviAnchor& node : m_layout->anchors()) {
            if (node.isBranch() == branches) {
                slabs.push_back(slab(node, fit, every.value_or(look(node))));
            }
        }
    }
    return slabs;
}

std::vector<MorviSlab> MorviPainter::plainSlabs(const MorviFit& fit, MorviSlabLook every) const {
    std::vector<MorviSlab> slabs;
    slabs.reserve(m_layout->anchors().size());
    for (const bool branches : {true, false}) {
        for (const MorviAnchor& node : m_layout->anchors()) {
            if (node.isBranch() == branches) {
                slabs.push_back(plainSlab(node, fit, every));
            }
        }
    }
    return slabs;
}

// Prefers the state's event, since a held layout keeps the first times of its layers. The
// reference points into the map or the node, so it must not outlive them.
const MorviEvent& MorviPainter::timed(const MorviAnchor& node) const {
    const MorviEvent* latest = m_latest ? m_latest->find(node.idx()) : nullptr;
    return latest != nullptr ? *latest : node.event();
}

MorviSlabLook MorviPainter::look(const MorviAnchor& node) const {
    const double pulse = m_pulseByIdx ? m_pulseByIdx->at(node.idx()) : 0.0;
    // While live, the glow alone decides and the playhead is not consulted: a pulse of 0.05 leaves
    // the slab inactive.
    if (m_followLive) {
        return {pulse > 0.06, pulse};
    }
    const MorviEvent& event = timed(node);
    // Both ends of the firing count as inside. The last layer stays active wherever the playhead
    // is, and the glow is the stronger of the fading pulse and the event's own pulse at the
    // playhead.
    return {(m_playheadNs >= event.t0Ns() && m_playheadNs <= event.t1Ns()) || node.idx() == m_lastIdx || pulse > 0.15,
            std::max(pulse, eventPulseAt(m_playheadNs, event))};
}

QRectF MorviPainter::slabBox(const MorviAnchor& node, const MorviFit& fit) {
    const QPointF centre = fit.point(node.x(), node.y());
    const double width = (node.isBranch() ? kBranchWidth : kLayerWidth) * fit.scale;
    const double height = (node.isBranch() ? kBranchHeight : kLayerHeight) * fit.scale;
    return {centre.x() - width / 2, centre.y() - height / 2, width, height};
}

QRectF MorviPainter::slabsBox(const MorviFit& fit) const {
    // Starts as a null rectangle, which a union ignores, so the origin is not drawn into the box;
    // without nodes it stays null.
    QRectF box;
    for (const MorviAnchor& node : m_layout->anchors()) {
        box |= slabBox(node, fit);
    }
    return box;
}

MorviSlab MorviPainter::slab(const MorviAnchor& node, const MorviFit& fit) const {
    return slab(node, fit, look(node));
}

MorviSlab MorviPainter::slab(const MorviAnchor& node, const MorviFit& fit, MorviSlabLook look) const {
    MorviSlab slab = plainSlab(node, fit, look);
    const bool branch = node.isBranch();
    slab.label = branch ? branchLabel(node) : layerLabel(node);
    // The text follows the scale within narrower bounds than the box: at 2.5 a layer box is 275
    // wide but its text stops at 12 pixels.
    slab.fontPixels = (branch ? 9.0 : 10.0) * std::clamp(fit.scale, 0.45, 1.2);
    slab.bold = branch;
    return slab;
}

MorviSlab MorviPainter::plainSlab(const MorviAnchor& node, const MorviFit& fit, MorviSlabLook look) const {
    const bool branch = node.isBranch();
    MorviSlab slab;
    slab.idx = node.idx();
    slab.branch = branch;
    if (!branch) {
        slab.colour = morviLayerTypeColor(node.event().layer());
    } else {
        // A remote branch takes the Dense colour whatever its own type is.
        slab.colour = morviLayerTypeColor(node.branch()->remote() ? "Dense" : node.branch()->type());
    }
    slab.box = slabBox(node, fit);
    slab.radius = (branch ? 5.0 : 6.0) * std::clamp(fit.scale, 0.5, 1.5);
    setLook(slab, look);
    return slab;
}

void MorviPainter::setLook(MorviSlab& slab, MorviSlabLook look) {
    const bool active = look.active;
    slab.active = active;
    // The glow counts only for an active slab, raising the fill from 0.62 to 0.92 at full glow.
    slab.fillOpacity = active ? 0.62 + 0.3 * look.glow : 0.32;
    slab.outlineOpacity = active ? 1.0 : 0.45;
    slab.outlineWidth = active ? 2.0 : 1.0;
    slab.textOpacity = active ? 0.95 : 0.65;
}

bool MorviPainter::shouldRepaint(const MorviPainter& previous) const {
    // The glow maps are compared as pointers. The receiver makes a new map object whenever it
    // settles layer lines or fades the glow, so lines that bring only new times also cause a
    // repaint.
    if (m_playheadNs != previous.m_playheadNs || m_lastIdx != previous.m_lastIdx || m_runId != previous.m_runId ||
        m_followLive != previous.m_followLive || m_pulseByIdx != previous.m_pulseByIdx) {
        return true;
    }
    // The signatures are built only when the layout objects differ, which spares the string work
    // for a held layout.
    return m_layout != previous.m_layout && layoutSig() != previous.layoutSig();
}

// For example, layer 3 of type "Parallel" gives "3:Parallel" and its remote "Dense" branch gives
// "b3:DenseR".
std::string MorviPainter::layoutSig() const {
    std::vector<std::string> nodes;
    for (const MorviAnchor& node : m_layout->anchors()) {
        if (!node.isBranch()) {
            nodes.push_back(std::to_string(node.idx()) + ":" + node.event().layer());
        } else {
            // Appended piece by piece: GCC 12 warns falsely on a literal plus a temporary at -O3.
            std::string branch = "b";
            branch += std::to_string(node.parentIdx());
            branch += ':';
            branch += node.branch()->type();
            if (node.branch()->remote()) {
                branch += 'R';
            }
            nodes.push_back(std::move(branch));
        }
    }
    return joined(nodes, "|");
}

// Moves the middle sideways by 15% of the distance plus a fixed shift. From (0, 0) to (100, 0) the
// control point is (74, -33); the way back gives (74, -3), so two opposite arcs do not lie on each
// other.
QPointF MorviPainter::arcControl(QPointF from, QPointF to) {
    const QPointF middle = (from + to) / 2;
    const QPointF d = to - from;
    return middle + QPointF(d.y() * 0.15 + 24, -d.x() * 0.15 - 18);
}
