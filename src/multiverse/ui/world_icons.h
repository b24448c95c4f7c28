#pragma once

#include <QColor>
#include <QIcon>

// The icons of the world's chrome, sheets and panels, drawn on the 24 × 24 glyph grid in one ink.
namespace world_icons {

// A cross, for closing.
QIcon close(const QColor& ink = Qt::white);
// A wrench, for the developer tools.
QIcon tool(const QColor& ink = Qt::white);
// A clock face with a counter-clockwise arrow, for putting values back.
QIcon restore(const QColor& ink = Qt::white);
// A counter-clockwise arrow around a play triangle, for replaying.
QIcon replay(const QColor& ink = Qt::white);
// Two arrows chasing each other round a circle.
QIcon refresh(const QColor& ink = Qt::white);
// A speedometer dial with its needle, for the frame rate.
QIcon gauge(const QColor& ink = Qt::white);

}  // namespace world_icons
