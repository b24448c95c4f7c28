/*
 * Draws the icons as filled outlines: lines are turned into shapes by glyphStroke and merged with
 * or cut out of the rest, so one ink fills the whole glyph.
 */
#include "chat/ui/retrieval_icons.h"

#include <QPolygonF>

#include "widgets/glyph_icon.h"

namespace retrieval_icons {

namespace {

// Y grows downwards, so a tip with the larger y points down: chevron(15, 9) runs from (6, 9) to
// (12, 15) and back up to (18, 9).
QPainterPath chevron(double tipY, double armY) {
    QPainterPath path;
    path.moveTo(6, armY);
    path.lineTo(12, tipY);
    path.lineTo(18, armY);
    return glyphStroke(path, 2.2);
}

}  // namespace

QPainterPath books() {
    QPainterPath path;
    path.addRoundedRect(3, 4, 4, 16, 1, 1);
    path.addRoundedRect(9, 6, 4, 14, 1, 1);
    QPainterPath leaning;
    // The first point is repeated at the end because a polygon added to a path is not closed by
    // itself.
    leaning.addPolygon(QPolygonF({{14.5, 6.5}, {18.3, 5.5}, {21.5, 19}, {17.7, 20}, {14.5, 6.5}}));
    path.addPath(leaning);
    return path.united(glyphStroke(glyphLine({2, 21}, {22, 21}), 1.6));
}

QPainterPath openInFull() {
    QPainterPath corners;
    corners.moveTo(14, 4);
    corners.lineTo(20, 4);
    corners.lineTo(20, 10);
    corners.moveTo(10, 20);
    corners.lineTo(4, 20);
    corners.lineTo(4, 14);
    return glyphStroke(corners, 2.0)
        .united(glyphStroke(glyphLine({19.5, 4.5}, {13.5, 10.5}), 2.0))
        .united(glyphStroke(glyphLine({4.5, 19.5}, {10.5, 13.5}), 2.0));
}

QPainterPath expandMore() {
    return chevron(15, 9);
}

QPainterPath expandLess() {
    return chevron(9, 15);
}

QPainterPath document() {
    QPainterPath page;
    page.addPolygon(QPolygonF({{6, 2}, {14, 2}, {20, 8}, {20, 22}, {6, 22}, {6, 2}}));
    page.closeSubpath();
    QPainterPath lines =
        glyphStroke(glyphLine({9, 13}, {17, 13}), 1.4).united(glyphStroke(glyphLine({9, 17}, {17, 17}), 1.4));
    // Subtracting leaves the two text lines as holes through which the background shows.
    return page.subtracted(lines);
}

}  // namespace retrieval_icons
