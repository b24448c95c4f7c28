#include "multiverse/ui/world_icons.h"

#include <array>
#include <cmath>
#include <numbers>

#include <QPainterPath>

#include "widgets/glyph_icon.h"

namespace {

constexpr double kWorldLine = 2.0;

QPainterPath worldDisc(QPointF centre, double radius) {
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    return disc;
}

QPainterPath worldRing(QPointF centre, double radius, double width = kWorldLine) {
    return glyphStroke(worldDisc(centre, radius), width);
}

QPainterPath worldRoundedBox(const QRectF& box, double radius) {
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

QPainterPath worldLine(QPointF from, QPointF to, double width = kWorldLine) {
    return glyphStroke(glyphLine(from, to), width);
}

QPainterPath worldPolyline(std::initializer_list<QPointF> points, double width = kWorldLine) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first) {
            path.moveTo(point);
            first = false;
        } else {
            path.lineTo(point);
        }
    }
    return glyphStroke(path, width);
}

QPointF worldOnCircle(QPointF centre, double radius, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(radius * std::cos(radians), -radius * std::sin(radians));
}

// Two speech bubbles, the front one with a tail.
QPainterPath speechBubbles() {
    QPainterPath front = worldRoundedBox({3, 4, 13, 10}, 3);
    QPainterPath tail;
    tail.moveTo(5.5, 13);
    tail.lineTo(5, 17.5);
    tail.lineTo(10, 13);
    tail.closeSubpath();
    front = front.united(tail);
    QPainterPath back = worldRoundedBox({9, 9, 12, 9}, 3);
    QPainterPath backTail;
    backTail.moveTo(16, 17);
    backTail.lineTo(19.5, 21);
    backTail.lineTo(19, 17);
    backTail.closeSubpath();
    back = back.united(backTail);
    const QPainterPath gap = front.united(glyphStroke(front, 3.0));
    return front.united(back.subtracted(gap)).simplified();
}

// A game pad with a cross on the left and two buttons on the right.
QPainterPath gameController() {
    QPainterPath pad = worldRoundedBox({2, 7, 20, 11}, 5.5);
    QPainterPath holes = worldLine({6, 12.5}, {10, 12.5}, 1.8).united(worldLine({8, 10.5}, {8, 14.5}, 1.8));
    holes = holes.united(worldDisc({15.5, 11.5}, 1.3)).united(worldDisc({18, 14}, 1.3));
    return pad.subtracted(holes);
}

QPainterPath closeCross() {
    return worldLine({6, 6}, {18, 18}, 2.4).united(worldLine({18, 6}, {6, 18}, 2.4));
}

// Four rounded squares.
QPainterPath moduleGrid() {
    QPainterPath grid;
    for (const double x : {4.0, 13.0}) {
        for (const double y : {4.0, 13.0}) {
            grid = grid.united(worldRoundedBox({x, y, 7, 7}, 1.8));
        }
    }
    return grid;
}

// A ring with a meridian and two parallels.
QPainterPath globe() {
    QPainterPath meridian;
    meridian.addEllipse(QPointF(12, 12), 3.8, 8.5);
    return worldRing({12, 12}, 8.5)
        .united(glyphStroke(meridian, 1.6))
        .united(worldLine({4, 12}, {20, 12}, 1.6))
        .united(worldLine({5.5, 8}, {18.5, 8}, 1.4))
        .united(worldLine({5.5, 16}, {18.5, 16}, 1.4));
}

// A face: two eyes and a smile cut out of a disc.
QPainterPath smilingFace() {
    QPainterPath smile;
    const QRectF mouth(7.5, 8.5, 9, 7.5);
    smile.arcMoveTo(mouth, 200);
    smile.arcTo(mouth, 200, 140);
    const QPainterPath holes = worldDisc({9, 10}, 1.4).united(worldDisc({15, 10}, 1.4)).united(glyphStroke(smile, 1.8));
    return worldDisc({12, 12}, 9.5).subtracted(holes);
}

// A chip with pins round it and a spark in its middle.
QPainterPath modelTraining() {
    QPainterPath chip = glyphStroke(worldRoundedBox({6, 6, 12, 12}, 2), 1.8);
    for (const double at : {9.0, 12.0, 15.0}) {
        chip = chip.united(worldLine({at, 2.5}, {at, 5}, 1.6)).united(worldLine({at, 19}, {at, 21.5}, 1.6));
        chip = chip.united(worldLine({2.5, at}, {5, at}, 1.6)).united(worldLine({19, at}, {21.5, at}, 1.6));
    }
    QPainterPath spark;
    spark.moveTo(13, 8.5);
    spark.lineTo(9.5, 12.8);
    spark.lineTo(12, 12.8);
    spark.lineTo(11, 15.5);
    spark.lineTo(14.5, 11.2);
    spark.lineTo(12, 11.2);
    spark.closeSubpath();
    return chip.united(spark);
}

