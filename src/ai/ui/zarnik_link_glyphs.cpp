/*
 * Composes each glyph from discs and widened lines, merged into one outline so that overlaps fill
 * evenly.
 */
#include "ai/ui/zarnik_link_glyphs.h"

#include "widgets/glyph_icon.h"

namespace zarnik_link_glyphs {

QPainterPath hub() {
    QPainterPath dots;
    dots.addEllipse(QPointF(12, 12), 3, 3);
    const QPointF devices[] = {{12, 3.5}, {4.5, 18.5}, {19.5, 18.5}};
    QPainterPath glyph = dots;
    for (const QPointF device : devices) {
        QPainterPath node;
        node.addEllipse(device, 2.5, 2.5);
        // Each spoke runs from centre to centre; its ends vanish inside the merged discs.
        glyph = glyph.united(node).united(glyphStroke(glyphLine({12, 12}, device), 1.6));
    }
    return glyph;
}

QPainterPath copy() {
    QPainterPath back;
    // Only the top and left edges are drawn, because the front sheet is hollow and would show the
    // rest.
    back.moveTo(15, 4);
    back.lineTo(6, 4);
    back.quadTo(4, 4, 4, 6);
    back.lineTo(4, 16);
    QPainterPath front;
    front.addRoundedRect(8, 8, 12, 13, 2, 2);
    return glyphStroke(back, 2).united(glyphStroke(front, 2));
}

QPainterPath close() {
    return glyphStroke(glyphLine({6, 6}, {18, 18}), 2).united(glyphStroke(glyphLine({18, 6}, {6, 18}), 2));
}

}  // namespace zarnik_link_glyphs
