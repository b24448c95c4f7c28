/*
 * Builds icons as single paths: open lines go through glyphStroke() with a width, and united()
 * merges the parts so that overlaps count once.
 */
#include "morvi/ui/morvi_glyphs.h"

#include <QPolygonF>

#include "widgets/glyph_icon.h"

namespace morvi_glyphs {

namespace {

constexpr double kStroke = 2.0;

// addPolygon() does not close the path, so three points give two joined segments with open ends.
QPainterPath polyline(const QPolygonF& points) {
    QPainterPath path;
    path.addPolygon(points);
    return glyphStroke(path, kStroke);
}

}  // namespace

QPainterPath terminal() {
    QPainterPath frame;
    frame.addRoundedRect(QRectF(2.5, 4, 19, 16), 2, 2);
    return glyphStroke(frame, 1.8)
        .united(polyline({{6.5, 9}, {9.5, 12}, {6.5, 15}}))
        .united(glyphStroke(glyphLine({11.5, 15.5}, {17, 15.5}), kStroke));
}

QPainterPath plus() {
    // The upright bar crosses minus() at (12, 12), so both glyphs share the same level bar.
    return glyphStroke(glyphLine({12, 5}, {12, 19}), kStroke).united(minus());
}

QPainterPath minus() {
    return glyphStroke(glyphLine({5, 12}, {19, 12}), kStroke);
}

QPainterPath focus() {
    QPainterPath dot;
    dot.addEllipse(QPointF(12, 12), 3, 3);
    return dot.united(polyline({{4, 9}, {4, 4}, {9, 4}}))
        .united(polyline({{15, 4}, {20, 4}, {20, 9}}))
        .united(polyline({{20, 15}, {20, 20}, {15, 20}}))
        .united(polyline({{9, 20}, {4, 20}, {4, 15}}));
}

QPainterPath chevronDown() {
    return polyline({{6, 9}, {12, 15}, {18, 9}});
}

QPainterPath chevronUp() {
    return polyline({{6, 15}, {12, 9}, {18, 15}});
}

}  // namespace morvi_glyphs
