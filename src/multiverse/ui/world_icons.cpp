/*
 * Builds the world's glyphs as vector outlines, made anew on each call and sharing no state.
 * Coordinates lie on a 24-unit grid with its middle at (12, 12), x growing to the right and y
 * downwards. Solid parts are joined with united(), holes are cut with subtracted(), and open lines
 * are first stroked into areas, because these set operations work on areas. Private builders draw
 * the shapes; the functions taking an icon kind pick one of them, and the others draw a single
 * glyph or pass on one from app_glyphs. hub(), globe() and flame() each serve several icons, so an
 * edit to one shows in all of its places.
 */
#include "multiverse/ui/world_icons.h"

#include <QPainterPath>
#include <QTransform>

#include "widgets/app_glyphs.h"
#include "widgets/glyph_icon.h"

namespace {

// Two speech bubbles, the front one with a tail.
QPainterPath speechBubbles() {
    const QPainterPath front = glyphBox({3, 4, 13, 10}, 3).united(glyphPolygon({{5.5, 13}, {5, 17.5}, {10, 13}}));
    const QPainterPath back = glyphBox({9, 9, 12, 9}, 3).united(glyphPolygon({{16, 17}, {19.5, 21}, {19, 17}}));
    // The front bubble grown by half of a 3-unit stroke, 1.5 units on each side. Cutting this from
    // the back bubble, rather than the front alone, leaves a visible gap where the two boxes
    // overlap (x 9 to 16, y 9 to 14).
    const QPainterPath gap = front.united(glyphStroke(front, 3.0));
    return front.united(back.subtracted(gap)).simplified();
}

// A game pad with a cross on the left and two buttons on the right.
QPainterPath gameController() {
    // The corner radius of 5.5 is half the height of 11, which makes both ends of the pad full
    // half circles.
    QPainterPath pad = glyphBox({2, 7, 20, 11}, 5.5);
    QPainterPath holes =
        glyphStrokedLine({6, 12.5}, {10, 12.5}, 1.8).united(glyphStrokedLine({8, 10.5}, {8, 14.5}, 1.8));
    holes = holes.united(glyphDisc({15.5, 11.5}, 1.3)).united(glyphDisc({18, 14}, 1.3));
    return pad.subtracted(holes);
}

// Four rounded squares.
QPainterPath moduleGrid() {
    QPainterPath grid;
    // Squares of 7 units starting at 4 and 13 cover 4 to 11 and 13 to 20: a gap of 2, with margins
    // of 4 on both sides.
    for (const double x : {4.0, 13.0}) {
        for (const double y : {4.0, 13.0}) {
            grid = grid.united(glyphBox({x, y, 7, 7}, 1.8));
        }
    }
    return grid;
}

// A ring with a meridian and two parallels.
QPainterPath globe() {
    QPainterPath meridian;
    meridian.addEllipse(QPointF(12, 12), 3.8, 8.5);
    // The parallels lie 4 units above and below the centre, where a circle of radius 8.5 is about
    // 7.5 wide on each side (4.5 to 19.5). Running them from 5.5 to 18.5 keeps their ends from
    // poking out of the ring.
    return glyphRing({12, 12}, 8.5)
        .united(glyphStroke(meridian, 1.6))
        .united(glyphStrokedLine({4, 12}, {20, 12}, 1.6))
        .united(glyphStrokedLine({5.5, 8}, {18.5, 8}, 1.4))
        .united(glyphStrokedLine({5.5, 16}, {18.5, 16}, 1.4));
}

// A face: two eyes and a smile cut out of a disc.
QPainterPath smilingFace() {
    // Angles run counter-clockwise from the right, so 200 plus a sweep of 140 ends at 340 and
    // passes 270, the lowest point: the curve bends down into a smile.
    const QPainterPath smile = glyphArc({7.5, 8.5, 9, 7.5}, 200, 140);
    const QPainterPath holes = glyphDisc({9, 10}, 1.4).united(glyphDisc({15, 10}, 1.4)).united(glyphStroke(smile, 1.8));
    return glyphDisc({12, 12}, 9.5).subtracted(holes);
}

// A chip with pins round it and a spark in its middle.
QPainterPath modelTraining() {
    QPainterPath chip = glyphStroke(glyphBox({6, 6, 12, 12}, 2), 1.8);
    // Each pass adds one pin to all four sides, twelve in the end. The two ranges, 2.5 to 5 and 19
    // to 21.5, mirror each other about 12.
    for (const double at : {9.0, 12.0, 15.0}) {
        chip =
            chip.united(glyphStrokedLine({at, 2.5}, {at, 5}, 1.6)).united(glyphStrokedLine({at, 19}, {at, 21.5}, 1.6));
        chip =
            chip.united(glyphStrokedLine({2.5, at}, {5, at}, 1.6)).united(glyphStrokedLine({19, at}, {21.5, at}, 1.6));
    }
    const QPainterPath spark = glyphPolygon({{13, 8.5}, {9.5, 12.8}, {12, 12.8}, {11, 15.5}, {14.5, 11.2}, {12, 11.2}});
    return chip.united(spark);
}

// Three boxes joined by a wire: a local network.
QPainterPath lan() {
    QPainterPath boxes = glyphBox({9, 2.5, 6, 5}, 1);
    boxes = boxes.united(glyphBox({2.5, 16.5, 6, 5}, 1)).united(glyphBox({15.5, 16.5, 6, 5}, 1));
    // The wire ends sit at the middle of each box: 2.5 + 3 = 5.5 and 15.5 + 3 = 18.5 below, 12
    // above. Moving a box means moving its wire end too.
    const QPainterPath wires = glyphStrokedPolyline({{5.5, 16.5}, {5.5, 12}, {18.5, 12}, {18.5, 16.5}}, 1.8)
                                   .united(glyphStrokedLine({12, 7.5}, {12, 12}, 1.8));
    return boxes.united(wires);
}

// A centre joined to six nodes round it.
QPainterPath hub() {
    QPainterPath shape = glyphDisc({12, 12}, 3);
    for (int node = 0; node < 6; ++node) {
        const double angle = 90.0 + node * 60.0;
        // A spoke runs from the rim of the centre disc (3) to 7.5, while the node's disc covers
        // 6.5 to 10.5 from the centre, so the spoke ends one unit inside the node and no gap
        // shows.
        shape =
            shape.united(glyphStrokedLine(glyphOnCircle({12, 12}, 3, angle), glyphOnCircle({12, 12}, 7.5, angle), 1.6))
                .united(glyphDisc(glyphOnCircle({12, 12}, 8.5, angle), 2));
    }
    return shape;
}

// Bars of a chart in a frame, with a trend line over them.
QPainterPath analytics() {
    QPainterPath frame = glyphStroke(glyphBox({3, 3, 18, 18}, 2), 1.8);
    frame = frame.united(glyphStrokedLine({8, 17}, {8, 13}, 2)).united(glyphStrokedLine({12, 17}, {12, 10}, 2));
    frame = frame.united(glyphStrokedLine({16, 17}, {16, 14.5}, 2));
    // At x 12 the trend line passes at y 8, above the tallest bar's top at 10; raising that bar
    // would run it into the line.
    return frame.united(glyphStrokedPolyline({{6.5, 10}, {10, 7}, {13, 8.5}, {17.5, 5.5}}, 1.5));
}

// The curves leave and reach the tip with a control point on the tip itself, which keeps it sharp.
// The right half repeats the left with x mirrored about 12, such as 8.2 and 15.8, so both halves
// must be edited together.
QPainterPath waterDrop() {
    QPainterPath drop;
    drop.moveTo(12, 2.5);
    drop.cubicTo(12, 2.5, 5, 10.5, 5, 15);
    drop.cubicTo(5, 19, 8.2, 21.5, 12, 21.5);
    drop.cubicTo(15.8, 21.5, 19, 19, 19, 15);
    drop.cubicTo(19, 10.5, 12, 2.5, 12, 2.5);
    drop.closeSubpath();
    return drop;
}

// The inner tongue is a hole, not a second layer. It spans x 9 to 15 and ends at y 20, leaving a
// rim of 2 units above the outer base at 22; if it reached the outer edge, the outline would break
// open.
QPainterPath flame() {
    QPainterPath outer;
    outer.moveTo(12, 2);
    outer.cubicTo(13, 6, 19, 9, 19, 15);
    outer.cubicTo(19, 19, 15.8, 22, 12, 22);
    outer.cubicTo(8.2, 22, 5, 19, 5, 15);
    outer.cubicTo(5, 11.5, 7.5, 9.5, 8.5, 7.5);
    outer.cubicTo(9, 10, 10, 11, 11, 11.5);
    outer.cubicTo(11.5, 8, 11, 5, 12, 2);
    outer.closeSubpath();
    QPainterPath inner;
    inner.moveTo(12, 12.5);
    inner.cubicTo(13.5, 14.5, 15, 15.5, 15, 17.5);
    inner.cubicTo(15, 19.2, 13.6, 20, 12, 20);
    inner.cubicTo(10.4, 20, 9, 19.2, 9, 17.5);
    inner.cubicTo(9, 15.5, 11, 14.5, 12, 12.5);
    inner.closeSubpath();
    return outer.subtracted(inner);
}

// Blades of grass from one root.
QPainterPath grass() {
    QPainterPath blades;
    blades.moveTo(12, 21);
    blades.quadTo(11, 12, 12, 4);
    // Going back to the root starts a new subpath. Without it the next blade would grow from the
    // tip of the last one.
    blades.moveTo(12, 21);
    blades.quadTo(8, 14, 4, 10);
    blades.moveTo(12, 21);
    blades.quadTo(16, 14, 20, 9);
    return glyphStroke(blades, 2.0).united(glyphStrokedLine({4, 21}, {20, 21}, 2.0));
}

QPainterPath snowflake() {
    QPainterPath flake;
    for (int arm = 0; arm < 6; ++arm) {
        const double angle = 90.0 + arm * 60.0;
        const QPointF tip = glyphOnCircle({12, 12}, 9.5, angle);
        const QPointF fork = glyphOnCircle({12, 12}, 6.5, angle);
        // The side twigs use the fork as the centre of their own small circle. Turned 45 degrees
        // off the arm, a twig of length 3 gets about 2.1 further out, to 8.6 from the middle, and
        // so stays behind the arm's tip at 9.5.
        flake = flake.united(glyphStrokedLine({12, 12}, tip, 1.8))
                    .united(glyphStrokedLine(fork, glyphOnCircle(fork, 3, angle + 45), 1.6))
                    .united(glyphStrokedLine(fork, glyphOnCircle(fork, 3, angle - 45), 1.6));
    }
    return flake;
}

// A cut gem: a crown over a point.
QPainterPath diamond() {
    const QPainterPath gem = glyphPolygon({{7, 4}, {17, 4}, {21.5, 9.5}, {12, 21}, {2.5, 9.5}});
    // One cut parts the crown from the point, and two run down from it towards the tip, splitting
    // the lower half into three facets. They stop at y 20, one unit above the tip.
    const QPainterPath cuts = glyphStrokedPolyline({{3, 9.5}, {21, 9.5}}, 1.3)
                                  .united(glyphStrokedPolyline({{9, 9.5}, {12, 20}}, 1.3))
                                  .united(glyphStrokedPolyline({{15, 9.5}, {12, 20}}, 1.3));
    return gem.subtracted(cuts);
}

QPainterPath bubbles() {
    return glyphRing({9, 14}, 6, 1.8).united(glyphRing({17, 7.5}, 3.5, 1.8)).united(glyphDisc({18, 17.5}, 2.2));
}

// A leaf with its middle vein.
QPainterPath leaf() {
    QPainterPath blade;
    blade.moveTo(4, 20);
    blade.cubicTo(3, 10, 9, 4, 20, 4);
    blade.cubicTo(20, 15, 14, 21, 4, 20);
    blade.closeSubpath();
    // The vein follows the diagonal between the leaf's two ends, where x + y = 24, and stops at
    // (15.5, 8.5), so the part towards the tip at (20, 4) stays solid.
    return blade.subtracted(glyphStrokedLine({5, 19}, {15.5, 8.5}, 1.6));
}

QPainterPath circle() {
    return glyphDisc({12, 12}, 7);
}

// A box with its lid and a handle slot.
QPainterPath storageBox() {
    // The lid ends at y 9 and the body starts at 10; that empty unit is the line seen between
    // them.
    QPainterPath box = glyphBox({3, 4, 18, 5}, 1).united(glyphBox({4.5, 10, 15, 10}, 1));
    return box.subtracted(glyphBox({9, 12.5, 6, 2}, 1));
}

}  // namespace

