/*
 * Builds the chat page's icons as vector paths, each function returning a new path and sharing no
 * state. Line work goes through glyphStroke() with a width in grid units, while solid shapes are
 * closed outlines used directly. Pieces that overlap are joined with united(), because
 * QPainterPath fills by the odd-even rule by default and overlapping subpaths would otherwise
 * cancel out into holes. Coordinates have y growing downwards.
 */
#include "ai/ui/chat_glyphs.h"

#include <QPolygonF>

#include "widgets/glyph_icon.h"

namespace chat_glyphs {

namespace {

// The tail is left open at the top, where it starts and ends on the bubble's bottom edge at y = 4
// + 13 = 17.
QPainterPath bubbleOutline() {
    QPainterPath bubble;
    bubble.addRoundedRect(3, 4, 18, 13, 3, 3);
    QPainterPath tail;
    tail.moveTo(7, 17);
    tail.lineTo(7, 21);
    tail.lineTo(11, 17);
    return glyphStroke(bubble, 2).united(glyphStroke(tail, 2));
}

}  // namespace

QPainterPath addComment() {
    // The plus is centred on (12, 10.5), the middle of the bubble's body: 3 + 18 / 2 and 4 + 13 /
    // 2.
    return bubbleOutline()
        .united(glyphStroke(glyphLine({12, 7.5}, {12, 13.5}), 2))
        .united(glyphStroke(glyphLine({9, 10.5}, {15, 10.5}), 2));
}

QPainterPath upload() {
    QPainterPath arrow;
    arrow.moveTo(7, 9);
    arrow.lineTo(12, 4);
    arrow.lineTo(17, 9);
    QPainterPath tray;
    tray.moveTo(4, 15);
    tray.lineTo(4, 20);
    tray.lineTo(20, 20);
    tray.lineTo(20, 15);
    // The shaft ends at y = 16, just below the tray's rims at 15, so the arrow seems to rise out
    // of it.
    return glyphStroke(glyphLine({12, 4.5}, {12, 16}), 2).united(glyphStroke(arrow, 2)).united(glyphStroke(tray, 2));
}

QPainterPath list() {
    QPainterPath rows;
    for (const double y : {6.0, 12.0, 18.0}) {
        // Added without a union because a bullet touches nothing drawn before it: it ends at x =
        // 6.6 and the line starts at 9.
        rows.addEllipse(QPointF(5, y), 1.6, 1.6);
        rows = rows.united(glyphStroke(glyphLine({9, y}, {20, y}), 2));
    }
    return rows;
}

// A solid bubble, unlike the outline in addComment(). The tail reaches up to y = 15, inside the
// body that ends at 17, so the union leaves no seam.
QPainterPath chatBubble() {
    QPainterPath bubble;
    bubble.addRoundedRect(3, 4, 18, 13, 4, 4);
    QPainterPath tail;
    tail.moveTo(6, 15);
    tail.lineTo(6, 21);
    tail.lineTo(12, 16);
    tail.closeSubpath();
    return bubble.united(tail);
}

QPainterPath trash() {
    QPainterPath can;
    can.moveTo(6, 8);
    can.lineTo(7, 20);
    can.lineTo(17, 20);
    can.lineTo(18, 8);
    // The can is open at the top; the line at y = 6 serves as its lid and the short one at 3.5 as
    // the handle.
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
    path.closeSubpath();
    return path;
}

QPainterPath memoryChip() {
    QPainterPath body;
    body.addRoundedRect(6, 6, 12, 12, 2, 2);
    QPainterPath chip = glyphStroke(body, 2);
    // Each pass adds one pin per side at the same offset, twelve in all. The pins end at 6 and 18,
    // the edges of the body.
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
    path.closeSubpath();
    return path;
}

QPainterPath loop() {
    QPainterPath arc;
    // Angles run counterclockwise from three o'clock. The arc starts at 60 degrees and sweeps 300,
    // ending at (20, 12), which leaves the gap at the upper right for the arrow head. Without
    // arcMoveTo() a line would join the origin to the arc's start.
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
    trunk.addRect(10.5, 17, 3, 5);
    // The tiers overlap between y = 7 and 13, and the trunk starts at 17, inside the lower tier
    // that ends at 18.
    return crown.united(lower).united(trunk);
}

QPainterPath folder() {
    QPainterPath path;
    path.addPolygon(QPolygonF({{2, 5}, {9, 5}, {11, 7.5}, {22, 7.5}, {22, 19}, {2, 19}, {2, 5}}));
    path.closeSubpath();
    return path;
}

QPainterPath newFolder() {
    QPainterPath plus =
        glyphStroke(glyphLine({12, 10}, {12, 17}), 2).united(glyphStroke(glyphLine({8.5, 13.5}, {15.5, 13.5}), 2));
    // The plus is cut out, not drawn on top, so the background shows through it and one fill
    // colour is enough. It follows any change to folder().
    return folder().subtracted(plus);
}

QPainterPath sparkle() {
    QPainterPath path;
    // Tips lie 10 units from the centre (12, 12); the points between them are offset by 2.2 on
    // both axes, giving 14.2 and 9.8. A smaller offset makes the star thinner.
    path.addPolygon(
        QPolygonF({{12, 2}, {14.2, 9.8}, {22, 12}, {14.2, 14.2}, {12, 22}, {9.8, 14.2}, {2, 12}, {9.8, 9.8}, {12, 2}}));
    path.closeSubpath();
    return path;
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
    // The tick is a hole in the disc, so it takes the colour of whatever lies behind.
    return disc.subtracted(glyphStroke(tick, 2.2));
}

QPainterPath circle() {
    QPainterPath ring;
    ring.addEllipse(QPointF(12, 12), 9, 9);
    // Radius 9 with a stroke of 2 reaches out to 10, the radius of the disc in checkCircle(), so
    // both have the same outer size.
    return glyphStroke(ring, 2);
}

QPainterPath close() {
    // The union keeps the crossing at (12, 12) filled.
    return glyphStroke(glyphLine({6, 6}, {18, 18}), 2.2).united(glyphStroke(glyphLine({18, 6}, {6, 18}), 2.2));
}

}  // namespace chat_glyphs
