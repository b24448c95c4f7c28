#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

// The guide's line from start to end: 2.4 wide with round caps, fading along its length from the colour at 85 %
// at the start to 20 % at the end, and a disc of radius 5 at the end at 50 %.
struct PlayerGuideLine {
    QPointF start;
    QPointF end;
    QRgb color = 0;

    void paint(QPainter& painter) const;

    bool operator==(const PlayerGuideLine&) const = default;
};