// Three boxes joined by a wire: a local network.
QPainterPath lan() {
    QPainterPath boxes = worldRoundedBox({9, 2.5, 6, 5}, 1);
    boxes = boxes.united(worldRoundedBox({2.5, 16.5, 6, 5}, 1)).united(worldRoundedBox({15.5, 16.5, 6, 5}, 1));
    const QPainterPath wires = worldPolyline({{5.5, 16.5}, {5.5, 12}, {18.5, 12}, {18.5, 16.5}}, 1.8)
                                   .united(worldLine({12, 7.5}, {12, 12}, 1.8));
    return boxes.united(wires);
}

// A centre joined to six nodes round it.
QPainterPath hub() {
    QPainterPath shape = worldDisc({12, 12}, 3);
    for (int node = 0; node < 6; ++node) {
        const double angle = 90.0 + node * 60.0;
        shape = shape.united(worldLine(worldOnCircle({12, 12}, 3, angle), worldOnCircle({12, 12}, 7.5, angle), 1.6))
                    .united(worldDisc(worldOnCircle({12, 12}, 8.5, angle), 2));
    }
    return shape;
}

// Bars of a chart in a frame, with a trend line over them.
QPainterPath analytics() {
    QPainterPath frame = glyphStroke(worldRoundedBox({3, 3, 18, 18}, 2), 1.8);
    frame = frame.united(worldLine({8, 17}, {8, 13}, 2)).united(worldLine({12, 17}, {12, 10}, 2));
    frame = frame.united(worldLine({16, 17}, {16, 14.5}, 2));
    return frame.united(worldPolyline({{6.5, 10}, {10, 7}, {13, 8.5}, {17.5, 5.5}}, 1.5));
}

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
    blades.moveTo(12, 21);
    blades.quadTo(8, 14, 4, 10);
    blades.moveTo(12, 21);
    blades.quadTo(16, 14, 20, 9);
    return glyphStroke(blades, 2.0).united(worldLine({4, 21}, {20, 21}, 2.0));
}

QPainterPath snowflake() {
    QPainterPath flake;
    for (int arm = 0; arm < 6; ++arm) {
        const double angle = 90.0 + arm * 60.0;
        const QPointF tip = worldOnCircle({12, 12}, 9.5, angle);
        const QPointF fork = worldOnCircle({12, 12}, 6.5, angle);
        flake = flake.united(worldLine({12, 12}, tip, 1.8))
                    .united(worldLine(fork, worldOnCircle(fork, 3, angle + 45), 1.6))
                    .united(worldLine(fork, worldOnCircle(fork, 3, angle - 45), 1.6));
    }
    return flake;
}

// A cut gem: a crown over a point.
QPainterPath diamond() {
    QPainterPath gem;
    gem.moveTo(7, 4);
    gem.lineTo(17, 4);
    gem.lineTo(21.5, 9.5);
    gem.lineTo(12, 21);
    gem.lineTo(2.5, 9.5);
    gem.closeSubpath();
    const QPainterPath cuts = worldPolyline({{3, 9.5}, {21, 9.5}}, 1.3)
                                  .united(worldPolyline({{9, 9.5}, {12, 20}}, 1.3))
                                  .united(worldPolyline({{15, 9.5}, {12, 20}}, 1.3));
    return gem.subtracted(cuts);
}

QPainterPath bubbles() {
    return worldRing({9, 14}, 6, 1.8).united(worldRing({17, 7.5}, 3.5, 1.8)).united(worldDisc({18, 17.5}, 2.2));
}

// A leaf with its middle vein.
QPainterPath leaf() {
    QPainterPath blade;
    blade.moveTo(4, 20);
    blade.cubicTo(3, 10, 9, 4, 20, 4);
    blade.cubicTo(20, 15, 14, 21, 4, 20);
    blade.closeSubpath();
    return blade.subtracted(worldLine({5, 19}, {15.5, 8.5}, 1.6));
}

QPainterPath circle() {
    return worldDisc({12, 12}, 7);
}

// A box with its lid and a handle slot.
QPainterPath storageBox() {
    QPainterPath box = worldRoundedBox({3, 4, 18, 5}, 1).united(worldRoundedBox({4.5, 10, 15, 10}, 1));
    return box.subtracted(worldRoundedBox({9, 12.5, 6, 2}, 1));
}

