#include "infer_report/ui/telemetry_glyphs.h"

#include "widgets/glyph_icon.h"

namespace telemetry_glyphs {
namespace {

QPainterPath ring(QPointF centre, double radius, double width) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return glyphStroke(path, width);
}

QPainterPath box(double x, double y, double w, double h, double radius) {
    QPainterPath path;
    path.addRoundedRect(x, y, w, h, radius, radius);
    return path;
}

QPainterPath exclamation(double top, double bottom, double dot) {
    QPainterPath mark = glyphStroke(glyphLine({12, top}, {12, bottom}), 2.2);
    QPainterPath point;
    point.addEllipse(QPointF(12, dot), 1.3, 1.3);
    return mark.united(point);
}

}  // namespace

QPainterPath dataArray() {
    QPainterPath left;
    left.moveTo(7, 4);
    left.lineTo(4, 4);
    left.lineTo(4, 20);
    left.lineTo(7, 20);
    QPainterPath right;
    right.moveTo(17, 4);
    right.lineTo(20, 4);
    right.lineTo(20, 20);
    right.lineTo(17, 20);
    QPainterPath rows =
        glyphStroke(glyphLine({8.5, 9}, {15.5, 9}), 2).united(glyphStroke(glyphLine({8.5, 15}, {15.5, 15}), 2));
    return glyphStroke(left, 2).united(glyphStroke(right, 2)).united(rows);
}

QPainterPath server() {
    QPainterPath racks = glyphStroke(box(4, 4, 16, 7, 1.5), 1.8).united(glyphStroke(box(4, 13, 16, 7, 1.5), 1.8));
    QPainterPath lights;
    lights.addEllipse(QPointF(7.5, 7.5), 1.2, 1.2);
    lights.addEllipse(QPointF(7.5, 16.5), 1.2, 1.2);
    return racks.united(lights);
}

QPainterPath wifiSearch() {
    QPainterPath outer;
    outer.arcMoveTo(2, 4, 18, 18, 45);
    outer.arcTo(2, 4, 18, 18, 45, 90);
    QPainterPath inner;
    inner.arcMoveTo(6, 8, 10, 10, 45);
    inner.arcTo(6, 8, 10, 10, 45, 90);
    QPainterPath dot;
    dot.addEllipse(QPointF(11, 15), 1.5, 1.5);
    return glyphStroke(outer, 2)
        .united(glyphStroke(inner, 2))
        .united(dot)
        .united(ring({17, 16}, 3, 1.8))
        .united(glyphStroke(glyphLine({19.2, 18.2}, {21.5, 20.5}), 2));
}

QPainterPath computer() {
    return glyphStroke(box(3, 4, 18, 12, 1.5), 1.8)
        .united(glyphStroke(glyphLine({12, 16}, {12, 19}), 2))
        .united(glyphStroke(glyphLine({8, 20}, {16, 20}), 2));
}

QPainterPath phone() {
    QPainterPath speaker = glyphStroke(glyphLine({10.5, 5.5}, {13.5, 5.5}), 1.4);
    QPainterPath button;
    button.addEllipse(QPointF(12, 18), 1.2, 1.2);
    return glyphStroke(box(7, 2.5, 10, 19, 2), 1.8).united(speaker).united(button);
}

QPainterPath pdf() {
    QPainterPath page;
    page.moveTo(6, 3);
    page.lineTo(14, 3);
    page.lineTo(19, 8);
    page.lineTo(19, 21);
    page.lineTo(6, 21);
    page.closeSubpath();
    QPainterPath fold;
    fold.moveTo(14, 3);
    fold.lineTo(14, 8);
    fold.lineTo(19, 8);
    return glyphStroke(page, 1.8)
        .united(glyphStroke(fold, 1.6))
        .united(glyphStroke(glyphLine({9, 13}, {16, 13}), 1.6))
        .united(glyphStroke(glyphLine({9, 17}, {14, 17}), 1.6));
}

QPainterPath folder() {
    QPainterPath shape;
    shape.moveTo(3, 6);
    shape.lineTo(9, 6);
    shape.lineTo(11, 8);
    shape.lineTo(21, 8);
    shape.lineTo(21, 19);
    shape.lineTo(3, 19);
    shape.closeSubpath();
    return glyphStroke(shape, 1.8);
}

QPainterPath trash() {
    QPainterPath bin;
    bin.moveTo(6.5, 8);
    bin.lineTo(7.5, 20);
    bin.lineTo(16.5, 20);
    bin.lineTo(17.5, 8);
    return glyphStroke(bin, 1.8)
        .united(glyphStroke(glyphLine({4.5, 6}, {19.5, 6}), 1.8))
        .united(glyphStroke(glyphLine({10, 3.5}, {14, 3.5}), 1.8));
}

QPainterPath checkCircle() {
    QPainterPath disc;
    disc.addEllipse(QPointF(12, 12), 10, 10);
    QPainterPath tick;
    tick.moveTo(7, 12.5);
    tick.lineTo(10.5, 16);
    tick.lineTo(17, 8.5);
    return disc.subtracted(glyphStroke(tick, 2.2));
}

QPainterPath errorOutline() {
    return ring({12, 12}, 9, 1.8).united(exclamation(7, 13, 16.5));
}

QPainterPath warning() {
    QPainterPath triangle;
    triangle.moveTo(12, 3);
    triangle.lineTo(22, 20.5);
    triangle.lineTo(2, 20.5);
    triangle.closeSubpath();
    return triangle.subtracted(exclamation(9, 14, 17.5));
}

QPainterPath project() {
    return box(4, 4, 7, 7, 1.5).united(box(13, 4, 7, 7, 1.5)).united(box(4, 13, 16, 7, 1.5));
}

QPainterPath session() {
    QPainterPath nodes;
    nodes.addEllipse(QPointF(12, 6), 2.8, 2.8);
    nodes.addEllipse(QPointF(5.5, 18), 2.8, 2.8);
    nodes.addEllipse(QPointF(18.5, 18), 2.8, 2.8);
    return nodes.united(glyphStroke(glyphLine({12, 6}, {5.5, 18}), 1.6))
        .united(glyphStroke(glyphLine({12, 6}, {18.5, 18}), 1.6));
}

QPainterPath reports() {
    return box(4, 12, 4, 8, 1).united(box(10, 6, 4, 14, 1)).united(box(16, 9, 4, 11, 1));
}

}  // namespace telemetry_glyphs
