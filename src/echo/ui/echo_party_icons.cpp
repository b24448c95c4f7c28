/*
 * Builds each glyph as a vector path on a 24-unit grid and wraps it in an icon engine that paints
 * it at whatever size is asked for. The engine only fills, so lines become outlines through
 * partyStroke, and the shapes are joined or cut with path operations before partyIcon hands the
 * result to the engine. Icon mode and state are ignored: a disabled or selected icon is painted
 * like a normal one.
 */
#include "echo/ui/echo_party_icons.h"

#include <algorithm>
#include <utility>

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace {

// Glyphs are designed on a 24 × 24 grid.
constexpr double kPartyGlyphGrid = 24.0;

// Paints one filled path in its colour, scaled into the requested rectangle.
class PartyGlyphEngine final : public QIconEngine {
public:
    PartyGlyphEngine(QPainterPath glyph, QColor colour) : m_glyph(std::move(glyph)), m_colour(colour) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The glyph keeps its square shape and is centred in the rectangle: 30 × 20 gives a side
        // of 20, an offset of 5 on the left and right, and a scale of 20/24.
        const double side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->scale(side / kPartyGlyphGrid, side / kPartyGlyphGrid);
        painter->fillPath(m_glyph, m_colour);
        painter->restore();
    }

    // The default pixmap starts uninitialised; the glyph needs a transparent one.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        // The painter has to let go of the image before the image is moved into the pixmap.
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    // QIcon asks for a copy when it detaches from a shared icon; the caller owns the new engine.
    QIconEngine* clone() const override { return new PartyGlyphEngine(m_glyph, m_colour); }

private:
    QPainterPath m_glyph;
    QColor m_colour;
};

// The width is in grid units, and the round caps lengthen each end by half of it: a line from 9 to
// 13 at width 2.2 covers 7.9 to 14.1.
QPainterPath partyStroke(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath partyLine(QPointF from, QPointF to) {
    QPainterPath line;
    line.moveTo(from);
    line.lineTo(to);
    return line;
}

QPainterPath partyRing(double radius) {
    QPainterPath ring;
    ring.addEllipse(QPointF(12, 12), radius, radius);
    return ring;
}

QIcon partyIcon(const QPainterPath& glyph, const QColor& colour) {
    // The QIcon takes ownership of the engine. Simplifying merges overlapping parts first, since
    // the path's default odd-even fill would leave holes where they overlap.
    return QIcon(new PartyGlyphEngine(glyph.simplified(), colour));
}

// An arrow from the middle of one corner to the opposite one, its head at `tip`.
QPainterPath diagonalArrow(QPointF tail, QPointF tip, QPointF headA, QPointF headB) {
    QPainterPath arrow = partyLine(tail, tip);
    QPainterPath head;
    head.moveTo(headA);
    head.lineTo(tip);
    head.lineTo(headB);
    return partyStroke(arrow, 2.2).united(partyStroke(head, 2.2));
}

}  // namespace

namespace echo_party_icons {

QIcon plus(const QColor& colour) {
    const QPainterPath cross = partyLine({12, 5}, {12, 19}).united(partyLine({5, 12}, {19, 12}));
    return partyIcon(partyStroke(cross, 2.4), colour);
}

QIcon warning(const QColor& colour) {
    QPainterPath triangle;
    triangle.moveTo(12, 3.5);
    triangle.lineTo(21, 19.5);
    triangle.lineTo(3, 19.5);
    triangle.closeSubpath();
    QPainterPath dot;
    dot.addEllipse(QPointF(12, 16.5), 1.2, 1.2);
    // Joining the triangle with its own outline rounds the corners and grows it by 1 unit. The
    // mark is cut out afterwards, so the background shows through it; the bar ends at 14.1 and the
    // dot starts at 15.3, which keeps them apart.
    const QPainterPath glyph = triangle.united(partyStroke(triangle, 2.0))
                                   .subtracted(partyStroke(partyLine({12, 9}, {12, 13}), 2.2))
                                   .subtracted(dot);
    return partyIcon(glyph, colour);
}

QIcon target(const QColor& colour) {
    // Each hair runs from 10.5 to 6 units from the centre, so it crosses the ring, which covers
    // 6.5 to 8.5, and stops short of the dot of radius 2.5.
    QPainterPath hairs = partyLine({12, 1.5}, {12, 6}).united(partyLine({12, 18}, {12, 22.5}));
    hairs = hairs.united(partyLine({1.5, 12}, {6, 12})).united(partyLine({18, 12}, {22.5, 12}));
    QPainterPath centre;
    centre.addEllipse(QPointF(12, 12), 2.5, 2.5);
    return partyIcon(partyStroke(partyRing(7.5), 2.0).united(partyStroke(hairs, 2.0)).united(centre), colour);
}

QIcon arrowNorthEast(const QColor& colour) {
    // The y axis points down, so (18, 6) is the upper right. The other arrow uses these points
    // mirrored through the centre (12, 12), for example (9, 6) becomes (15, 18); change both
    // together.
    return partyIcon(diagonalArrow({6, 18}, {18, 6}, {9, 6}, {18, 15}), colour);
}

QIcon arrowSouthWest(const QColor& colour) {
    return partyIcon(diagonalArrow({18, 6}, {6, 18}, {15, 18}, {6, 9}), colour);
}

}  // namespace echo_party_icons