constexpr double kWorldIconStroke = 2.0;

// An arc of the circle around the grid's centre, from `startDegrees` over `spanDegrees` (counter-clockwise
// positive), with an arrow head at its end.
QPainterPath worldIconArcArrow(double radius, double startDegrees, double spanDegrees) {
    const QRectF circle(12 - radius, 12 - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(circle, startDegrees);
    arc.arcTo(circle, startDegrees, spanDegrees);
    const QPointF tip = arc.currentPosition();
    // The head points along the arc's direction at its end.
    QPainterPath direction;
    direction.arcMoveTo(circle, startDegrees + spanDegrees - (spanDegrees > 0 ? 12 : -12));
    const QPointF back = direction.currentPosition();
    const QPointF along = tip - back;
    const QPointF side(-along.y(), along.x());
    QPainterPath head;
    head.moveTo(back + side * 0.9);
    head.lineTo(tip);
    head.lineTo(back - side * 0.9);
    return glyphStroke(arc, kWorldIconStroke).united(glyphStroke(head, kWorldIconStroke));
}

}  // namespace

namespace world_icons {

QPainterPath dockSlot(DockSlotIcon icon) {
    switch (icon) {
        case DockSlotIcon::speechBubbles:
            return speechBubbles();
        case DockSlotIcon::gameController:
            return gameController();
        case DockSlotIcon::close:
            return closeCross();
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
        for (const double y : {5.5, 12.0, 18.5}) {
            grid = grid.united(worldRoundedBox({x - 2.2, y - 2.2, 4.4, 4.4}, 1.2));
        }
    }
    return grid;
}

QPainterPath questionMark() {
    QPainterPath hook;
    hook.moveTo(9.2, 9.5);
    hook.cubicTo(9.2, 6.5, 14.8, 6.5, 14.8, 9.5);
    hook.cubicTo(14.8, 11.8, 12, 11.8, 12, 14);
    return worldRing({12, 12}, 9.5, 1.8).united(glyphStroke(hook, 2.0)).united(worldDisc({12, 17.2}, 1.3));
}

QPainterPath ballot() {
    QPainterPath card = worldRoundedBox({7, 2.5, 10, 11}, 1.2);
    card = card.subtracted(worldPolyline({{9.5, 8}, {11.3, 10}, {14.5, 5.5}}, 1.6));
    const QPainterPath box = worldRoundedBox({3, 12, 18, 9.5}, 1.5).subtracted(worldRoundedBox({6, 12, 12, 2.5}, 0.5));
    return box.united(card.subtracted(worldRoundedBox({5, 12, 14, 2.5}, 0.5)));
}

QPainterPath history() {
    QPainterPath arc;
    const QRectF face(4, 4, 16, 16);
    arc.arcMoveTo(face, 160);
    arc.arcTo(face, 160, -300);
    QPainterPath head;
    head.moveTo(2, 9.5);
    head.lineTo(4.5, 13);
    head.lineTo(7.8, 10.2);
    return glyphStroke(arc, 1.9)
        .united(glyphStroke(head, 1.9))
        .united(worldPolyline({{12, 7.5}, {12, 12}, {15, 14}}, 1.9));
}

QPainterPath tune() {
    QPainterPath sliders;
    const std::array<double, 3> rows = {6, 12, 18};
    const std::array<double, 3> knobs = {15, 8, 13};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        sliders = sliders.united(worldLine({3, rows[row]}, {21, rows[row]}, 1.8))
                      .united(worldRoundedBox({knobs[row] - 2, rows[row] - 3, 4, 6}, 1.2));
    }
    return sliders;
}

QPainterPath chevronUp() {
    return worldPolyline({{6, 15}, {12, 9}, {18, 15}}, 2.2);
}

QPainterPath chevronDown() {
    return worldPolyline({{6, 9}, {12, 15}, {18, 9}}, 2.2);
}

QIcon close(const QColor& ink) {
    QPainterPath cross = glyphLine({6, 6}, {18, 18});
    cross.addPath(glyphLine({18, 6}, {6, 18}));
    return glyphIcon(glyphStroke(cross, 2.2), ink);
}

QIcon tool(const QColor& ink) {
    // The handle, and the open jaw of the head at its top right.
    QPainterPath head;
    head.addEllipse(QPointF(15.5, 8.5), 5, 5);
    QPainterPath jaw;
    jaw.addRect(QRectF(14.2, 1.5, 7, 5.5));
    QPainterPath jawTurned = QTransform().translate(15.5, 8.5).rotate(45).translate(-15.5, -8.5).map(jaw);
    const QPainterPath handle = glyphStroke(glyphLine({12.5, 11.5}, {4.5, 19.5}), 3.6);
    return glyphIcon(head.subtracted(jawTurned).united(handle), ink);
}

