/*
 * Builds the brain from one half: its curves are mirrored, both halves are stroked, and a centre
 * line joins them into one path.
 */
#include "models/ui/models_glyphs.h"

#include <QTransform>

#include "base/glyph_paths.h"

namespace models_glyphs {

QPainterPath brain() {
    QPainterPath lobe;
    lobe.moveTo(11.5, 5);
    lobe.cubicTo(9.5, 3, 6, 3.8, 6.2, 7);
    lobe.cubicTo(3.6, 7.6, 3, 11, 4.6, 12.4);
    lobe.cubicTo(3, 14.6, 4.6, 18.2, 7.6, 17.6);
    lobe.cubicTo(8.2, 20.2, 10.8, 20.8, 11.5, 19);
    QPainterPath fold;
    fold.moveTo(6.4, 7.2);
    fold.cubicTo(7.6, 7.4, 8.6, 8.4, 8.6, 9.6);
    fold.moveTo(4.8, 12.4);
    fold.cubicTo(6.4, 12.2, 8, 12.8, 8.6, 14.2);
    QPainterPath left = lobe;
    left.addPath(fold);
    // Maps x to 24 − x: 11.5 becomes 12.5, so the centre line at 12 runs between the halves.
    const QPainterPath right = QTransform(-1, 0, 0, 1, 24, 0).map(left);
    return glyphStroke(left, 1.8).united(glyphStroke(right, 1.8)).united(glyphStrokedLine({12, 5.5}, {12, 18.5}, 1.8));
}

}  // namespace models_glyphs
