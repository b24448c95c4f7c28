#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QImage>
#include <QSizeF>

#include "morvi/morvi_painter.h"

class QPainter;

// The canvas's pictures of one layout, drawn once and reused for every frame until the layout, the canvas size or
// the scale changes: every slab inactive, every slab active without glow, and every slab active at full glow, each
// over the canvas colour with all strokes and labels. A frame copies only its exposed rectangle from them: an
// active slab is the unlit picture with the lit one over it at the slab's glow, which is the fill the glow gives.
class MorviCanvasLayers {
public:
    enum class Picture { inactive = 0, unlit = 1, lit = 2 };
    // Larger pictures are drawn at a lower scale and stretched on show.
    static constexpr double kMaxPixels = 4.0 * 1024 * 1024;

    // Draws the painter's frame into the exposed part (canvas units) of a canvas of that size, whose units are
    // `scale` device pixels on show.
    void paint(QPainter& painter, const MorviPainter& frame, QSizeF canvas, double scale, const QRectF& exposed);

    // The picture as last drawn (null until needed once for this layout, size and scale).
    const QImage& picture(Picture which) const { return m_pictures[static_cast<std::size_t>(which)]; }

private:
    const QImage& ensure(Picture which, const MorviPainter& frame);
    void copy(QPainter& painter, Picture which, const MorviPainter& frame, const QRectF& area);

    std::shared_ptr<const MorviLayout> m_layout;
    QSizeF m_canvas;
    double m_scale = 0;
    std::array<QImage, 3> m_pictures;
};
