/*
 * Builds each glyph as a single path by stroking lines and curves into shapes and merging them
 * with united(), so a glyph can be filled in one colour. Coordinates are grid units with y growing
 * downwards, and each call builds its path afresh.
 */
#include "scenes/ui/scene_icons.h"

#include "widgets/glyph_icon.h"

namespace scene_icons {

namespace {

QPainterPath ring(QPointF centre, double radius, double width) {
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    return glyphStroke(circle, width);
}

// A four-pointed star: the tips lie at the full size from the centre, the notches between them at
// 0.3 of it on both axes. Around (8, 6) with size 2 the top tip is (8, 4) and the next notch (8.6,
// 5.4).
QPainterPath spark(QPointF centre, double size) {
    QPainterPath star;
    star.moveTo(centre.x(), centre.y() - size);
    star.lineTo(centre.x() + size * 0.3, centre.y() - size * 0.3);
    star.lineTo(centre.x() + size, centre.y());
    star.lineTo(centre.x() + size * 0.3, centre.y() + size * 0.3);
    star.lineTo(centre.x(), centre.y() + size);
    star.lineTo(centre.x() - size * 0.3, centre.y() + size * 0.3);
    star.lineTo(centre.x() - size, centre.y());
    star.lineTo(centre.x() - size * 0.3, centre.y() - size * 0.3);
    star.closeSubpath();
    return star;
}

}  // namespace

QPainterPath search() {
    return ring({10, 10}, 6, 2).united(glyphStroke(glyphLine({14.5, 14.5}, {20, 20}), 2.6));
}

QPainterPath lockClock() {
    QPainterPath shackle;
    shackle.moveTo(5, 10);
    shackle.lineTo(5, 7);
    shackle.cubicTo(5, 2.5, 13, 2.5, 13, 7);
    shackle.lineTo(13, 10);
    QPainterPath body;
    body.addRoundedRect(QRectF(2.5, 10, 13, 10), 2, 2);
    QPainterPath lock = glyphStroke(shackle, 2).united(body);
    // The clock sits over the lock's corner, cut free of it.
    QPainterPath face;
    face.addEllipse(QPointF(17.5, 17), 5.5, 5.5);
    QPainterPath hands;
    hands.moveTo(17.5, 14);
    hands.lineTo(17.5, 17);
    hands.lineTo(19.5, 18.5);
    // The order matters: the disc is cut out of the lock first, then the ring and hands are added.
    // Cutting last would erase them, since they lie inside the disc.
    return lock.subtracted(face).united(ring({17.5, 17}, 4.5, 1.6)).united(glyphStroke(hands, 1.4));
}

QPainterPath magicWand() {
    return glyphStroke(glyphLine({4, 20}, {15, 9}), 2.6)
        .united(spark({17.5, 5.5}, 3.5))
        .united(spark({8, 6}, 2))
        .united(spark({19, 15}, 2));
}

QPainterPath thinkingHead() {
    QPainterPath head;
    head.moveTo(9, 21);
    head.lineTo(9, 17);
    head.cubicTo(5, 15, 4, 12, 4, 10);
    head.cubicTo(4, 5.5, 8, 3, 12, 3);
    head.cubicTo(16.5, 3, 20, 6, 20, 10);
    head.lineTo(21.5, 13.5);
    head.lineTo(19.5, 14);
    head.lineTo(19.5, 17);
    head.cubicTo(19.5, 18, 18.5, 18.5, 17.5, 18.5);
    head.lineTo(16, 18.5);
    head.lineTo(16, 21);
    // The outline is left open between (16, 21) and (9, 21), so the neck has no line across its
    // lower end.
    return glyphStroke(head, 1.8).united(spark({12, 10}, 3.2));
}

}  // namespace scene_icons