QIcon restore(const QColor& ink) {
    QPainterPath hands = glyphLine({12, 8}, {12, 12.5});
    hands.addPath(glyphLine({12, 12.5}, {15, 14.5}));
    return glyphIcon(worldIconArcArrow(8, 200, -310).united(glyphStroke(hands, kWorldIconStroke)), ink);
}

QIcon replay(const QColor& ink) {
    QPainterPath play;
    play.moveTo(10, 8.5);
    play.lineTo(15.5, 12);
    play.lineTo(10, 15.5);
    play.closeSubpath();
    return glyphIcon(worldIconArcArrow(8.5, 120, 300).united(play), ink);
}

QIcon refresh(const QColor& ink) {
    return glyphIcon(worldIconArcArrow(7.5, 20, 140).united(worldIconArcArrow(7.5, 200, 140)), ink);
}

QIcon gauge(const QColor& ink) {
    const QRectF dial(3, 5, 18, 18);
    QPainterPath arc;
    arc.arcMoveTo(dial, 200);
    arc.arcTo(dial, 200, -220);
    QPainterPath needle = glyphLine({12, 14}, {16, 9.5});
    QPainterPath hub;
    hub.addEllipse(QPointF(12, 14), 2, 2);
    return glyphIcon(glyphStroke(arc, kWorldIconStroke).united(glyphStroke(needle, kWorldIconStroke)).united(hub), ink);
}

QIcon constructHub(const QColor& ink) {
    return glyphIcon(hub(), ink);
}

QIcon minus(const QColor& ink) {
    return glyphIcon(worldLine({6, 12}, {18, 12}, 2.4), ink);
}

QIcon plus(const QColor& ink) {
    return glyphIcon(worldLine({6, 12}, {18, 12}, 2.4).united(worldLine({12, 6}, {12, 18}, 2.4)), ink);
}

QIcon swap(const QColor& ink) {
    // The upper arrow points right, the lower one left.
    const QPainterPath upper = worldLine({4, 8.5}, {19, 8.5}).united(worldPolyline({{15.5, 5}, {19, 8.5}, {15.5, 12}}));
    const QPainterPath lower =
        worldLine({5, 15.5}, {20, 15.5}).united(worldPolyline({{8.5, 12}, {5, 15.5}, {8.5, 19}}));
    return glyphIcon(upper.united(lower), ink);
}

// ---- The surface prompts and the patch scene bar ----

QPainterPath flag() {
    QPainterPath cloth;
    cloth.moveTo(7, 4);
    cloth.lineTo(19, 4);
    cloth.lineTo(16, 8.5);
    cloth.lineTo(19, 13);
    cloth.lineTo(7, 13);
    cloth.closeSubpath();
    return worldLine({6, 3}, {6, 21}, 2.2).united(cloth);
}

QPainterPath hammer() {
    const QPainterPath head = worldRoundedBox({9, 3, 12, 6}, 1.5);
    const QPainterPath handle = worldLine({14.5, 8}, {14.5, 21}, 2.6);
    return QTransform().translate(12, 12).rotate(-35).translate(-12, -12).map(head.united(handle));
}

QPainterPath house() {
    QPainterPath shape;
    shape.moveTo(12, 3);
    shape.lineTo(21, 11);
    shape.lineTo(18.5, 11);
    shape.lineTo(18.5, 20);
    shape.lineTo(5.5, 20);
    shape.lineTo(5.5, 11);
    shape.lineTo(3, 11);
    shape.closeSubpath();
    return shape.subtracted(worldRoundedBox({10, 14, 4, 6.5}, 0.8));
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
    body = body.subtracted(worldDisc({12, 8.5}, 1.8));
    QPainterPath fins;
    fins.moveTo(9.2, 11);
    fins.lineTo(5.5, 17);
    fins.lineTo(9.4, 15.5);
    fins.closeSubpath();
    fins.moveTo(14.8, 11);
    fins.lineTo(18.5, 17);
    fins.lineTo(14.6, 15.5);
    fins.closeSubpath();
    QPainterPath flame;
    flame.moveTo(10.2, 16.3);
    flame.lineTo(12, 21.5);
    flame.lineTo(13.8, 16.3);
    flame.closeSubpath();
    const QPainterPath upright = body.united(fins).united(flame);
    return QTransform().translate(12, 12).rotate(45).translate(-12, -12).map(upright);
}