namespace world_icons {

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a kind is added. A value outside the cases gives an empty path. The other functions that
// take an icon kind work the same way.
QPainterPath dockSlot(DockSlotIcon icon) {
    switch (icon) {
        case DockSlotIcon::speechBubbles:
            return speechBubbles();
        case DockSlotIcon::gameController:
            return gameController();
        case DockSlotIcon::close:
            return app_glyphs::close(2.4);
        case DockSlotIcon::appGrid:
            return appGrid();
    }
    return {};
}

QPainterPath browseRow(BrowseRowIcon icon) {
    switch (icon) {
        case BrowseRowIcon::moduleGrid:
            return moduleGrid();
        case BrowseRowIcon::globe:
            return globe();
        case BrowseRowIcon::smilingFace:
            return smilingFace();
        case BrowseRowIcon::modelTraining:
            return modelTraining();
        case BrowseRowIcon::lan:
            return lan();
        case BrowseRowIcon::hub:
            return hub();
        case BrowseRowIcon::analytics:
            return analytics();
        case BrowseRowIcon::questionMark:
            return questionMark();
    }
    return {};
}

QPainterPath resource(ResourceIcon icon) {
    switch (icon) {
        case ResourceIcon::waterDrop:
            return waterDrop();
        case ResourceIcon::flame:
            return flame();
        case ResourceIcon::grass:
            return grass();
        case ResourceIcon::snowflake:
            return snowflake();
        case ResourceIcon::diamond:
            return diamond();
        case ResourceIcon::bubbles:
            return bubbles();
        case ResourceIcon::leaf:
            return leaf();
        case ResourceIcon::circle:
            return circle();
        case ResourceIcon::storageBox:
            return storageBox();
    }
    return {};
}

QPainterPath appGrid() {
    QPainterPath grid;
    for (const double x : {5.5, 12.0, 18.5}) {
        // The loops give the dots' centres, hence the shift by half the size: around 5.5 a dot
        // covers 3.3 to 7.7, and the next starts at 9.8, a gap of 2.1.
        for (const double y : {5.5, 12.0, 18.5}) {
            grid = grid.united(glyphBox({x - 2.2, y - 2.2, 4.4, 4.4}, 1.2));
        }
    }
    return grid;
}

// The hook is an open curve and has to be stroked before it is joined; as an area it would be
// closed from end to start and filled.
QPainterPath questionMark() {
    QPainterPath hook;
    hook.moveTo(9.2, 9.5);
    hook.cubicTo(9.2, 6.5, 14.8, 6.5, 14.8, 9.5);
    hook.cubicTo(14.8, 11.8, 12, 11.8, 12, 14);
    return glyphRing({12, 12}, 9.5, 1.8).united(glyphStroke(hook, 2.0)).united(glyphDisc({12, 17.2}, 1.3));
}

// This and the next four pass on a shared shape unchanged, so their outlines are edited in
// app_glyphs, not here.
QPainterPath ballot() {
    return app_glyphs::ballot();
}

QPainterPath history() {
    return app_glyphs::history();
}

QPainterPath tune() {
    return app_glyphs::tune();
}

QPainterPath chevronUp() {
    return app_glyphs::chevronUp();
}

QPainterPath chevronDown() {
    return app_glyphs::chevronDown();
}

QPainterPath tool() {
    // The handle, and the open jaw of the head at its top right.
    const QPainterPath jaw = glyphBox({14.2, 1.5, 7, 5.5}, 0);
    // The transforms apply to the points from last to first: move the head's centre (15.5, 8.5) to
    // the origin, turn by 45 degrees, move back. Changing the centre means changing both
    // translations and the disc below.
    const QPainterPath jawTurned = QTransform().translate(15.5, 8.5).rotate(45).translate(-15.5, -8.5).map(jaw);
    const QPainterPath handle = glyphStrokedLine({12.5, 11.5}, {4.5, 19.5}, 3.6);
    return glyphDisc({15.5, 8.5}, 5).subtracted(jawTurned).united(handle);
}

QPainterPath restore() {
    QPainterPath hands = glyphLine({12, 8}, {12, 12.5});
    // Added with addPath() because two bare lines enclose no area for united() to work on. They
    // meet at (12, 12.5) and become one area when stroked below.
    hands.addPath(glyphLine({12, 12.5}, {15, 14.5}));
    return glyphArcArrow(8, 200, -310).united(glyphStroke(hands, kGlyphStroke));
}

// The triangle's corners average to x 11.8, so it looks centred although its box, 10 to 15.5, lies
// right of the middle.
QPainterPath replay() {
    return glyphArcArrow(8.5, 120, 300).united(glyphPolygon({{10, 8.5}, {15.5, 12}, {10, 15.5}}));
}

// The second arrow starts half a turn after the first. Each sweeps 140 of its 180 degrees, leaving
// two gaps of 40.
QPainterPath refresh() {
    return glyphArcArrow(7.5, 20, 140).united(glyphArcArrow(7.5, 200, 140));
}

QPainterPath gauge() {
    return app_glyphs::gauge({16, 9.5}, kGlyphStroke);
}

QPainterPath constructHub() {
    return hub();
}

QPainterPath minus() {
    return glyphStrokedLine({6, 12}, {18, 12}, 2.4);
}

QPainterPath plus() {
    return app_glyphs::plus(6, 2.4);
}

QPainterPath swap() {
    // The upper arrow points right, the lower one left.
    const QPainterPath upper =
        glyphStrokedLine({4, 8.5}, {19, 8.5}).united(glyphStrokedPolyline({{15.5, 5}, {19, 8.5}, {15.5, 12}}));
    // The upper arrow turned by half a turn about (12, 12): each point (x, y) becomes (24 - x, 24
    // - y), so its tip (19, 8.5) lands at (5, 15.5).
    const QPainterPath lower =
        glyphStrokedLine({5, 15.5}, {20, 15.5}).united(glyphStrokedPolyline({{8.5, 12}, {5, 15.5}, {8.5, 19}}));
    return upper.united(lower);
}

// ---- The surface prompts and the patch scene bar ----

QPainterPath flag() {
    // The cloth starts at x 7, just under the pole's right edge at 6 + 1.1 = 7.1, so no seam
    // shows. The point at (16, 8.5) cuts the notch into its free end.
    const QPainterPath cloth = glyphPolygon({{7, 4}, {19, 4}, {16, 8.5}, {19, 13}, {7, 13}});
    return glyphStrokedLine({6, 3}, {6, 21}, 2.2).united(cloth);
}

QPainterPath hammer() {
    const QPainterPath head = glyphBox({9, 3, 12, 6}, 1.5);
    const QPainterPath handle = glyphStrokedLine({14.5, 8}, {14.5, 21}, 2.6);
    // Head and handle are joined upright and then turned together about the grid's centre, which
    // keeps them square to each other. A negative angle turns counter-clockwise on screen.
    return QTransform().translate(12, 12).rotate(-35).translate(-12, -12).map(head.united(handle));
}

QPainterPath house() {
    const QPainterPath shape = glyphPolygon({{12, 3}, {21, 11}, {18.5, 11}, {18.5, 20}, {5.5, 20}, {5.5, 11}, {3, 11}});
    // The door reaches y 20.5, half a unit below the floor at 20, so no sliver of wall is left
    // under it.
    return shape.subtracted(glyphBox({10, 14, 4, 6.5}, 0.8));
}

QPainterPath transitHub() {
    return hub();
}

QPainterPath rocket() {
    QPainterPath body;
    body.moveTo(12, 2);
    body.cubicTo(16.2, 5.5, 16.2, 11, 15, 15);
    body.lineTo(9, 15);
    body.cubicTo(7.8, 11, 7.8, 5.5, 12, 2);
    // The window is cut before the fins and the flame are joined on, so only the body is pierced.
    body = body.subtracted(glyphDisc({12, 8.5}, 1.8));
    QPainterPath fins;
    fins.moveTo(9.2, 11);
    fins.lineTo(5.5, 17);
    fins.lineTo(9.4, 15.5);
    fins.closeSubpath();
    fins.moveTo(14.8, 11);
    fins.lineTo(18.5, 17);
    fins.lineTo(14.6, 15.5);
    fins.closeSubpath();
    const QPainterPath flame = glyphPolygon({{10.2, 16.3}, {12, 21.5}, {13.8, 16.3}});
    const QPainterPath upright = body.united(fins).united(flame);
    // Drawn nose up, where left and right mirror about x 12, then turned 45 degrees clockwise as a
    // whole. Edits are easier to check in the upright numbers: fin corners 5.5 and 18.5 add up to
    // 24.
    return QTransform().translate(12, 12).rotate(45).translate(-12, -12).map(upright);
}

QPainterPath door() {
    const QPainterPath leaf = glyphBox({7, 3, 10, 17}, 1.2).subtracted(glyphDisc({14.3, 12}, 1.2));
    // The sill is 1.8 thick around y 20.5 and so starts at 19.6, overlapping the door's lower edge
    // at 20.
    return leaf.united(glyphStrokedLine({4, 20.5}, {20, 20.5}, 1.8));
}

QPainterPath pause() {
    return glyphBox({6.5, 5, 4, 14}, 1).united(glyphBox({13.5, 5, 4, 14}, 1));
}

QPainterPath restart() {
    return glyphArcArrow(7.5, -130, 290);
}

// Two arrows half a turn apart, as in refresh(), but with sweeps of 130 degrees, which leaves gaps
// of 50.
QPainterPath autoSpin() {
    return glyphArcArrow(7.5, 30, 130).united(glyphArcArrow(7.5, 210, 130));
}

QPainterPath pausedRing() {
    return glyphRing({12, 12}, 9, 1.8).united(glyphBox({8.8, 8, 2.2, 8}, 0.6)).united(glyphBox({13, 8, 2.2, 8}, 0.6));
}

QPainterPath search() {
    return app_glyphs::search(2);
}

// The move stick's vertical buttons.

QPainterPath arrowUp() {
    return glyphStrokedLine({12, 20}, {12, 5}, 2.4).united(glyphStrokedPolyline({{6, 11}, {12, 5}, {18, 11}}, 2.4));
}

QPainterPath arrowDown() {
    // Maps y to 24 - y, so the tip at 5 lands at 19 and the foot at 20 lands at 4. Any change to
    // arrowUp() carries over.
    return QTransform().translate(0, 24).scale(1, -1).map(arrowUp());
}

}  // namespace world_icons

