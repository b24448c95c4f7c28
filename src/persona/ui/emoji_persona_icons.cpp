/*
 * Builds each glyph as one path from stroked outlines and filled shapes. The parts are joined with
 * united(), since overlapping parts merely added to one path would cancel out under its default
 * odd-even fill.
 */
#include "persona/ui/emoji_persona_icons.h"

#include <QPolygonF>

#include "widgets/glyph_icon.h"

namespace emoji_persona_icons {

namespace {

QPainterPath ring(QPointF centre, double radius, double width) {
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    return glyphStroke(circle, width);
}

QPainterPath dot(QPointF centre, double radius) {
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    return disc;
}

}  // namespace

QPainterPath search() {
    // The handle starts about 6.4 units from the ring's centre, just past its radius of 6, so the
    // two strokes meet.
    return ring({10, 10}, 6, 2.2).united(glyphStroke(glyphLine({14.5, 14.5}, {20, 20}), 2.4));
}

QPainterPath emojiFace() {
    const QRectF mouth(7.5, 8.5, 9, 8);
    QPainterPath smile;
    // Qt counts angles anticlockwise from three o'clock, so 140 degrees from 200 run through the
    // bottom at 270 and end at 340, which curves the mouth upwards.
    smile.arcMoveTo(mouth, 200);
    smile.arcTo(mouth, 200, 140);
    return ring({12, 12}, 9, 2).united(dot({9, 10}, 1.4)).united(dot({15, 10}, 1.4)).united(glyphStroke(smile, 1.8));
}

QPainterPath robot() {
    QPainterPath head;
    head.addRoundedRect(QRectF(5, 8, 14, 11), 3, 3);
    return glyphStroke(head, 2)
        .united(glyphStroke(glyphLine({12, 8}, {12, 5}), 1.8))
        .united(dot({12, 4}, 1.5))
        .united(dot({9.5, 13.5}, 1.5))
        .united(dot({14.5, 13.5}, 1.5))
        .united(glyphStroke(glyphLine({2.5, 12}, {2.5, 15}), 1.8))
        .united(glyphStroke(glyphLine({21.5, 12}, {21.5, 15}), 1.8));
}

QPainterPath explore() {
    QPainterPath needle;
    // Opposite corners mirror each other about (12, 12), the ring's centre.
    needle.addPolygon(QPolygonF({{16.5, 7.5}, {13.6, 13.6}, {7.5, 16.5}, {10.4, 10.4}}));
    needle.closeSubpath();
    return ring({12, 12}, 9, 2).united(needle);
}

}  // namespace emoji_persona_icons
