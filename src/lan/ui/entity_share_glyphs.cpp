/*
 * Unites strokes, rings and discs into one path per glyph; the radar's sweep ends at (18.4, 5.6),
 * about 9 units from the centre, on the outer ring.
 */
#include "lan/ui/entity_share_glyphs.h"

#include "base/glyph_paths.h"

namespace entity_share_glyphs {

QPainterPath download() {
    return glyphStrokedLine({12, 4}, {12, 15.5})
        .united(glyphStrokedPolyline({{7, 11}, {12, 16}, {17, 11}}))
        .united(glyphStrokedPolyline({{4, 15}, {4, 20}, {20, 20}, {20, 15}}));
}

QPainterPath radar() {
    return glyphRing({12, 12}, 9, 1.8)
        .united(glyphRing({12, 12}, 4.5, 1.8))
        .united(glyphDisc({12, 12}, 1.5))
        .united(glyphStrokedLine({12, 12}, {18.4, 5.6}));
}

}  // namespace entity_share_glyphs
