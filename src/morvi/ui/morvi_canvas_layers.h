#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include "morvi/morvi_painter.h"
#include "morvi/ui/morvi_canvas_tiles.h"

class QPainter;

// The canvas's pictures of one layout, kept until the layout, the canvas size or the scale changes: every slab
// inactive, every slab active without glow, and every slab active at full glow, each over the canvas colour with
// all strokes and labels. A frame copies only its exposed rectangle from them: an active slab is the unlit picture
// with the lit one over it at the slab's glow, which is the fill the glow gives. What the pictures draw is made on a
// worker for each layout, size and scale, and the pictures are drawn there by tiles as frames first show them, each
// tile drawing only the strokes and slabs that reach it. Until a tile is handed over a frame shows that part of the
// same layout in the frame's other look (inactive for active, active for inactive) when that tile is drawn, or at the
// last scale whose tiles were all drawn, or else its slabs as plain boxes without strokes or labels; a tile of
// another layout or size is never shown. Until the pictures are made, every tile counts as not handed over.
class MorviCanvasLayers {
public:
    using Picture = MorviPicture;
    // Larger pictures are drawn at a lower scale and stretched on show.
    static constexpr double kMaxPixels = 4.0 * 1024 * 1024;
    static constexpr int kTilePixels = MorviTilePictures::kTilePixels;

    // `tileReady` (UI thread) is told the canvas area of every tile handed over for the pictures on show.
    explicit MorviCanvasLayers(std::function<void(const QRectF& area)> tileReady);
    MorviCanvasLayers(const MorviCanvasLayers&) = delete;
    MorviCanvasLayers& operator=(const MorviCanvasLayers&) = delete;

    // Draws the painter's frame into the exposed part (canvas units) of a canvas of that size, whose units are
    // `scale` device pixels on show.
    void paint(QPainter& painter, const MorviPainter& frame, QSizeF canvas, double scale, const QRectF& exposed);

    // The tiles of a picture handed over so far for this layout, size and scale, and how many it has in all.
    std::size_t tilesDrawn(Picture which) const;
    std::size_t tileCount() const;
    // Whether the pictures are being made, or made and not yet shown, or tiles asked for by a frame are still being
    // drawn.
    bool drawing() const { return m_making || m_unshown || m_waiting > 0; }

private:
    // The tiles of one layout at one size and scale; a null image is a tile not handed over yet.
    struct Tiles {
        std::shared_ptr<const MorviTilePictures> pictures;
        std::array<std::vector<QImage>, 3> images;
    };

    // The stand-in of a look drawn over some pixels of the pictures.
    struct PlainPicture {
        QRect pixels;
        QImage image;
    };

    struct Ask {
        Picture which;
        int column;
        int row;
    };

    void paintFrame(QPainter& painter, const MorviPainter& frame, QSizeF canvas, double scale, const QRectF& exposed);
    void begin(const MorviPainter& frame, QSizeF canvas, double scale);
    void made(std::uint64_t generation, std::shared_ptr<const MorviTilePictures> pictures);
    // Notes a tile of the current pictures as asked for, once; askWanted() hands the asks to the worker.
    void want(Picture which, int column, int row);
    void askWanted();
    void deliver(std::uint64_t generation, Picture which, int column, int row, const QImage& tile);
    // Copies the area of a picture and asks for the tiles not drawn yet. Where one is not, the frame's first copy
    // (`base`) shows the same tile in the frame's other look when that is drawn, else the earlier scale's picture,
    // else the plain boxes; a later copy shows only the earlier scale's picture there.
    void copy(QPainter& painter, Picture which, const QRectF& area, bool base);
    // The earlier scale's picture over the part of the current tile, else (for the first copy) the plain boxes. The
    // tile is none while the pictures are being made.
    void fillIn(QPainter& painter, Picture which, std::optional<std::pair<int, int>> tile, const QRectF& part,
                bool base);
    // Copies what `tiles` holds of the area; the parts of tiles it does not hold go to `missing`.
    static void copyFrom(QPainter& painter, const Tiles& tiles, Picture which, const QRectF& area,
                         const std::function<void(int column, int row, const QRectF& part)>& missing);
    // The plain stand-in over part of a current tile, or of the canvas: the canvas colour and the picture's slab
    // boxes.
    void drawBoxes(QPainter& painter, Picture which, std::optional<std::pair<int, int>> tile, const QRectF& part);
    // The stand-in of the inactive (0) or the unlit look (1) over those pixels of the pictures.
    PlainPicture drawPlainPicture(std::size_t look, const QRect& pixels) const;

    std::function<void(const QRectF& area)> m_tileReady;
    std::shared_ptr<const MorviLayout> m_layout;
    QSizeF m_canvas;
    double m_scale = 0;
    std::optional<MorviFit> m_fit;
    // The number of the layout, size and scale on show; the tiles of another are dropped when handed over.
    std::uint64_t m_generation = 0;
    Tiles m_current;
    bool m_making = false;
    // Made, and no frame has asked for their tiles yet.
    bool m_unshown = false;
    // What frames copied of each picture while it was being made; its tiles are asked for once it is.
    std::vector<std::pair<Picture, QRectF>> m_shownWhileMaking;
    // The plain boxes of the inactive and the unlit picture, in drawing order.
    std::array<std::vector<MorviSlab>, 2> m_plain;
    // Their stand-ins, drawn for the area on show by a frame that shows one pixel for one, kept until the tiles
    // asked for are in.
    std::array<PlainPicture, 2> m_plainPictures;
    std::array<std::vector<bool>, 3> m_asked;
    std::size_t m_waiting = 0;
    // The tiles the frame being drawn asks for.
    std::vector<Ask> m_asks;
    // The same layout at the last scale whose asked tiles were all drawn, shown stretched meanwhile.
    Tiles m_earlier;
    MorviTileWorker m_worker;
};
