/*
 * Builds each icon as a single QPainterPath by uniting strokes, boxes and discs, or by cutting one
 * shape out of another. The functions keep no state and set no colour; callers pass the path on
 * with an ink. Coordinates have y growing downwards, and strokes are turned into outlines so that
 * the whole icon can be filled in one go.
 */
#include "infer_report/ui/telemetry_glyphs.h"

#include "base/glyph_paths.h"

namespace telemetry_glyphs {
namespace {

// A bar and a dot centred on x = 12. The caller gives the heights, so the same mark fits both the
// ring and the triangle.
QPainterPath exclamation(double top, double bottom, double dot) {
    return glyphStrokedLine({12, top}, {12, bottom}, 2.2).united(glyphDisc({12, dot}, 1.3));
}

}  // namespace

QPainterPath dataArray() {
    return glyphStrokedPolyline({{7, 4}, {4, 4}, {4, 20}, {7, 20}})
        .united(glyphStrokedPolyline({{17, 4}, {20, 4}, {20, 20}, {17, 20}}))
        .united(glyphStrokedLine({8.5, 9}, {15.5, 9}).united(glyphStrokedLine({8.5, 15}, {15.5, 15})));
}

// The racks span y 4 to 11 and 13 to 20. Their lights sit at 7.5 and 16.5, the middle of each
// rack.
QPainterPath server() {
    QPainterPath lights;
    lights.addEllipse(QPointF(7.5, 7.5), 1.2, 1.2);
    lights.addEllipse(QPointF(7.5, 16.5), 1.2, 1.2);
    return glyphStroke(glyphBox({4, 4, 16, 7}, 1.5), 1.8)
        .united(glyphStroke(glyphBox({4, 13, 16, 7}, 1.5), 1.8))
        .united(lights);
}

QPainterPath wifiSearch() {
    return glyphStroke(glyphArc({2, 4, 18, 18}, 45, 90), 2)
        .united(glyphStroke(glyphArc({6, 8, 10, 10}, 45, 90), 2))
        .united(glyphDisc({11, 15}, 1.5))
        .united(glyphRing({17, 16}, 3, 1.8))
        .united(glyphStrokedLine({19.2, 18.2}, {21.5, 20.5}));
}

QPainterPath computer() {
    return glyphStroke(glyphBox({3, 4, 18, 12}, 1.5), 1.8)
        .united(glyphStrokedLine({12, 16}, {12, 19}))
        .united(glyphStrokedLine({8, 20}, {16, 20}));
}

QPainterPath phone() {
    return glyphStroke(glyphBox({7, 2.5, 10, 19}, 2), 1.8)
        .united(glyphStrokedLine({10.5, 5.5}, {13.5, 5.5}, 1.4))
        .united(glyphDisc({12, 18}, 1.2));
}

QPainterPath pdf() {
    return glyphStroke(glyphPolygon({{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}}), 1.8)
        .united(glyphStrokedPolyline({{14, 3}, {14, 8}, {19, 8}}, 1.6))
        .united(glyphStrokedLine({9, 13}, {16, 13}, 1.6))
        .united(glyphStrokedLine({9, 17}, {14, 17}, 1.6));
}

QPainterPath folder() {
    return glyphStroke(glyphPolygon({{3, 6}, {9, 6}, {11, 8}, {21, 8}, {21, 19}, {3, 19}}), 1.8);
}

// The bin is an open polyline, narrowing towards the bottom; the lid at y = 6 stays clear of its
// rim at y = 8.
QPainterPath trash() {
    return glyphStrokedPolyline({{6.5, 8}, {7.5, 20}, {16.5, 20}, {17.5, 8}}, 1.8)
        .united(glyphStrokedLine({4.5, 6}, {19.5, 6}, 1.8))
        .united(glyphStrokedLine({10, 3.5}, {14, 3.5}, 1.8));
}

QPainterPath errorOutline() {
    return glyphRing({12, 12}, 9, 1.8).united(exclamation(7, 13, 16.5));
}

// The mark is subtracted from a solid triangle, so it shows as a hole with the background behind
// it. Uniting it instead would make it vanish into the fill.
QPainterPath warning() {
    return glyphPolygon({{12, 3}, {22, 20.5}, {2, 20.5}}).subtracted(exclamation(9, 14, 17.5));
}

QPainterPath project() {
    return glyphBox({4, 4, 7, 7}, 1.5).united(glyphBox({13, 4, 7, 7}, 1.5)).united(glyphBox({4, 13, 16, 7}, 1.5));
}

// The links run between the node centres; uniting them with the discs hides their ends inside the
// nodes.
QPainterPath session() {
    QPainterPath nodes;
    for (const QPointF node : {QPointF(12, 6), QPointF(5.5, 18), QPointF(18.5, 18)}) {
        nodes.addEllipse(node, 2.8, 2.8);
    }
    return nodes.united(glyphStrokedLine({12, 6}, {5.5, 18}, 1.6)).united(glyphStrokedLine({12, 6}, {18.5, 18}, 1.6));
}

// Top plus height is 20 for each bar (12 + 8, 6 + 14, 9 + 11), which gives them a common baseline.
QPainterPath reports() {
    return glyphBox({4, 12, 4, 8}, 1).united(glyphBox({10, 6, 4, 14}, 1)).united(glyphBox({16, 9, 4, 11}, 1));
}

}  // namespace telemetry_glyphs
