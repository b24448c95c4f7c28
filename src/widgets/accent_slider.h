#pragma once

#include <QColor>

class QSlider;

// A horizontal slider of `divisions` steps (0..divisions) drawn in one accent: a thin track, the filled part and a
// round handle.
QSlider* accentSlider(int divisions, const QColor& accent);
