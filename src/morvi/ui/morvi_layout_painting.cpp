/*
 * Draws strokes and slabs with a QPainter, strokes first so that slabs cover them.
 * paintMorviLayout() takes the items straight from a layout and draws them all, while
 * paintMorviItems() takes ready lists and skips the items whose reach does not meet the area asked
 * for. The reach functions give such rectangles for one item. paintMorviBoxes() is a plainer pass
 * over chosen slabs, with fills alone. The three painting functions leave the painter's state as
 * they found it.
 */
#include "morvi/ui/morvi_layout_painting.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>

#include "morvi/morvi_painter.h"

namespace {

constexpr double kLineHeight = 1.1;
constexpr double kTextInset = 6;

// The opacity replaces the alpha held in the colour: 0x80FF0000 with opacity 1 comes out as solid
// red.
QColor colourAt(std::uint32_t argb, double opacity) {
    QColor colour = QColor::fromRgba(argb);
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

void drawStroke(QPainter& painter, const MorviStroke& stroke) {
    QPen pen(colourAt(stroke.colour, stroke.opacity), stroke.width);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (stroke.kind == MorviStrokeKind::line) {
        painter.drawLine(stroke.from, stroke.to);
        return;
    }
    QPainterPath arc(stroke.from);
    arc.quadTo(MorviPainter::arcControl(stroke.from, stroke.to), stroke.to);
    painter.drawPath(arc);
}

// The label wrapped to the box's width less the inset, lines 1.1 font heights apart, the block centred on the box.
void drawLabel(QPainter& painter, const MorviSlab& slab) {
    QFont font = painter.font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(slab.fontPixels))));
    font.setWeight(slab.bold ? QFont::DemiBold : QFont::Normal);
    const QString text = QString::fromStdString(slab.label);
    const double width = std::max(1.0, slab.box.width() - kTextInset);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    // QTextLayout does not break lines at a newline character, so each is turned into a line
    // separator.
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    layout.setTextOption(option);
    const double lineStep = QFontMetricsF(font).height() * kLineHeight;
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += lineStep;
    }
    layout.endLayout();
    // Here y is the height of the block, the line count times the step: three lines at a font
    // height of 20 step by 22 and make 66, so the text starts 33 above the box's centre.
    const QPointF origin(slab.box.center().x() - width / 2, slab.box.center().y() - y / 2);
    painter.setPen(colourAt(0xFFFFFFFF, slab.textOpacity));
    layout.draw(&painter, origin);
}

void drawSlab(QPainter& painter, const MorviSlab& slab) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourAt(slab.colour, slab.fillOpacity));
    painter.drawRoundedRect(slab.box, slab.radius, slab.radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colourAt(MorviPainter::kOutlineColour, slab.outlineOpacity), slab.outlineWidth));
    painter.drawRoundedRect(slab.box, slab.radius, slab.radius);
    drawLabel(painter, slab);
}

// Leaves a save() open, so the caller must end with restore().
void beginItems(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

}  // namespace

QRectF morviStrokeReach(const MorviStroke& stroke) {
    QRectF hull = QRectF(stroke.from, stroke.to).normalized();
    if (stroke.kind == MorviStrokeKind::arc) {
        // A quadratic curve stays within the triangle of its ends and its control point.
        const QPointF control = MorviPainter::arcControl(stroke.from, stroke.to);
        hull |= QRectF(control, control);
    }
    const double half = stroke.width / 2 + 1;
    return hull.adjusted(-half, -half, half, half);
}

QRectF morviSlabReach(const MorviSlab& slab) {
    // The label is wrapped to the box's width and centred on it, so it reaches past the box only up and down, by as
    // many lines as it has beyond the box's height; this leaves room for a dozen and more.
    const double across = slab.outlineWidth + slab.fontPixels;
    // Box height 20, font 12 and outline 1 give 1 + max(40, 96) = 97 above and below, and 13 to
    // each side.
    const double upDown = slab.outlineWidth + std::max(2 * slab.box.height(), 8 * slab.fontPixels);
    return slab.box.adjusted(-across, -upDown, across, upDown);
}

// Each reach list runs parallel to its items, so it must be at least as long. Items that meet the
// area are drawn whole; no clip is set here.
void paintMorviItems(QPainter& painter, const std::vector<MorviStroke>& strokes, const std::vector<QRectF>& strokeReach,
                     const std::vector<MorviSlab>& slabs, const std::vector<QRectF>& slabReach, const QRectF& area) {
    beginItems(painter);
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        if (strokeReach[i].intersects(area)) {
            drawStroke(painter, strokes[i]);
        }
    }
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        if (slabReach[i].intersects(area)) {
            drawSlab(painter, slabs[i]);
        }
    }
    painter.restore();
}

void paintMorviLayout(QPainter& painter, const MorviPainter& layout, QSizeF canvas,
                      std::optional<MorviSlabLook> every) {
    const std::optional<MorviFit> fit = layout.fit(canvas);
    if (!fit) {
        return;
    }
    beginItems(painter);
    for (const MorviStroke& stroke : layout.strokes(*fit)) {
        drawStroke(painter, stroke);
    }
    for (const MorviSlab& slab : layout.slabs(*fit, every)) {
        drawSlab(painter, slab);
    }
    painter.restore();
}

// The indices are not checked, so they must be places in `slabs`. Corners are square, and the area
// narrows any clip already set.
void paintMorviBoxes(QPainter& painter, const std::vector<MorviSlab>& slabs, const std::vector<std::uint32_t>& chosen,
                     const QRectF& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(area, Qt::IntersectClip);
    for (const std::uint32_t i : chosen) {
        const MorviSlab& slab = slabs[i];
        painter.fillRect(slab.box, colourAt(slab.colour, slab.fillOpacity));
    }
    painter.restore();
}
