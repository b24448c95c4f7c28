/*
 * Builds each icon as one filled area by joining and cutting shapes, so lines are first widened
 * with glyphStroke. The functions keep no state; newFolder() starts from the outline of folder().
 */
#include "ai/ui/chat_home_icons.h"

#include <QPolygonF>

#include "widgets/glyph_icon.h"

namespace chat_home_icons {

QPainterPath folder() {
    QPainterPath path;
    path.addPolygon(QPolygonF({{2, 5}, {9, 5}, {11, 7.5}, {22, 7.5}, {22, 19}, {2, 19}, {2, 5}}));
    path.closeSubpath();
    return path;
}

QPainterPath newFolder() {
    // Both bars cross at (12, 13.5), inside the folder's body, so subtracting them leaves a
    // plus-shaped hole.
    QPainterPath plus =
        glyphStroke(glyphLine({12, 10}, {12, 17}), 2).united(glyphStroke(glyphLine({8.5, 13.5}, {15.5, 13.5}), 2));
    return folder().subtracted(plus);
}

QPainterPath sparkle() {
    QPainterPath path;
    path.addPolygon(
        QPolygonF({{12, 2}, {14.2, 9.8}, {22, 12}, {14.2, 14.2}, {12, 22}, {9.8, 14.2}, {2, 12}, {9.8, 9.8}, {12, 2}}));
    path.closeSubpath();
    return path;
}

QPainterPath trash() {
    QPainterPath bin;
    bin.addPolygon(QPolygonF({{6, 8}, {18, 8}, {17, 21}, {7, 21}, {6, 8}}));
    bin.closeSubpath();
    QPainterPath lid;
    lid.addRoundedRect(4, 4.5, 16, 2, 0.8, 0.8);
    lid.addRoundedRect(9.5, 2.5, 5, 2.5, 0.8, 0.8);
    // The grooves run from y 11 to 18 while the bin spans 8 to 21, so they become closed slots.
    QPainterPath grooves =
        glyphStroke(glyphLine({10, 11}, {10, 18}), 1.4).united(glyphStroke(glyphLine({14, 11}, {14, 18}), 1.4));
    return bin.subtracted(grooves).united(lid);
}

}  // namespace chat_home_icons