QPainterPath door() {
    const QPainterPath leaf = worldRoundedBox({7, 3, 10, 17}, 1.2).subtracted(worldDisc({14.3, 12}, 1.2));
    return leaf.united(worldLine({4, 20.5}, {20, 20.5}, 1.8));
}

QPainterPath pause() {
    return worldRoundedBox({6.5, 5, 4, 14}, 1).united(worldRoundedBox({13.5, 5, 4, 14}, 1));
}

QPainterPath restart() {
    return worldIconArcArrow(7.5, -130, 290);
}

QPainterPath autoSpin() {
    return worldIconArcArrow(7.5, 30, 130).united(worldIconArcArrow(7.5, 210, 130));
}

QPainterPath pausedRing() {
    return worldRing({12, 12}, 9, 1.8)
        .united(worldRoundedBox({8.8, 8, 2.2, 8}, 0.6))
        .united(worldRoundedBox({13, 8, 2.2, 8}, 0.6));
}

QPainterPath search() {
    return worldRing({10, 10}, 6, 2).united(worldLine({14.5, 14.5}, {20, 20}, 2.6));
}

// The move stick's vertical buttons.

QPainterPath arrowUp() {
    return worldLine({12, 20}, {12, 5}, 2.4).united(worldPolyline({{6, 11}, {12, 5}, {18, 11}}, 2.4));
}

QPainterPath arrowDown() {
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
    const QPainterPath right = QTransform(-1, 0, 0, 1, 24, 0).map(left);
    return left.united(right);
}

QPainterPath hudPlay() {
    QPainterPath play;
    play.moveTo(8, 5);
    play.lineTo(19, 12);
    play.lineTo(8, 19);
    play.closeSubpath();
    return play;
}

// A figure lying on the ground, head on the left.
QPainterPath hudLyingFigure() {
    return worldDisc({5.5, 10.5}, 3)
        .united(worldLine({10.5, 12}, {16, 12}, 4.2))
        .united(worldPolyline({{16, 12}, {18.5, 10.5}, {21.5, 12.5}}, 3))
        .united(worldLine({2, 17.5}, {22, 17.5}, 2.2));
}

QPainterPath hudArrowDownLeft() {
    return worldLine({18, 6}, {7, 17}, 2.4).united(worldPolyline({{7, 9}, {7, 17}, {15, 17}}, 2.4));
}

QPainterPath hudArrowUpRight() {
    return worldLine({6, 18}, {17, 7}, 2.4).united(worldPolyline({{9, 7}, {17, 7}, {17, 15}}, 2.4));
}

// A push pin with its cap, body, collar and needle.
QPainterPath hudPushPin() {
    QPainterPath body;
    body.moveTo(9.2, 5);
    body.lineTo(14.8, 5);
    body.lineTo(16.2, 12);
    body.lineTo(7.8, 12);
    body.closeSubpath();
    return worldRoundedBox({7.5, 2.5, 9, 3}, 1.2)
        .united(body)
        .united(worldRoundedBox({5.5, 11.5, 13, 3}, 1.2))
        .united(worldLine({12, 14}, {12, 21.5}, 1.8));
}

// A figure mid-stride.
QPainterPath hudWalkingFigure() {
    return worldDisc({13.5, 4.2}, 2.2)
        .united(worldLine({13, 8}, {11.2, 14}, 2.8))
        .united(worldPolyline({{11.2, 14}, {9.5, 17.5}, {7, 21}}, 2.4))
        .united(worldPolyline({{11.2, 14}, {14, 16.8}, {15, 21}}, 2.4))
        .united(worldPolyline({{12.8, 9}, {16.5, 12.5}}, 2))
        .united(worldPolyline({{12.5, 9}, {9.5, 10.5}, {8, 13}}, 2));
}

// Rings round a centre dot.
QPainterPath hudClickTarget() {
    return worldRing({12, 12}, 9, 1.8).united(worldRing({12, 12}, 5, 1.8)).united(worldDisc({12, 12}, 1.8));
}

}  // namespace

namespace world_icons {

QPainterPath hudButton(HudButtonIcon icon) {
    switch (icon) {
        case HudButtonIcon::openBook:
            return hudOpenBook();
        case HudButtonIcon::play:
            return hudPlay();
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
    QPainterPath arrow;
    arrow.moveTo(12, 2.5);
    arrow.lineTo(19, 20.5);
    arrow.lineTo(12, 16.5);
    arrow.lineTo(5, 20.5);
    arrow.closeSubpath();
    return arrow;
}

}  // namespace world_icons
