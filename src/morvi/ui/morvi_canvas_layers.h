#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSizeF>

#include "morvi/morvi_painter.h"

class QPainter;

// The canvas's pictures of one layout, kept until the layout, the canvas size or the scale changes: every slab
// inactive, every slab active without glow, and every slab active at full glow, each over the canvas colour with
// all strokes and labels. A frame copies only its exposed rectangle from them: an active slab is the unlit picture
// with the lit one over it at the slab's glow, which is the fill the glow gives. A picture is drawn by tiles when a
// frame first shows them, each tile drawing only the strokes and slabs that reach it, so a zoomed or partly exposed
// frame never draws the whole layout.
class MorviCanvasLayers {
public:
    enum class Picture { inactive = 0, unlit = 1, lit = 2 };
    // Larger pictures are drawn at a lower scale and stretched on show.
    static constexpr double kMaxPixels = 4.0 * 1024 * 1024;
    // The side of a tile, in picture pixels.
    static constexpr int kTilePixels = 256;

    // Draws the painter's frame into the exposed part (canvas units) of a canvas of that size, whose units are
    // `scale` device pixels on show.
    void paint(QPainter& painter, const MorviPainter& frame, QSizeF canvas, double scale, const QRectF& exposed);

    // The tiles of a picture drawn so far for this layout, size and scale, and how many it has in all.
    std::size_t tilesDrawn(Picture which) const;
    std::size_t tileCount() const { return static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows); }

private:
    // What one picture draws, made once per layout, size and scale.
    struct Items {
        std::vector<MorviSlab> slabs;
        std::vector<QRectF> reach;
    };

    const QImage& tile(Picture which, const MorviPainter& frame, int column, int row);
    void copy(QPainter& painter, Picture which, const MorviPainter& frame, const QRectF& area);

    std::shared_ptr<const MorviLayout> m_layout;
    QSizeF m_canvas;
    double m_scale = 0;
    // The picture's size in pixels and in tiles.
    QSize m_pixels;
    int m_columns = 0;
    int m_rows = 0;
    std::optional<MorviFit> m_fit;
    std::vector<MorviStroke> m_strokes;
    std::vector<QRectF> m_strokeReach;
    std::array<std::optional<Items>, 3> m_items;
    // Row-major; a null image is a tile not drawn yet.
    std::array<std::vector<QImage>, 3> m_tiles;
};
