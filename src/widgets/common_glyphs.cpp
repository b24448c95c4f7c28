/*
 * Builds stateless glyph paths to be filled, so lines get their width from glyphStroke().
 */
#include "widgets/common_glyphs.h"

#include "widgets/glyph_icon.h"

namespace common_glyphs {

QPainterPath play() {
    QPainterPath triangle;
    triangle.moveTo(8, 5);
    triangle.lineTo(19, 12);
    triangle.lineTo(8, 19);
    // Closing adds the upright left edge.
    triangle.closeSubpath();
    return triangle;
}

QPainterPath check() {
    QPainterPath tick;
    tick.moveTo(5, 12.5);
    tick.lineTo(10, 17.5);
    tick.lineTo(19, 7);
    // Slightly narrower and thinner than the tick of the same name in chat_glyphs.
    return glyphStroke(tick, 2.4);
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
    // The shaft ends at y = 16, clear of the tray's floor at 20.
    return glyphStroke(glyphLine({12, 4.5}, {12, 16}), 2).united(glyphStroke(arrow, 2)).united(glyphStroke(tray, 2));
}

}  // namespace common_glyphs
