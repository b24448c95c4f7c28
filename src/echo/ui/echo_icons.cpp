/*
 * Builds icons as vector paths on a grid of roughly 24 by 24 units, with y growing downwards.
 * Lines are first turned into outlines with an area, so that shapes can be joined with united()
 * and holes cut with subtracted(), leaving one path to fill. No state is kept: a call composes its
 * path afresh from the shared glyph helpers and the few shapes defined first.
 */
#include "echo/ui/echo_icons.h"

#include <QTransform>

#include "base/glyph_paths.h"
#include "widgets/app_glyphs.h"

namespace {

// A star whose four points reach `radius` from the centre, its sides curving in towards the centre.
QPainterPath fourPointedStar(QPointF centre, double radius) {
    const QPointF top = centre + QPointF(0, -radius), right = centre + QPointF(radius, 0);
    const QPointF bottom = centre + QPointF(0, radius), left = centre + QPointF(-radius, 0);
    QPainterPath star;
    star.moveTo(top);
    // The centre is the control point, so a side bends towards it without touching it. With radius
    // 9, the middle of this side lies 2.25 right of and 2.25 above the centre, where a straight
    // side would pass at 4.5 and 4.5.
    star.quadTo(centre, right);
    star.quadTo(centre, bottom);
    star.quadTo(centre, left);
    star.quadTo(centre, top);
    star.closeSubpath();
    return star;
}

// A head and the rounded top of a body below it.
QPainterPath person(QPointF head, double headRadius, const QRectF& body) {
    // Square-cornered lower half that covers the round lower corners of the body, leaving a flat
    // base. A body from y 14 to 20 gets it from 17 down.
    const QPainterPath below = glyphBox(body.adjusted(0, body.height() / 2, 0, 0), 0);
    return glyphDisc(head, headRadius).united(glyphBox(body, body.height() / 2).united(below));
}

// An arrow from the middle of one corner to the opposite one, its head at `tip`.
QPainterPath diagonalArrow(QPointF tail, QPointF tip, QPointF headA, QPointF headB) {
    return glyphStrokedLine(tail, tip, 2.2).united(glyphStrokedPolyline({headA, tip, headB}, 2.2));
}

}  // namespace

namespace echo_icons {

QPainterPath search() {
    return app_glyphs::search(2.2);
}

QPainterPath sparkle() {
    return fourPointedStar(QPointF(10, 13), 9).united(fourPointedStar(QPointF(19, 5), 4));
}

QPainterPath groupAdd() {
    const QPainterPath front = person(QPointF(13.5, 8), 3.5, QRectF(8, 14, 11, 6));
    // The second person stands behind, to the right, with a gap around the first.
    const QPainterPath back = person(QPointF(19.5, 7.5), 2.8, QRectF(18, 13.5, 5, 6.5));
    // A stroke 2 wide reaches one unit beyond the front figure, which sets the width of the gap;
    // joining the figure itself also removes what it hides.
    const QPainterPath gap = glyphStroke(front, 2.0).united(front);
    const QPainterPath plus = glyphStrokedLine({5, 7}, {5, 13}).united(glyphStrokedLine({2, 10}, {8, 10}));
    // The gap is cut from the back figure alone, before the union; cutting it from the whole would
    // erase the front figure.
    return plus.united(front).united(back.subtracted(gap));
}

QPainterPath plus() {
    return app_glyphs::plus(7, 2.4);
}

QPainterPath warning() {
    const QPainterPath triangle = glyphPolygon({{12, 3.5}, {21, 19.5}, {3, 19.5}});
    // The stroke fattens the triangle by one unit all round. The bar and the dot are cut out after
    // that, so they stay open as holes.
    const QPainterPath glyph = triangle.united(glyphStroke(triangle, 2.0))
                                   .subtracted(glyphStrokedLine({12, 9}, {12, 13}, 2.2))
                                   .subtracted(glyphDisc({12, 16.5}, 1.2));
    return glyph;
}

QPainterPath target() {
    // Bare lines have no area until they are stroked below. They run from 1.5 to 6 and from 18 to
    // 22.5, crossing the ring, whose radius of 7.5 puts it at 4.5 and 19.5.
    QPainterPath hairs = glyphLine({12, 1.5}, {12, 6}).united(glyphLine({12, 18}, {12, 22.5}));
    hairs = hairs.united(glyphLine({1.5, 12}, {6, 12})).united(glyphLine({18, 12}, {22.5, 12}));
    return glyphRing({12, 12}, 7.5).united(glyphStroke(hairs, 2.0)).united(glyphDisc({12, 12}, 2.5));
}

QPainterPath arrowNorthEast() {
    return diagonalArrow({6, 18}, {18, 6}, {9, 6}, {18, 15});
}

QPainterPath arrowSouthWest() {
    return diagonalArrow({18, 6}, {6, 18}, {15, 18}, {6, 9});
}

QPainterPath refresh() {
    // The arc spans 280 degrees and leaves a gap of 80. Its start at 60 degrees, near (15.5, 5.9),
    // is where the arrow head sits.
    return glyphStroke(glyphArc({5, 5, 14, 14}, 60, 280), 2.2)
        .united(glyphStrokedPolyline({{14, 3}, {16, 6.5}, {12.2, 8}}, 2.2));
}

QPainterPath swap() {
    const QPainterPath upper =
        glyphStrokedLine({4, 8}, {19, 8}).united(glyphStrokedPolyline({{15, 4}, {19, 8}, {15, 12}}));
    const QPainterPath lower =
        glyphStrokedLine({20, 16}, {5, 16}).united(glyphStrokedPolyline({{9, 12}, {5, 16}, {9, 20}}));
    return upper.united(lower);
}

QPainterPath personRemove() {
    const QPainterPath figure = person(QPointF(10, 8), 3.8, QRectF(3.5, 14, 13, 6.5));
    return figure.united(glyphStrokedLine({17, 10}, {22.5, 10}, 2.2));
}

QPainterPath clock() {
    return glyphRing({12, 12}, 8.5, 2.2).united(glyphStrokedPolyline({{12, 7}, {12, 12}, {15.5, 14}}, 2.2));
}

QPainterPath lock() {
    QPainterPath shackle;
    shackle.moveTo(8, 11);
    shackle.lineTo(8, 8);
    // Starts at the left end (8, 8), and the negative sweep runs clockwise over the top to (16,
    // 8); a positive one would sag below.
    shackle.arcTo(QRectF(8, 4, 8, 8), 180, -180);
    shackle.lineTo(16, 11);
    // The body begins at y 10 and covers the shackle's ends at 11. The keyhole is cut last, or the
    // body would fill it.
    return glyphStroke(shackle, 2.2).united(glyphBox({5, 10, 14, 11}, 2.5)).subtracted(glyphDisc({12, 15.5}, 1.6));
}

QPainterPath construction() {
    QTransform tilt;
    // Turns the head about its own centre (15.5, 5.5). The call made last acts first on a point:
    // move to the origin, rotate, move back.
    tilt.translate(15.5, 5.5);
    tilt.rotate(36);
    tilt.translate(-15.5, -5.5);
    return glyphStrokedLine({6, 19}, {14, 8}, 2.6)
        .united(tilt.map(glyphBox({10, 3, 11, 5}, 1.5)))
        .united(glyphBox({13, 15, 8, 6}, 1.5));
}

}  // namespace echo_icons
