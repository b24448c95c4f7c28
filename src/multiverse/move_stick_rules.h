#pragma once

#include <array>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The on-screen move stick: its sizes and layout, how a drag moves it and which movement keys it holds.

// Below this screen width the party column shows the compact stick.
inline constexpr double kMoveStickCompactBelowWidth = 520.0;
// Past this deflection on an axis the stick holds that axis's key.
inline constexpr double kMoveStickDeadZone = 0.22;

// The stick base and its knob (circle diameters) and the square up and down buttons standing in a column to the
// right of the base, aligned with its bottom.
struct MoveStickGeometry {
    double base = 0;
    double knob = 0;
    double button = 0;
    QRectF baseBox;
    QRectF upBox;
    QRectF downBox;
    QSizeF size;

    // How far the knob's centre moves from the base's centre at full deflection.
    double travel() const { return (base - knob) / 2; }
    // Where the knob's centre sits for a deflection.
    QPointF knobCentre(QPointF stick) const { return baseBox.center() + stick * travel(); }
};

MoveStickGeometry moveStickGeometry(bool compact);

// The deflection after a drag by delta (logical pixels): each axis in −1..1, never longer than 1.
QPointF moveStickDragged(QPointF stick, QPointF delta, double travel);

struct MoveStickKey {
    const char* name;
    bool down;
};

// The four keys a deflection sends, all of them every time: "w", "s", "a", "d". Screen y grows downward, so up is
// a negative y.
std::array<MoveStickKey, 4> moveStickKeys(QPointF stick);
