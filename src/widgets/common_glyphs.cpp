#include "widgets/common_glyphs.h"

#include "widgets/glyph_icon.h"

namespace common_glyphs {

QPainterPath play() {
    QPainterPath triangle;
    triangle.moveTo(8, 5);
    triangle.lineTo(19, 12);
    triangle.lineTo(8, 19);
    triangle.closeSubpath();
    return triangle;
}

QPainterPath check() {
    QPainterPath tick;
    tick.moveTo(5, 12.5);
    tick.lineTo(10, 17.5);
    tick.lineTo(19, 7);
    return glyphStroke(tick, 2.4);
}

}  // namespace common_glyphs
