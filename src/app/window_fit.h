#pragma once

#include <QRect>
#include <QSize>

// The geometry a window opens at on a screen: the preferred size, shrunk on each axis to the available area less
// the margin on both sides, centred in that area. An axis too short for its margins takes the whole area.
QRect fitWindowToScreen(QSize preferred, QRect available, int margin);
