/*
 * Builds glyph shapes in two steps: small helpers trace bare paths, and glyphStroke turns such a
 * path into an outline that can be filled. The stroked variants chain the two, and the arc arrow
 * combines an arc with a polyline head. Nothing is kept between calls.
 */
#include "base/glyph_paths.h"

#include <cmath>
#include <numbers>

#include <QPainterPathStroker>

QPainterPath glyphStroke(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath glyphLine(QPointF from, QPointF to) {
    QPainterPath line;
    line.moveTo(from);
    line.lineTo(to);
    return line;
}

QPainterPath glyphPolyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first) {
            path.moveTo(point);
            first = false;
        } else {
            path.lineTo(point);
        }
    }
    return path;
}

QPainterPath glyphPolygon(std::initializer_list<QPointF> points) {
    QPainterPath path = glyphPolyline(points);
    // Closing joins the last point to the first, so a later stroke has a join there instead of two
    // caps.
    path.closeSubpath();
    return path;
}

QPainterPath glyphStrokedLine(QPointF from, QPointF to, double width) {
    return glyphStroke(glyphLine(from, to), width);
}

QPainterPath glyphStrokedPolyline(std::initializer_list<QPointF> points, double width) {
    return glyphStroke(glyphPolyline(points), width);
}

QPainterPath glyphDisc(QPointF centre, double radius) {
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    return disc;
}

QPainterPath glyphRing(QPointF centre, double radius, double width) {
    // The stroke straddles the circle: radius 8 and width 2 cover 7 to 9 from the centre.
    return glyphStroke(glyphDisc(centre, radius), width);
}

QPainterPath glyphBox(const QRectF& box, double radius) {
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

QPainterPath glyphArc(const QRectF& box, double startDegrees, double spanDegrees) {
    QPainterPath arc;
    // Without this move, arcTo would first draw a line from the origin to the arc's start.
    arc.arcMoveTo(box, startDegrees);
    arc.arcTo(box, startDegrees, spanDegrees);
    return arc;
}

QPointF glyphOnCircle(QPointF centre, double radius, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    // The sine is negated because y grows downwards: 90 degrees at radius 5 round (12, 12) gives
    // (12, 7).
    return centre + QPointF(radius * std::cos(radians), -radius * std::sin(radians));
}

QPainterPath glyphArcArrow(double radius, double startDegrees, double spanDegrees, double width) {
    const QRectF circle(12 - radius, 12 - radius, 2 * radius, 2 * radius);
    const QPainterPath arc = glyphArc(circle, startDegrees, spanDegrees);
    const QPointF tip = arc.currentPosition();
    QPainterPath direction;
    // Finds the point 12 degrees before the tip, against the direction of travel: an arc from 0
    // over 90 looks back to 78, one over -90 to -78.
    direction.arcMoveTo(circle, startDegrees + spanDegrees - (spanDegrees > 0 ? 12 : -12));
    const QPointF back = direction.currentPosition();
    const QPointF along = tip - back;
    const QPointF side(-along.y(), along.x());
    // The head's arms start 0.9 of the tip-to-back distance to either side of the back point, so
    // the head grows with the radius.
    return glyphStroke(arc, width).united(glyphStrokedPolyline({back + side * 0.9, tip, back - side * 0.9}, width));
}
