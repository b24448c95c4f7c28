#include "echo/ui/echo_icons.h"

#include <QPainterPath>
#include <QTransform>

#include "widgets/glyph_icon.h"

namespace {

// A star whose four points reach `radius` from the centre, its sides curving in towards the centre.
QPainterPath fourPointedStar(QPointF centre, double radius) {
    const QPointF top = centre + QPointF(0, -radius), right = centre + QPointF(radius, 0);
    const QPointF bottom = centre + QPointF(0, radius), left = centre + QPointF(-radius, 0);
    QPainterPath star;
    star.moveTo(top);
    star.quadTo(centre, right);
    star.quadTo(centre, bottom);
    star.quadTo(centre, left);
    star.quadTo(centre, top);
    star.closeSubpath();
    return star;
}

// A head and the rounded top of a body below it.
QPainterPath person(QPointF head, double headRadius, const QRectF& body) {
    QPainterPath shape;
    shape.addEllipse(head, headRadius, headRadius);
    QPainterPath shoulders;
    shoulders.addRoundedRect(body, body.height() / 2, body.height() / 2);
    QPainterPath below;
    below.addRect(body.adjusted(0, body.height() / 2, 0, 0));
    return shape.united(shoulders.united(below));
}

QPainterPath echoIconRing(double radius) {
    QPainterPath ring;
    ring.addEllipse(QPointF(12, 12), radius, radius);
    return ring;
}

// An arrow from the middle of one corner to the opposite one, its head at `tip`.
QPainterPath diagonalArrow(QPointF tail, QPointF tip, QPointF headA, QPointF headB) {
    QPainterPath arrow = glyphLine(tail, tip);
    QPainterPath head;
    head.moveTo(headA);
    head.lineTo(tip);
    head.lineTo(headB);
    return glyphStroke(arrow, 2.2).united(glyphStroke(head, 2.2));
}

}  // namespace

