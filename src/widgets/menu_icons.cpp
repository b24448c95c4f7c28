#include "widgets/menu_icons.h"

#include "widgets/glyph_icon.h"

namespace menu_icons {

QPainterPath backArrow() {
    QPainterPath head;
    head.moveTo(11, 5);
    head.lineTo(4, 12);
    head.lineTo(11, 19);
    return glyphStroke(glyphLine({4.5, 12}, {20, 12}), 2.2).united(glyphStroke(head, 2.2));
}

QPainterPath chevronRight() {
    QPainterPath chevron;
    chevron.moveTo(9, 6);
    chevron.lineTo(15, 12);
    chevron.lineTo(9, 18);
    return glyphStroke(chevron, 2.2);
}

}  // namespace menu_icons
