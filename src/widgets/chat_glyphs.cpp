/*
 * Builds each glyph as a path that glyphIcon() fills with a single ink, without drawing an
 * outline. Lines therefore go through glyphStroke() to get a width, united() joins the parts, and
 * subtracted() cuts details out of a filled shape. Coordinates run from 0 to 24 with y pointing
 * down. No state is kept between calls, so a glyph can be changed on its own, except that
 * addComment() builds on bubbleOutline() and newFolder() on folder().
 */
#include "widgets/chat_glyphs.h"

#include <QPolygonF>

#include "widgets/glyph_icon.h"

namespace chat_glyphs {

namespace {

QPainterPath bubbleOutline() {
    QPainterPath bubble;
    bubble.addRoundedRect(3, 4, 18, 13, 3, 3);
    // The tail is left open: both ends sit on the bubble's bottom edge at y = 4 + 13 = 17, which
    // already closes it.
    QPainterPath tail;
    tail.moveTo(7, 17);
    tail.lineTo(7, 21);
    tail.lineTo(11, 17);
    return glyphStroke(bubble, 2).united(glyphStroke(tail, 2));
}

}  // namespace

QPainterPath addComment() {
    // The plus crosses at (12, 10.5), the middle of a bubble that spans 3 to 21 across and 4 to 17
    // down.
    return bubbleOutline()
        .united(glyphStroke(glyphLine({12, 7.5}, {12, 13.5}), 2))
        .united(glyphStroke(glyphLine({9, 10.5}, {15, 10.5}), 2));
}

QPainterPath list() {
    QPainterPath rows;
    for (const double y : {6.0, 12.0, 18.0}) {
        // A bullet ends at x = 5 + 1.6 = 6.6 and its line starts at 9, which keeps the two apart.
        rows.addEllipse(QPointF(5, y), 1.6, 1.6);
        rows = rows.united(glyphStroke(glyphLine({9, y}, {20, y}), 2));
    }
    return rows;
}

QPainterPath chatBubble() {
    QPainterPath bubble;
    bubble.addRoundedRect(3, 4, 18, 13, 4, 4);
    QPainterPath tail;
    // The tail starts at y = 15, two units inside the bubble's bottom edge at 17, so the union
    // leaves no seam.
    tail.moveTo(6, 15);
    tail.lineTo(6, 21);
    tail.lineTo(12, 16);
    tail.closeSubpath();
    return bubble.united(tail);
}

QPainterPath trash() {
    QPainterPath can;
    // The can stays open at the top, below the lid's line at y = 6.
    can.moveTo(6, 8);
    can.lineTo(7, 20);
    can.lineTo(17, 20);
    can.lineTo(18, 8);
    return glyphStroke(can, 2)
        .united(glyphStroke(glyphLine({4, 6}, {20, 6}), 2))
        .united(glyphStroke(glyphLine({10, 3.5}, {14, 3.5}), 2));
}

QPainterPath bolt() {
    QPainterPath path;
    path.moveTo(13, 2);
    path.lineTo(5, 14);
    path.lineTo(11, 14);
    path.lineTo(10, 22);
    path.lineTo(19, 9);
    path.lineTo(13, 9);
    // Closing adds the last edge, from (13, 9) back up to the tip at (13, 2).
    path.closeSubpath();
    return path;
}

QPainterPath memoryChip() {
    QPainterPath body;
    body.addRoundedRect(6, 6, 12, 12, 2, 2);
    QPainterPath chip = glyphStroke(body, 2);
    // One value serves all four sides: as x for the top and bottom pins, as y for the left and
    // right ones. The far pins mirror the near ones about 12, so 2.5 to 6 becomes 18 to 21.5.
    for (const double at : {9.0, 12.0, 15.0}) {
        chip = chip.united(glyphStroke(glyphLine({at, 2.5}, {at, 6}), 1.6))
                   .united(glyphStroke(glyphLine({at, 18}, {at, 21.5}), 1.6))
                   .united(glyphStroke(glyphLine({2.5, at}, {6, at}), 1.6))
                   .united(glyphStroke(glyphLine({18, at}, {21.5, at}), 1.6));
    }
    return chip;
}

QPainterPath flash() {
    QPainterPath path;
    path.moveTo(8, 2);
    path.lineTo(8, 13);
    path.lineTo(11, 13);
    path.lineTo(11, 22);
    path.lineTo(18, 10);
    path.lineTo(14, 10);
    path.lineTo(17, 2);
    // Closing draws the flat top edge from (17, 2) to (8, 2).
    path.closeSubpath();
    return path;
}

QPainterPath loop() {
    QPainterPath arc;
    // Angles count anticlockwise from three o'clock. arcMoveTo() goes to the start first, as
    // arcTo() alone would draw a line there from the origin. The sweep from 60° to 360° leaves a
    // 60° gap at the upper right, where the arrowhead sits.
    arc.arcMoveTo(4, 4, 16, 16, 60);
    arc.arcTo(4, 4, 16, 16, 60, 300);
    QPainterPath head;
    head.moveTo(13, 3);
    head.lineTo(17, 5.5);
    head.lineTo(14, 9);
    return glyphStroke(arc, 2).united(glyphStroke(head, 2));
}

QPainterPath tree() {
    QPainterPath crown;
    crown.moveTo(12, 2);
    crown.lineTo(4, 13);
    crown.lineTo(20, 13);
    crown.closeSubpath();
    QPainterPath lower;
    lower.moveTo(12, 7);
    lower.lineTo(3, 18);
    lower.lineTo(21, 18);
    lower.closeSubpath();
    QPainterPath trunk;
    // The trunk starts at y = 17, one unit inside the lower triangle, whose base is at 18.
    trunk.addRect(10.5, 17, 3, 5);
    return crown.united(lower).united(trunk);
}

QPainterPath folder() {
    QPainterPath path;
    // addPolygon() does not close the outline itself, so the first point is repeated at the end.
    path.addPolygon(QPolygonF({{2, 5}, {9, 5}, {11, 7.5}, {22, 7.5}, {22, 19}, {2, 19}, {2, 5}}));
    path.closeSubpath();
    return path;
}

QPainterPath newFolder() {
    QPainterPath plus =
        glyphStroke(glyphLine({12, 10}, {12, 17}), 2).united(glyphStroke(glyphLine({8.5, 13.5}, {15.5, 13.5}), 2));
    // The plus has to be a hole, since in the same ink it would not show on the filled folder. It
    // is centred on (12, 13.5), inside the body, which spans y from 7.5 to 19.
    return folder().subtracted(plus);
}

QPainterPath sparkle() {
    QPainterPath path;
    // The four tips lie 10 units from the centre (12, 12); the points between them lie only 2.2
    // away on each axis, which makes the star slender.
    path.addPolygon(
        QPolygonF({{12, 2}, {14.2, 9.8}, {22, 12}, {14.2, 14.2}, {12, 22}, {9.8, 14.2}, {2, 12}, {9.8, 9.8}, {12, 2}}));
    path.closeSubpath();
    return path;
}

QPainterPath tune() {
    QPainterPath sliders;
    const double rows[] = {6, 12, 18};
    const double knobs[] = {15, 8, 13};
    for (int row = 0; row < 3; ++row) {
        QPainterPath knob;
        // Each knob is 4 wide and 6 high, centred on its line: the first, at x = 15 and y = 6,
        // covers 13 to 17 across and 3 to 9 down.
        knob.addRoundedRect(knobs[row] - 2, rows[row] - 3, 4, 6, 1.2, 1.2);
        sliders = sliders.united(glyphStroke(glyphLine({3, rows[row]}, {21, rows[row]}), 1.8)).united(knob);
    }
    return sliders;
}

QPainterPath share() {
    QPainterPath dots;
    dots.addEllipse(QPointF(18, 5.5), 3, 3);
    dots.addEllipse(QPointF(6, 12), 3, 3);
    dots.addEllipse(QPointF(18, 18.5), 3, 3);
    // The links run from centre to centre; united() absorbs the ends that lie inside the dots.
    return dots.united(glyphStroke(glyphLine({6, 12}, {18, 5.5}), 1.8))
        .united(glyphStroke(glyphLine({6, 12}, {18, 18.5}), 1.8));
}

QPainterPath hub() {
    QPainterPath glyph;
    glyph.addEllipse(QPointF(12, 12), 3, 3);
    const QPointF devices[] = {{12, 3.5}, {4.5, 18.5}, {19.5, 18.5}};
    for (const QPointF device : devices) {
        QPainterPath node;
        node.addEllipse(device, 2.5, 2.5);
        glyph = glyph.united(node).united(glyphStroke(glyphLine({12, 12}, device), 1.6));
    }
    return glyph;
}

QPainterPath copy() {
    QPainterPath back;
    // Only the top and left edges of the back sheet are drawn. The front one is an outline too and
    // would not hide the rest.
    back.moveTo(15, 4);
    back.lineTo(6, 4);
    back.quadTo(4, 4, 4, 6);
    back.lineTo(4, 16);
    QPainterPath front;
    front.addRoundedRect(8, 8, 12, 13, 2, 2);
    return glyphStroke(back, 2).united(glyphStroke(front, 2));
}

QPainterPath refresh() {
    QPainterPath arc;
    arc.arcMoveTo(4.5, 4.5, 15, 15, 60);
    // The arc starts at 60° and sweeps 290° to 350°, leaving a 70° gap for the head, which is a
    // filled triangle here.
    arc.arcTo(4.5, 4.5, 15, 15, 60, 290);
    QPainterPath head;
    head.moveTo(14.5, 2.5);
    head.lineTo(19.5, 5.8);
    head.lineTo(14.2, 8.6);
    head.closeSubpath();
    return glyphStroke(arc, 2).united(head);
}

QPainterPath cloudDone() {
    QPainterPath cloud;
    cloud.addEllipse(QPointF(8, 13), 5, 5);
    cloud.addEllipse(QPointF(13.5, 10), 6.5, 6.5);
    cloud.addEllipse(QPointF(18, 14), 4.5, 4.5);
    cloud.addRect(8, 13, 10, 5.5);
    QPainterPath tick;
    tick.moveTo(9, 13.5);
    tick.lineTo(12, 16.5);
    tick.lineTo(17, 11);
    return cloud.simplified().subtracted(glyphStroke(tick, 2));
}

QPainterPath linkOff() {
    QPainterPath left;
    left.moveTo(10, 8);
    left.lineTo(7, 8);
    // The box gives a circle of radius 4 around (7, 12). The arc starts at its top, (7, 8), where
    // the line ended, and turns anticlockwise round the left side to (7, 16).
    left.arcTo(3, 8, 8, 8, 90, 180);
    left.lineTo(10, 16);
    QPainterPath right;
    right.moveTo(14, 8);
    right.lineTo(17, 8);
    // The negative sweep turns clockwise, so this half bulges to the right and mirrors the left
    // one.
    right.arcTo(13, 8, 8, 8, 90, -180);
    right.lineTo(14, 16);
    return glyphStroke(left, 2).united(glyphStroke(right, 2)).united(glyphStroke(glyphLine({4, 3}, {20, 21}), 2));
}

QPainterPath lanSearch() {
    QPainterPath lens;
    // Stroked 2 wide, the lens is a ring from radius 5 to 7; the three nodes stay within 5 of its
    // centre and do not touch it.
    lens.addEllipse(QPointF(10, 10), 6, 6);
    QPainterPath nodes;
    nodes.addEllipse(QPointF(10, 7.5), 1.6, 1.6);
    nodes.addEllipse(QPointF(7.5, 12), 1.6, 1.6);
    nodes.addEllipse(QPointF(12.5, 12), 1.6, 1.6);
    return glyphStroke(lens, 2)
        .united(glyphStroke(glyphLine({14.5, 14.5}, {20.5, 20.5}), 2.4))
        .united(nodes)
        .united(glyphStroke(glyphLine({10, 7.5}, {7.5, 12}), 1))
        .united(glyphStroke(glyphLine({10, 7.5}, {12.5, 12}), 1));
}

QPainterPath logIn() {
    QPainterPath door;
    // The door is open on its left side, where the arrow enters.
    door.moveTo(13, 4);
    door.lineTo(19, 4);
    door.lineTo(19, 20);
    door.lineTo(13, 20);
    QPainterPath head;
    head.moveTo(10, 8);
    head.lineTo(14, 12);
    head.lineTo(10, 16);
    return glyphStroke(door, 2).united(glyphStroke(glyphLine({4, 12}, {13.5, 12}), 2)).united(glyphStroke(head, 2));
}

QPainterPath person() {
    QPainterPath figure;
    figure.addEllipse(QPointF(12, 8), 4, 4);
    QPainterPath shoulders;
    shoulders.moveTo(4, 21);
    // The control points beside (12, 14) share its height, so the two mirrored curves meet there
    // without a corner.
    shoulders.cubicTo(4, 15, 8, 14, 12, 14);
    shoulders.cubicTo(16, 14, 20, 15, 20, 21);
    shoulders.closeSubpath();
    return figure.united(shoulders);
}

QPainterPath check() {
    QPainterPath tick;
    tick.moveTo(5, 12.5);
    tick.lineTo(10, 17.5);
    tick.lineTo(19.5, 7);
    return glyphStroke(tick, 2.6);
}

QPainterPath checkCircle() {
    QPainterPath disc;
    disc.addEllipse(QPointF(12, 12), 10, 10);
    QPainterPath tick;
    tick.moveTo(7.5, 12.5);
    tick.lineTo(10.5, 15.5);
    tick.lineTo(16.5, 9);
    // The tick is a hole in the disc, so the background shows through it.
    return disc.subtracted(glyphStroke(tick, 2.2));
}

QPainterPath circle() {
    QPainterPath ring;
    // Radius 9 plus half the stroke gives 10, the radius of checkCircle()'s disc, so both marks
    // have the same size.
    ring.addEllipse(QPointF(12, 12), 9, 9);
    return glyphStroke(ring, 2);
}

QPainterPath close() {
    // united() keeps the crossing filled; two overlapping outlines in one path would cancel there
    // under the default odd-even fill.
    return glyphStroke(glyphLine({6, 6}, {18, 18}), 2.2).united(glyphStroke(glyphLine({18, 6}, {6, 18}), 2.2));
}

}  // namespace chat_glyphs
