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

}  // namespace

void paintMorviLayout(QPainter& painter, const MorviPainter& layout, QSizeF canvas,
                      std::optional<MorviSlabLook> every) {
    const std::optional<MorviFit> fit = layout.fit(canvas);
    if (!fit) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const MorviStroke& stroke : layout.strokes(*fit)) {
        drawStroke(painter, stroke);
    }
    for (const MorviSlab& slab : layout.slabs(*fit, every)) {
        drawSlab(painter, slab);
    }
    painter.restore();
}
