#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QRectF>
#include <QSizeF>

#include "morvi/morvi_painter.h"

class QPainter;

// Draws the painter's layout into a canvas of that size (logical pixels): its strokes, then its slabs with their
// labels, in the painter's order; each slab in its own look, or every slab in `every`.
void paintMorviLayout(QPainter& painter, const MorviPainter& layout, QSizeF canvas,
                      std::optional<MorviSlabLook> every = std::nullopt);

// Where a stroke or a slab (its outline and its label block included) may leave paint.
QRectF morviStrokeReach(const MorviStroke& stroke);
QRectF morviSlabReach(const MorviSlab& slab);

// Draws the strokes, then the slabs with their labels, in order, leaving out those whose reach misses `area`.
void paintMorviItems(QPainter& painter, const std::vector<MorviStroke>& strokes, const std::vector<QRectF>& strokeReach,
                     const std::vector<MorviSlab>& slabs, const std::vector<QRectF>& slabReach, const QRectF& area);

// Draws the chosen slabs (places in `slabs`) as plain boxes in their fill colours, without corners, outlines, strokes
// or labels, clipped to `area`.
void paintMorviBoxes(QPainter& painter, const std::vector<MorviSlab>& slabs, const std::vector<std::uint32_t>& chosen,
                     const QRectF& area);
