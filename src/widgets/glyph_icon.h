#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>

#include "base/glyph_paths.h"

// Icons drawn from one filled path designed on a 24 × 24 grid, at any size, in one ink on transparent.
QIcon glyphIcon(const QPainterPath& glyph, const QColor& ink = Qt::white);
