#pragma once

#include <optional>

#include <QSizeF>

#include "morvi/morvi_painter.h"

class QPainter;

// Draws the painter's layout into a canvas of that size (logical pixels): its strokes, then its slabs with their
// labels, in the painter's order; each slab in its own look, or every slab in `every`.
void paintMorviLayout(QPainter& painter, const MorviPainter& layout, QSizeF canvas,
                      std::optional<MorviSlabLook> every = std::nullopt);