namespace echo_icons {

QIcon search(const QColor& ink) {
    QPainterPath ring;
    ring.addEllipse(QPointF(10, 10), 6, 6);
    QPainterPath handle;
    handle.moveTo(14.5, 14.5);
    handle.lineTo(20, 20);
    const QPainterPath glyph = glyphStroke(ring, 2.2).united(glyphStroke(handle, 2.6));
    return glyphIcon(glyph, ink);
}

QIcon sparkle(const QColor& ink) {
    const QPainterPath glyph = fourPointedStar(QPointF(10, 13), 9).united(fourPointedStar(QPointF(19, 5), 4));
    return glyphIcon(glyph, ink);
}

QIcon groupAdd(const QColor& ink) {
    QPainterPath plus;
    plus.moveTo(5, 7);
    plus.lineTo(5, 13);
    plus.moveTo(2, 10);
    plus.lineTo(8, 10);
    const QPainterPath front = person(QPointF(13.5, 8), 3.5, QRectF(8, 14, 11, 6));
    // The second person stands behind, to the right, with a gap around the first.
    const QPainterPath back = person(QPointF(19.5, 7.5), 2.8, QRectF(18, 13.5, 5, 6.5));
    const QPainterPath gap = glyphStroke(front, 2.0).united(front);
    const QPainterPath glyph = glyphStroke(plus, 2.0).united(front).united(back.subtracted(gap));
    return glyphIcon(glyph, ink);
}

QIcon plus(const QColor& colour) {
    const QPainterPath cross = glyphLine({12, 5}, {12, 19}).united(glyphLine({5, 12}, {19, 12}));
    return glyphIcon(glyphStroke(cross, 2.4), colour);
}

QIcon warning(const QColor& colour) {
    QPainterPath triangle;
    triangle.moveTo(12, 3.5);
    triangle.lineTo(21, 19.5);
    triangle.lineTo(3, 19.5);
    triangle.closeSubpath();
    QPainterPath dot;
    dot.addEllipse(QPointF(12, 16.5), 1.2, 1.2);
    const QPainterPath glyph = triangle.united(glyphStroke(triangle, 2.0))
                                   .subtracted(glyphStroke(glyphLine({12, 9}, {12, 13}), 2.2))
                                   .subtracted(dot);
    return glyphIcon(glyph, colour);
}

QIcon target(const QColor& colour) {
    QPainterPath hairs = glyphLine({12, 1.5}, {12, 6}).united(glyphLine({12, 18}, {12, 22.5}));
    hairs = hairs.united(glyphLine({1.5, 12}, {6, 12})).united(glyphLine({18, 12}, {22.5, 12}));
    QPainterPath centre;
    centre.addEllipse(QPointF(12, 12), 2.5, 2.5);
    return glyphIcon(glyphStroke(echoIconRing(7.5), 2.0).united(glyphStroke(hairs, 2.0)).united(centre), colour);
}

QIcon arrowNorthEast(const QColor& colour) {
    return glyphIcon(diagonalArrow({6, 18}, {18, 6}, {9, 6}, {18, 15}), colour);
}

QIcon arrowSouthWest(const QColor& colour) {
    return glyphIcon(diagonalArrow({18, 6}, {6, 18}, {15, 18}, {6, 9}), colour);
}

QIcon back(const QColor& ink) {
    QPainterPath head;
    head.moveTo(11, 5);
    head.lineTo(4, 12);
    head.lineTo(11, 19);
    return glyphIcon(glyphStroke(glyphLine({4.5, 12}, {20, 12}), 2.2).united(glyphStroke(head, 2.2)), ink);
}

QIcon refresh(const QColor& ink) {
    const QRectF circle(5, 5, 14, 14);
    QPainterPath arc;
    arc.arcMoveTo(circle, 60);
    arc.arcTo(circle, 60, 280);
    QPainterPath head;
    head.moveTo(14, 3);
    head.lineTo(16, 6.5);
    head.lineTo(12.2, 8);
    return glyphIcon(glyphStroke(arc, 2.2).united(glyphStroke(head, 2.2)), ink);
}

QIcon swap(const QColor& ink) {
    QPainterPath upper = glyphLine({4, 8}, {19, 8});
    upper.moveTo(15, 4);
    upper.lineTo(19, 8);
    upper.lineTo(15, 12);
    QPainterPath lower = glyphLine({20, 16}, {5, 16});
    lower.moveTo(9, 12);
    lower.lineTo(5, 16);
    lower.lineTo(9, 20);
    return glyphIcon(glyphStroke(upper, 2.0).united(glyphStroke(lower, 2.0)), ink);
}

QIcon personRemove(const QColor& ink) {
    const QPainterPath figure = person(QPointF(10, 8), 3.8, QRectF(3.5, 14, 13, 6.5));
    return glyphIcon(figure.united(glyphStroke(glyphLine({17, 10}, {22.5, 10}), 2.2)), ink);
}

QIcon clock(const QColor& ink) {
    QPainterPath hands = glyphLine({12, 7}, {12, 12});
    hands.lineTo(15.5, 14);
    return glyphIcon(glyphStroke(echoIconRing(8.5), 2.2).united(glyphStroke(hands, 2.2)), ink);
}

QIcon lock(const QColor& ink) {
    QPainterPath shackle;
    shackle.moveTo(8, 11);
    shackle.lineTo(8, 8);
    shackle.arcTo(QRectF(8, 4, 8, 8), 180, -180);
    shackle.lineTo(16, 11);
    QPainterPath body;
    body.addRoundedRect(QRectF(5, 10, 14, 11), 2.5, 2.5);
    QPainterPath keyhole;
    keyhole.addEllipse(QPointF(12, 15.5), 1.6, 1.6);
    return glyphIcon(glyphStroke(shackle, 2.2).united(body).subtracted(keyhole), ink);
}

QIcon bolt(const QColor& ink) {
    QPainterPath glyph;
    glyph.moveTo(13.5, 2);
    glyph.lineTo(5, 13.5);
    glyph.lineTo(11, 13.5);
    glyph.lineTo(10, 22);
    glyph.lineTo(19, 10);
    glyph.lineTo(13, 10);
    glyph.closeSubpath();
    return glyphIcon(glyph, ink);
}

QIcon construction(const QColor& ink) {
    QPainterPath head;
    head.addRoundedRect(QRectF(10, 3, 11, 5), 1.5, 1.5);
    QTransform tilt;
    tilt.translate(15.5, 5.5);
    tilt.rotate(36);
    tilt.translate(-15.5, -5.5);
    QPainterPath block;
    block.addRoundedRect(QRectF(13, 15, 8, 6), 1.5, 1.5);
    return glyphIcon(glyphStroke(glyphLine({6, 19}, {14, 8}), 2.6).united(tilt.map(head)).united(block), ink);
}

}  // namespace echo_icons
