#include "lan/ui/entity_share_glyphs.h"

#include "widgets/glyph_icon.h"

namespace entity_share_glyphs {

QPainterPath download() {
    QPainterPath arrow;
    arrow.moveTo(7, 11);
    arrow.lineTo(12, 16);
    arrow.lineTo(17, 11);
    QPainterPath tray;
    tray.moveTo(4, 15);
    tray.lineTo(4, 20);
    tray.lineTo(20, 20);
    tray.lineTo(20, 15);
    return glyphStroke(glyphLine({12, 4}, {12, 15.5}), 2).united(glyphStroke(arrow, 2)).united(glyphStroke(tray, 2));
}

QPainterPath radar() {
    QPainterPath outer;
    outer.addEllipse(QPointF(12, 12), 9, 9);
    QPainterPath inner;
    inner.addEllipse(QPointF(12, 12), 4.5, 4.5);
    QPainterPath centre;
    centre.addEllipse(QPointF(12, 12), 1.5, 1.5);
    return glyphStroke(outer, 1.8)
        .united(glyphStroke(inner, 1.8))
        .united(centre)
        .united(glyphStroke(glyphLine({12, 12}, {18.4, 5.6}), 2));
}

}  // namespace entity_share_glyphs
