/*
 * Does the arithmetic of the on-screen stick. moveStickGeometry lays it out, its travel() scales
 * the drags given to moveStickDragged, and moveStickKeys turns the resulting deflection into key
 * states.
 */
#include "multiverse/move_stick_rules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMoveStickButtonGap = 8;
constexpr double kMoveStickColumnGap = 10;

}  // namespace

MoveStickGeometry moveStickGeometry(bool compact) {
    MoveStickGeometry geometry;
    geometry.base = compact ? 104 : 118;
    geometry.knob = compact ? 40 : 44;
    geometry.button = compact ? 42 : 46;
    // In the regular size two buttons of 46 and the gap make 100, less than the base's 118, so the
    // total is 174 by 118, with the down button at y 72 and the up button at y 18.
    const double column = 2 * geometry.button + kMoveStickButtonGap;
    const double height = std::max(geometry.base, column);
    const double buttonX = geometry.base + kMoveStickColumnGap;
    geometry.baseBox = QRectF(0, height - geometry.base, geometry.base, geometry.base);
    geometry.downBox = QRectF(buttonX, height - geometry.button, geometry.button, geometry.button);
    geometry.upBox = geometry.downBox.translated(0, -(geometry.button + kMoveStickButtonGap));
    geometry.size = QSizeF(buttonX + geometry.button, height);
    return geometry;
}

QPointF moveStickDragged(QPointF stick, QPointF delta, double travel) {
    // `travel` must not be zero. With travel 37, a drag of (37, 37) from rest gives (1, 1), which
    // is scaled back to about (0.71, 0.71) and keeps its direction.
    const QPointF moved = stick + delta / travel;
    const double length = std::hypot(moved.x(), moved.y());
    return length > 1 ? moved / length : moved;
}

// The comparisons are strict, so exactly 0.22 holds nothing. A deflection of (0.71, -0.71) holds
// "w" and "d" and reports "s" and "a" as up.
std::array<MoveStickKey, 4> moveStickKeys(QPointF stick) {
    return {{
        {"w", stick.y() < -kMoveStickDeadZone},
        {"s", stick.y() > kMoveStickDeadZone},
        {"a", stick.x() < -kMoveStickDeadZone},
        {"d", stick.x() > kMoveStickDeadZone},
    }};
}