// ---- The planet-surface HUD and the guide arrows ----

namespace {

// Two pages spread open.
QPainterPath hudOpenBook() {
    QPainterPath left;
    left.moveTo(2.5, 5);
    left.cubicTo(5.5, 4.5, 8.5, 5, 11, 6.5);
    left.lineTo(11, 20);
    left.cubicTo(8.5, 18.5, 5.5, 18, 2.5, 18.5);
    left.closeSubpath();
    // Maps x to 24 - x: the left page, 2.5 to 11, becomes 13 to 21.5, and the 2 units between them
    // form the spine.
    const QPainterPath right = QTransform(-1, 0, 0, 1, 24, 0).map(left);
    return left.united(right);
}

// A figure lying on the ground, head on the left.
QPainterPath hudLyingFigure() {
    return glyphDisc({5.5, 10.5}, 3)
        .united(glyphStrokedLine({10.5, 12}, {16, 12}, 4.2))
        .united(glyphStrokedPolyline({{16, 12}, {18.5, 10.5}, {21.5, 12.5}}, 3))
        .united(glyphStrokedLine({2, 17.5}, {22, 17.5}, 2.2));
}

QPainterPath hudArrowDownLeft() {
    return glyphStrokedLine({18, 6}, {7, 17}, 2.4).united(glyphStrokedPolyline({{7, 9}, {7, 17}, {15, 17}}, 2.4));
}

// The down-left arrow turned by half a turn about (12, 12), written out in its own numbers; a
// change to one needs the same change to the other.
QPainterPath hudArrowUpRight() {
    return glyphStrokedLine({6, 18}, {17, 7}, 2.4).united(glyphStrokedPolyline({{9, 7}, {17, 7}, {17, 15}}, 2.4));
}

// A push pin with its cap, body, collar and needle.
QPainterPath hudPushPin() {
    const QPainterPath body = glyphPolygon({{9.2, 5}, {14.8, 5}, {16.2, 12}, {7.8, 12}});
    // Neighbouring parts overlap by half a unit so that they fuse: cap and body between y 5 and
    // 5.5, body and collar between 11.5 and 12, collar and needle between 14 and 14.5.
    return glyphBox({7.5, 2.5, 9, 3}, 1.2)
        .united(body)
        .united(glyphBox({5.5, 11.5, 13, 3}, 1.2))
        .united(glyphStrokedLine({12, 14}, {12, 21.5}, 1.8));
}

// A figure mid-stride.
QPainterPath hudWalkingFigure() {
    // The torso and both legs meet at the hip (11.2, 14), and both feet end at y 21. Moving the
    // hip means changing all three lines.
    return glyphDisc({13.5, 4.2}, 2.2)
        .united(glyphStrokedLine({13, 8}, {11.2, 14}, 2.8))
        .united(glyphStrokedPolyline({{11.2, 14}, {9.5, 17.5}, {7, 21}}, 2.4))
        .united(glyphStrokedPolyline({{11.2, 14}, {14, 16.8}, {15, 21}}, 2.4))
        .united(glyphStrokedPolyline({{12.8, 9}, {16.5, 12.5}}, 2))
        .united(glyphStrokedPolyline({{12.5, 9}, {9.5, 10.5}, {8, 13}}, 2));
}

// Rings round a centre dot.
QPainterPath hudClickTarget() {
    return glyphRing({12, 12}, 9, 1.8).united(glyphRing({12, 12}, 5, 1.8)).united(glyphDisc({12, 12}, 1.8));
}

}  // namespace

namespace world_icons {

QPainterPath hudButton(HudButtonIcon icon) {
    switch (icon) {
        case HudButtonIcon::openBook:
            return hudOpenBook();
        case HudButtonIcon::play:
            return app_glyphs::play();
        case HudButtonIcon::lyingFigure:
            return hudLyingFigure();
        case HudButtonIcon::arrowDownLeft:
            return hudArrowDownLeft();
        case HudButtonIcon::arrowUpRight:
            return hudArrowUpRight();
        case HudButtonIcon::flame:
            return flame();
        case HudButtonIcon::pushPin:
            return hudPushPin();
        case HudButtonIcon::walkingFigure:
            return hudWalkingFigure();
        case HudButtonIcon::clickTarget:
            return hudClickTarget();
        case HudButtonIcon::globe:
            return globe();
    }
    return {};
}

QPainterPath navigationArrow() {
    // The third point lies 4 units above the two lower corners and makes the notch in the tail; at
    // y 20.5 the shape would be a plain triangle.
    const QPainterPath arrow = glyphPolygon({{12, 2.5}, {19, 20.5}, {12, 16.5}, {5, 20.5}});
    return arrow;
}

}  // namespace world_icons
