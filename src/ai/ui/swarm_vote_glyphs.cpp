/*
 * Turns line drawings into filled outlines: each part is widened by glyphStroke and merged with
 * united(), so crossing strokes form one shape.
 */
#include "ai/ui/swarm_vote_glyphs.h"

#include "widgets/glyph_icon.h"

namespace swarm_vote_glyphs {

namespace {

// The first point needs moveTo, since a bare lineTo would start at (0, 0). The line stays open.
QPainterPath polyline(std::initializer_list<QPointF> points, double width) {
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
    return glyphStroke(path, width);
}

}  // namespace

QPainterPath ballotBox() {
    QPainterPath card;
    card.addRoundedRect(7.5, 3, 9, 10, 1.2, 1.2);
    QPainterPath box;
    box.moveTo(3, 13);
    box.lineTo(3, 21);
    box.lineTo(21, 21);
    box.lineTo(21, 13);
    box.closeSubpath();
    // The card's lower edge and the box's rim share y 13, where the thicker slot line covers the
    // joint.
    return glyphStroke(box, 1.8)
        .united(glyphStroke(card, 1.6))
        .united(polyline({{10, 8}, {11.6, 9.8}, {14.3, 6.2}}, 1.6))
        .united(glyphStroke(glyphLine({6, 13}, {18, 13}), 2.2));
}

QPainterPath history() {
    QPainterPath arc;
    const QRectF face(4, 4, 16, 16);
    arc.arcMoveTo(face, 160);
    // Starts at 160 degrees and sweeps 300 clockwise to -140, leaving a 60-degree gap at the left
    // by the arrowhead.
    arc.arcTo(face, 160, -300);
    return glyphStroke(arc, 1.9)
        .united(polyline({{2, 9.5}, {4.5, 13}, {7.8, 10.2}}, 1.9))
        .united(polyline({{12, 7.5}, {12, 12}, {15, 14}}, 1.9));
}

QPainterPath caretDown() {
    return polyline({{7, 10}, {12, 15}, {17, 10}}, 2);
}

QPainterPath caretUp() {
    return polyline({{7, 14}, {12, 9}, {17, 14}}, 2);
}

}  // namespace swarm_vote_glyphs
