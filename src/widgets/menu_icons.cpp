/*
 * Builds each glyph from line points on the grid, uniting the back arrow's shaft and head into one
 * path.
 */
#include "widgets/menu_icons.h"

#include "base/glyph_paths.h"

namespace menu_icons {

QPainterPath backArrow() {
    return glyphStrokedLine({4.5, 12}, {20, 12}, 2.2).united(glyphStrokedPolyline({{11, 5}, {4, 12}, {11, 19}}, 2.2));
}

QPainterPath chevronRight() {
    return glyphStrokedPolyline({{9, 6}, {15, 12}, {9, 18}}, 2.2);
}

}  // namespace menu_icons
