/*
 * Builds the creator's icons as vector paths and hands them to glyphIcon() with the caller's ink
 * colour. Lines are first turned into outlines with glyphStroke(), and the parts are merged with
 * united(), because overlapping subpaths in one path would cancel out under its default odd-even
 * fill.
 */
#include "scenes/ui/character_creator_icons.h"

#include <QPainterPath>

#include "widgets/glyph_icon.h"

namespace {

constexpr double kStroke = 2.0;

QPainterPath circleOutline(QPointF centre, double radius) {
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    return glyphStroke(circle, kStroke);
}

// A round face with two eyes; the mouth is the caller's.
QPainterPath face(const QPainterPath& mouth) {
    QPainterPath eyes;
    eyes.addEllipse(QPointF(9, 10), 1.4, 1.4);
    eyes.addEllipse(QPointF(15, 10), 1.4, 1.4);
    return circleOutline(QPointF(12, 12), 9).united(eyes).united(glyphStroke(mouth, kStroke));
}

}  // namespace

namespace creator_icons {

QIcon bubble(const QColor& ink) {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(3, 4, 18, 13), 5, 5);
    QPainterPath tail;
    // The tail starts at y 16, inside the body that ends at y 17, so the two merge without a gap.
    tail.moveTo(7, 16);
    tail.lineTo(6, 21);
    tail.lineTo(12, 16);
    tail.closeSubpath();
    return glyphIcon(shape.united(tail), ink);
}

QIcon smilingFace(const QColor& ink) {
    QPainterPath mouth;
    mouth.moveTo(8, 14);
    // y grows downwards, so the control point at 18 bends the mouth down to y 16 in the middle,
    // which makes the smile.
    mouth.quadTo(12, 18, 16, 14);
    return glyphIcon(face(mouth), ink);
}

QIcon neutralFace(const QColor& ink) {
    return glyphIcon(face(glyphLine(QPointF(8.5, 15.5), QPointF(15.5, 15.5))), ink);
}

QIcon moon(const QColor& ink) {
    QPainterPath disc;
    disc.addEllipse(QPointF(12, 12), 8.5, 8.5);
    QPainterPath bite;
    bite.addEllipse(QPointF(16, 9), 7, 7);
    // The bite sits up and to the right of the disc's centre, which leaves a crescent on the lower
    // left.
    return glyphIcon(disc.subtracted(bite), ink);
}

QIcon networkHub(const QColor& ink) {
    const QPointF centre(12, 12);
    const QPointF nodes[] = {{12, 4}, {5, 18}, {19, 18}};
    QPainterPath shape;
    shape.addEllipse(centre, 3, 3);
    for (const QPointF node : nodes) {
        shape = shape.united(glyphStroke(glyphLine(centre, node), 1.6));
        QPainterPath dot;
        dot.addEllipse(node, 2.4, 2.4);
        shape = shape.united(dot);
    }
    return glyphIcon(shape, ink);
}

QIcon checkCircle(const QColor& ink) {
    QPainterPath check;
    // The three points lie within 5.5 of the centre, well inside the ring of radius 9.
    check.moveTo(7.5, 12.5);
    check.lineTo(10.5, 15.5);
    check.lineTo(16.5, 9);
    return glyphIcon(circleOutline(QPointF(12, 12), 9).united(glyphStroke(check, kStroke)), ink);
}

}  // namespace creator_icons
