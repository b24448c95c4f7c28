#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QPointF>

// Icons drawn from one filled path designed on a 24 × 24 grid, at any size, in one ink on transparent.
QIcon glyphIcon(const QPainterPath& glyph, const QColor& ink = Qt::white);
// The outline of a path as a fillable shape, with round caps and joins.
QPainterPath glyphStroke(const QPainterPath& path, double width);
// A straight line as a path, for stroking.
QPainterPath glyphLine(QPointF from, QPointF to);
