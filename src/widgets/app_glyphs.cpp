/*
 * Builds each icon as one QPainterPath on a 24-unit grid, with y growing downwards, from the
 * strokes, boxes, discs and arcs of glyph_paths. Strokes come as outlines with their width already
 * in them, so lines and solid shapes can be joined with united() and cut with subtracted(), and
 * the result needs only to be filled. The functions share no state and build a new path on each
 * call.
 */
#include "widgets/app_glyphs.h"

#include "base/glyph_paths.h"

namespace app_glyphs {

QPainterPath play() {
    // The corners span x 8 to 19, right of the grid's centre, but their mean, (8 + 19 + 8) / 3 =
    // 11.7, lies close to 12, so the triangle looks centred.
    return glyphPolygon({{8, 5}, {19, 12}, {8, 19}});
}

QPainterPath check() {
    return glyphStrokedPolyline({{5, 12.5}, {10, 17.5}, {19, 7}}, 2.4);
}

QPainterPath boldCheck() {
    return glyphStrokedPolyline({{5, 12.5}, {10, 17.5}, {19.5, 7}}, 2.6);
}

QPainterPath upload() {
    return glyphStrokedLine({12, 4.5}, {12, 16})
        .united(glyphStrokedPolyline({{7, 9}, {12, 4}, {17, 9}}))
        .united(glyphStrokedPolyline({{4, 15}, {4, 20}, {20, 20}, {20, 15}}));
}

QPainterPath lightning() {
    return glyphPolygon({{13.5, 2}, {5, 13.5}, {11, 13.5}, {10, 22}, {19, 10}, {13, 10}});
}

QPainterPath close(double stroke) {
    return glyphStrokedLine({6, 6}, {18, 18}, stroke).united(glyphStrokedLine({18, 6}, {6, 18}, stroke));
}

QPainterPath plus(double reach, double stroke) {
    // The arms run from 12 - reach to 12 + reach: a reach of 6 gives lines from 6 to 18. Beyond 12
    // they would leave the grid.
    return glyphStrokedLine({12, 12 - reach}, {12, 12 + reach}, stroke)
        .united(glyphStrokedLine({12 - reach, 12}, {12 + reach, 12}, stroke));
}

QPainterPath chevronUp() {
    return glyphStrokedPolyline({{6, 15}, {12, 9}, {18, 15}}, 2.2);
}

QPainterPath chevronDown() {
    return glyphStrokedPolyline({{6, 9}, {12, 15}, {18, 9}}, 2.2);
}

QPainterPath ballot() {
    const QPainterPath card =
        glyphBox({7, 2.5, 10, 11}, 1.2).subtracted(glyphStrokedPolyline({{9.5, 8}, {11.3, 10}, {14.5, 5.5}}, 1.6));
    const QPainterPath box = glyphBox({3, 12, 18, 9.5}, 1.5).subtracted(glyphBox({6, 12, 12, 2.5}, 0.5));
    // The card reaches down to y 13.5, into the slot that starts at y 12. The cut, wider than the
    // card, ends it at y 12, so the slot stays open below it instead of being filled by the union.
    return box.united(card.subtracted(glyphBox({5, 12, 14, 2.5}, 0.5)));
}

QPainterPath history() {
    return glyphStroke(glyphArc({4, 4, 16, 16}, 160, -300), 1.9)
        .united(glyphStrokedPolyline({{2, 9.5}, {4.5, 13}, {7.8, 10.2}}, 1.9))
        .united(glyphStrokedPolyline({{12, 7.5}, {12, 12}, {15, 14}}, 1.9));
}

QPainterPath search(double ringStroke) {
    // The handle starts 4.5 right of and below the ring's centre, about 6.4 away, so it meets the
    // rim of radius 6 and leaves the lens clear.
    return glyphRing({10, 10}, 6, ringStroke).united(glyphStrokedLine({14.5, 14.5}, {20, 20}, 2.6));
}

QPainterPath gauge(QPointF needleTip, double stroke) {
    // The needle starts at (12, 14), the centre of the dial's box (3 + 9, 5 + 9). needleTip is a
    // point on the grid, not an angle, and stays within the dial if it is less than 9 away from
    // there.
    return glyphStroke(glyphArc({3, 5, 18, 18}, 200, -220), stroke)
        .united(glyphStrokedLine({12, 14}, needleTip, stroke))
        .united(glyphDisc({12, 14}, 2));
}

namespace {

QPainterPath bubbleOutline() {
    // Both ends of the tail lie on the bubble's bottom edge, y 4 + 13 = 17, so the two outlines
    // join.
    return glyphStroke(glyphBox({3, 4, 18, 13}, 3), 2).united(glyphStrokedPolyline({{7, 17}, {7, 21}, {11, 17}}));
}

}  // namespace

QPainterPath addComment() {
    return bubbleOutline()
        .united(glyphStrokedLine({12, 7.5}, {12, 13.5}))
        .united(glyphStrokedLine({9, 10.5}, {15, 10.5}));
}

QPainterPath list() {
    QPainterPath rows;
    for (const double y : {6.0, 12.0, 18.0}) {
        // Bullets may be added without united(): they are 3.2 high and the rows are 6 apart, so
        // they overlap nothing that the fill rule could turn into a hole.
        rows.addEllipse(QPointF(5, y), 1.6, 1.6);
        rows = rows.united(glyphStrokedLine({9, y}, {20, y}));
    }
    return rows;
}

QPainterPath chatBubble() {
    return glyphBox({3, 4, 18, 13}, 4).united(glyphPolygon({{6, 15}, {6, 21}, {12, 16}}));
}

QPainterPath trash() {
    return glyphStrokedPolyline({{6, 8}, {7, 20}, {17, 20}, {18, 8}})
        .united(glyphStrokedLine({4, 6}, {20, 6}))
        .united(glyphStrokedLine({10, 3.5}, {14, 3.5}));
}

QPainterPath bolt() {
    return glyphPolygon({{13, 2}, {5, 14}, {11, 14}, {10, 22}, {19, 9}, {13, 9}});
}

QPainterPath memoryChip() {
    QPainterPath chip = glyphStroke(glyphBox({6, 6, 12, 12}, 2), 2);
    // Each position gives four pins, one on each side: 9 puts two at x 9, above and below, and two
    // at y 9, left and right. They end at 6 and 18, the edges of the body.
    for (const double at : {9.0, 12.0, 15.0}) {
        chip = chip.united(glyphStrokedLine({at, 2.5}, {at, 6}, 1.6))
                   .united(glyphStrokedLine({at, 18}, {at, 21.5}, 1.6))
                   .united(glyphStrokedLine({2.5, at}, {6, at}, 1.6))
                   .united(glyphStrokedLine({18, at}, {21.5, at}, 1.6));
    }
    return chip;
}

QPainterPath flash() {
    return glyphPolygon({{8, 2}, {8, 13}, {11, 13}, {11, 22}, {18, 10}, {14, 10}, {17, 2}});
}

QPainterPath loop() {
    return glyphStroke(glyphArc({4, 4, 16, 16}, 60, 300), 2)
        .united(glyphStrokedPolyline({{13, 3}, {17, 5.5}, {14, 9}}));
}

QPainterPath tree() {
    // Each part starts above the lower edge of the one before it (7 against 13, 17 against 18), so
    // the union has no gaps.
    return glyphPolygon({{12, 2}, {4, 13}, {20, 13}})
        .united(glyphPolygon({{12, 7}, {3, 18}, {21, 18}}))
        .united(glyphBox({10.5, 17, 3, 5}, 0));
}

QPainterPath folder() {
    return glyphPolygon({{2, 5}, {9, 5}, {11, 7.5}, {22, 7.5}, {22, 19}, {2, 19}, {2, 5}});
}

QPainterPath newFolder() {
    // The plus is cut out, since one joined to the solid folder would vanish in its fill.
    return folder().subtracted(
        glyphStrokedLine({12, 10}, {12, 17}).united(glyphStrokedLine({8.5, 13.5}, {15.5, 13.5})));
}

QPainterPath sparkle() {
    return glyphPolygon(
        {{12, 2}, {14.2, 9.8}, {22, 12}, {14.2, 14.2}, {12, 22}, {9.8, 14.2}, {2, 12}, {9.8, 9.8}, {12, 2}});
}

QPainterPath tune() {
    QPainterPath sliders;
    const double rows[] = {6, 12, 18};
    // Centres of the knobs on the lines of the same index: 15 on the line at y 6 gives a box from
    // x 13 to 17 and y 3 to 9.
    const double knobs[] = {15, 8, 13};
    for (int row = 0; row < 3; ++row) {
        sliders = sliders.united(glyphStrokedLine({3, rows[row]}, {21, rows[row]}, 1.8))
                      .united(glyphBox({knobs[row] - 2, rows[row] - 3, 4, 6}, 1.2));
    }
    return sliders;
}

QPainterPath share() {
    QPainterPath dots;
    for (const QPointF dot : {QPointF(18, 5.5), QPointF(6, 12), QPointF(18, 18.5)}) {
        dots.addEllipse(dot, 3, 3);
    }
    return dots.united(glyphStrokedLine({6, 12}, {18, 5.5}, 1.8)).united(glyphStrokedLine({6, 12}, {18, 18.5}, 1.8));
}

QPainterPath hub() {
    QPainterPath glyph = glyphDisc({12, 12}, 3);
    for (const QPointF device : {QPointF(12, 3.5), QPointF(4.5, 18.5), QPointF(19.5, 18.5)}) {
        glyph = glyph.united(glyphDisc(device, 2.5)).united(glyphStrokedLine({12, 12}, device, 1.6));
    }
    return glyph;
}

QPainterPath copy() {
    // The back sheet is an open path without its right and lower sides. The front sheet is only an
    // outline, so those lines would show through it.
    QPainterPath back;
    back.moveTo(15, 4);
    back.lineTo(6, 4);
    back.quadTo(4, 4, 4, 6);
    back.lineTo(4, 16);
    return glyphStroke(back, 2).united(glyphStroke(glyphBox({8, 8, 12, 13}, 2), 2));
}

QPainterPath refresh() {
    return glyphStroke(glyphArc({4.5, 4.5, 15, 15}, 60, 290), 2)
        .united(glyphPolygon({{14.5, 2.5}, {19.5, 5.8}, {14.2, 8.6}}));
}

QPainterPath cloudDone() {
    QPainterPath cloud;
    cloud.addEllipse(QPointF(8, 13), 5, 5);
    cloud.addEllipse(QPointF(13.5, 10), 6.5, 6.5);
    cloud.addEllipse(QPointF(18, 14), 4.5, 4.5);
    cloud.addRect(8, 13, 10, 5.5);
    // simplified() merges the overlapping ellipses and the rectangle into one outline first; with
    // the default odd-even fill their overlaps would be holes.
    return cloud.simplified().subtracted(glyphStrokedPolyline({{9, 13.5}, {12, 16.5}, {17, 11}}));
}

QPainterPath linkOff() {
    QPainterPath left;
    left.moveTo(10, 8);
    left.lineTo(7, 8);
    // From the top of the circle, where the line before it ends, counterclockwise through the left
    // side to the bottom (7, 16). The right half sweeps -180 to mirror it.
    left.arcTo(3, 8, 8, 8, 90, 180);
    left.lineTo(10, 16);
    QPainterPath right;
    right.moveTo(14, 8);
    right.lineTo(17, 8);
    right.arcTo(13, 8, 8, 8, 90, -180);
    right.lineTo(14, 16);
    return glyphStroke(left, 2).united(glyphStroke(right, 2)).united(glyphStrokedLine({4, 3}, {20, 21}));
}

QPainterPath lanSearch() {
    QPainterPath nodes;
    // The lower nodes lie 3.2 from the ring's centre, so with their radius of 1.6 they reach 4.8
    // and stay inside the rim of 6.
    for (const QPointF node : {QPointF(10, 7.5), QPointF(7.5, 12), QPointF(12.5, 12)}) {
        nodes.addEllipse(node, 1.6, 1.6);
    }
    return glyphRing({10, 10}, 6)
        .united(glyphStrokedLine({14.5, 14.5}, {20.5, 20.5}, 2.4))
        .united(nodes)
        .united(glyphStrokedLine({10, 7.5}, {7.5, 12}, 1))
        .united(glyphStrokedLine({10, 7.5}, {12.5, 12}, 1));
}

QPainterPath logIn() {
    return glyphStrokedPolyline({{13, 4}, {19, 4}, {19, 20}, {13, 20}})
        .united(glyphStrokedLine({4, 12}, {13.5, 12}))
        .united(glyphStrokedPolyline({{10, 8}, {14, 12}, {10, 16}}));
}

QPainterPath person() {
    QPainterPath shoulders;
    shoulders.moveTo(4, 21);
    // The shoulders peak at y 14 and the head ends at 8 + 4 = 12, which leaves a gap of 2 between
    // them.
    shoulders.cubicTo(4, 15, 8, 14, 12, 14);
    shoulders.cubicTo(16, 14, 20, 15, 20, 21);
    shoulders.closeSubpath();
    return glyphDisc({12, 8}, 4).united(shoulders);
}

QPainterPath checkCircle() {
    return glyphDisc({12, 12}, 10).subtracted(glyphStrokedPolyline({{7.5, 12.5}, {10.5, 15.5}, {16.5, 9}}, 2.2));
}

QPainterPath circle() {
    return glyphRing({12, 12}, 9);
}

}  // namespace app_glyphs
