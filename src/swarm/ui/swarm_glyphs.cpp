/*
 * Builds each icon as one closed area that a caller can simply fill. Lines are first turned into
 * areas by glyphStroke, which is what lets the shapes here be united or cut out of one another.
 */
#include "swarm/ui/swarm_glyphs.h"

#include <QPolygonF>

#include "widgets/glyph_icon.h"

namespace swarm_glyphs {

namespace {

QPainterPath roundedBox(const QRectF& box, double radius) {
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

QPainterPath polyline(const QPolygonF& points, double width) {
    QPainterPath path;
    path.addPolygon(points);
    return glyphStroke(path, width);
}

}  // namespace

QPainterPath ballotBox() {
    QPainterPath card = roundedBox({7, 2.5, 10, 11}, 1.2);
    card = card.subtracted(polyline({{9.5, 8}, {11.3, 10}, {14.5, 5.5}}, 1.6));
    // The card spans y 2.5 to 13.5 and the box starts at y 12. Cutting the band from 12 to 14.5
    // out of both ends the card at the slot's upper edge, so it seems to drop into the box.
    const QPainterPath box = roundedBox({3, 12, 18, 9.5}, 1.5).subtracted(roundedBox({6, 12, 12, 2.5}, 0.5));
    return box.united(card.subtracted(roundedBox({5, 12, 14, 2.5}, 0.5)));
}

QPainterPath plus() {
    return glyphStroke(glyphLine({12, 5}, {12, 19}), 2.2).united(glyphStroke(glyphLine({5, 12}, {19, 12}), 2.2));
}

QPainterPath chevronDown() {
    return polyline({{6, 9}, {12, 15}, {18, 9}}, 2.2);
}

QPainterPath chevronUp() {
    return polyline({{6, 15}, {12, 9}, {18, 15}}, 2.2);
}

QPainterPath history() {
    QPainterPath arc;
    const QRectF face(4, 4, 16, 16);
    arc.arcMoveTo(face, 160);
    // Qt counts angles counter-clockwise, so -300 sweeps clockwise from 160° to -140°, which is
    // 220°. The 60° left open lie on the left side of the face.
    arc.arcTo(face, 160, -300);
    return glyphStroke(arc, 1.9)
        .united(polyline(QPolygonF({{2, 9.5}, {4.5, 13}, {7.8, 10.2}}), 1.9))
        .united(polyline(QPolygonF({{12, 7.5}, {12, 12}, {15, 14}}), 1.9));
}

}  // namespace swarm_glyphs
