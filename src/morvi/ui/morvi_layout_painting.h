#pragma once

#include <QSizeF>

class MorviPainter;
class QPainter;

// Draws the painter's layout into a canvas of that size (logical pixels): its strokes, then its slabs with their
// labels, in the painter's order.
void paintMorviLayout(QPainter& painter, const MorviPainter& layout, QSizeF canvas);
