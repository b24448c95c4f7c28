#include "multiverse/ui/world_icons.h"

#include <QPainterPath>

#include "widgets/glyph_icon.h"

namespace {

constexpr double kWorldIconStroke = 2.0;

// An arc of the circle around the grid's centre, from `startDegrees` over `spanDegrees` (counter-clockwise
// positive), with an arrow head at its end.
QPainterPath worldIconArcArrow(double radius, double startDegrees, double spanDegrees) {
    const QRectF circle(12 - radius, 12 - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(circle, startDegrees);
    arc.arcTo(circle, startDegrees, spanDegrees);
    const QPointF tip = arc.currentPosition();
    // The head points along the arc's direction at its end.
    QPainterPath direction;
    direction.arcMoveTo(circle, startDegrees + spanDegrees - (spanDegrees > 0 ? 12 : -12));
    const QPointF back = direction.currentPosition();
    const QPointF along = tip - back;
    const QPointF side(-along.y(), along.x());
    QPainterPath head;
    head.moveTo(back + side * 0.9);
    head.lineTo(tip);
    head.lineTo(back - side * 0.9);
    return glyphStroke(arc, kWorldIconStroke).united(glyphStroke(head, kWorldIconStroke));
}

}  // namespace

namespace world_icons {

QIcon close(const QColor& ink) {
    QPainterPath cross = glyphLine({6, 6}, {18, 18});
    cross.addPath(glyphLine({18, 6}, {6, 18}));
    return glyphIcon(glyphStroke(cross, 2.2), ink);
}

QIcon tool(const QColor& ink) {
    // The handle, and the open jaw of the head at its top right.
    QPainterPath head;
    head.addEllipse(QPointF(15.5, 8.5), 5, 5);
    QPainterPath jaw;
    jaw.addRect(QRectF(14.2, 1.5, 7, 5.5));
    QPainterPath jawTurned = QTransform().translate(15.5, 8.5).rotate(45).translate(-15.5, -8.5).map(jaw);
    const QPainterPath handle = glyphStroke(glyphLine({12.5, 11.5}, {4.5, 19.5}), 3.6);
    return glyphIcon(head.subtracted(jawTurned).united(handle), ink);
}

QIcon restore(const QColor& ink) {
    QPainterPath hands = glyphLine({12, 8}, {12, 12.5});
    hands.addPath(glyphLine({12, 12.5}, {15, 14.5}));
    return glyphIcon(worldIconArcArrow(8, 200, -310).united(glyphStroke(hands, kWorldIconStroke)), ink);
}

QIcon replay(const QColor& ink) {
    QPainterPath play;
    play.moveTo(10, 8.5);
    play.lineTo(15.5, 12);
    play.lineTo(10, 15.5);
    play.closeSubpath();
    return glyphIcon(worldIconArcArrow(8.5, 120, 300).united(play), ink);
}

QIcon refresh(const QColor& ink) {
    return glyphIcon(worldIconArcArrow(7.5, 20, 140).united(worldIconArcArrow(7.5, 200, 140)), ink);
}

QIcon gauge(const QColor& ink) {
    const QRectF dial(3, 5, 18, 18);
    QPainterPath arc;
    arc.arcMoveTo(dial, 200);
    arc.arcTo(dial, 200, -220);
    QPainterPath needle = glyphLine({12, 14}, {16, 9.5});
    QPainterPath hub;
    hub.addEllipse(QPointF(12, 14), 2, 2);
    return glyphIcon(glyphStroke(arc, kWorldIconStroke).united(glyphStroke(needle, kWorldIconStroke)).united(hub), ink);
}

}  // namespace world_icons
