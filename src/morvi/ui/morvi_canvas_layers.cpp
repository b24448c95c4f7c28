#include "morvi/ui/morvi_canvas_layers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QTransform>

#include "morvi/ui/morvi_layout_painting.h"
#include "morvi/ui/morvi_theme.h"

namespace {

// An active outline is 2 wide, centred on the box's edge.
constexpr double kOutlineMargin = 1.5;

// How far from a pixel's edge a coordinate may lie and still count as on it.
constexpr double kPixelEdgeSlack = 1e-6;

std::size_t pictureIndex(MorviPicture which) {
    return static_cast<std::size_t>(which);
}

// The slack absorbs rounding left by multiplying with a scale: 255.9999999 counts as lying on edge
// 256.
bool onPixelEdge(double at) {
    return std::abs(at - std::round(at)) < kPixelEdgeSlack;
}

// The whole pixels of a rectangle whose edges lie on pixel edges, else none.
std::optional<QRect> wholePixels(const QRectF& area) {
    if (!onPixelEdge(area.left()) || !onPixelEdge(area.top()) || !onPixelEdge(area.right()) ||
        !onPixelEdge(area.bottom())) {
        return std::nullopt;
    }
    // Rounded, not cut off: a cast alone would turn an accepted 255.9999999 into 255 and lose a
    // pixel.
    const QPoint topLeft(static_cast<int>(std::lround(area.left())), static_cast<int>(std::lround(area.top())));
    const QPoint end(static_cast<int>(std::lround(area.right())), static_cast<int>(std::lround(area.bottom())));
    // Built from a size because QRect's two-corner constructor counts the second corner as inside,
    // which would add one pixel each way.
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

// Calls `each` for every tile of the pictures that meets the area (canvas units), with the tile's bounds and the
// part of the area over it, both in picture pixels.
void eachTileOver(const MorviTilePictures& pictures, const QRectF& area,
                  const std::function<void(int column, int row, const QRectF& bounds, const QRectF& part)>& each) {
    constexpr int kTile = MorviTilePictures::kTilePixels;
    const double scale = pictures.scale();
    const QRectF pixels(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale);
    const int firstColumn = std::max(0, static_cast<int>(std::floor(pixels.left() / kTile)));
    // The right edge is exclusive: an area ending exactly at 2 * kTile gives ceil(2) - 1 = 1, so
    // column 2 is not visited. An area wholly beside the pictures ends up with first greater than
    // last, and the loops do nothing.
    const int lastColumn = std::min(pictures.columns() - 1, static_cast<int>(std::ceil(pixels.right() / kTile)) - 1);
    const int firstRow = std::max(0, static_cast<int>(std::floor(pixels.top() / kTile)));
    const int lastRow = std::min(pictures.rows() - 1, static_cast<int>(std::ceil(pixels.bottom() / kTile)) - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QRectF bounds(column * kTile, row * kTile, kTile, kTile);
            const QRectF part = pixels & bounds;
            if (!part.isEmpty()) {
                each(column, row, bounds, part);
            }
        }
    }
}

// Where the painter shows a picture of that scale one pixel for one, moved by whole pixels: that move.
std::optional<QPoint> oneForOne(const QPainter& painter, double scale) {
    const QTransform& toDevice = painter.worldTransform();
    // Rotation, shear and perspective rank above TxScale and are refused. Both axes must match the
    // picture's scale within a relative slack, and the move must be whole pixels, or a plain pixel
    // copy would differ from the transformed one.
    if (toDevice.type() > QTransform::TxScale || std::abs(toDevice.m11() - scale) > kPixelEdgeSlack * scale ||
        std::abs(toDevice.m22() - scale) > kPixelEdgeSlack * scale || !onPixelEdge(toDevice.dx()) ||
        !onPixelEdge(toDevice.dy())) {
        return std::nullopt;
    }
    return QPoint(static_cast<int>(std::lround(toDevice.dx())), static_cast<int>(std::lround(toDevice.dy())));
}

}  // namespace

// Both callbacks capture this object. The worker is the last member, so it is destroyed first and
// joins its threads while the members the callbacks use still exist.
MorviCanvasLayers::MorviCanvasLayers(std::function<void(const QRectF& area)> tileReady)
    : m_tileReady(std::move(tileReady)),
      m_worker([this](std::uint64_t generation, Picture which, int column, int row,
                      const QImage& tile) { deliver(generation, which, column, row, tile); },
               [this](std::uint64_t generation, std::shared_ptr<const MorviTilePictures> pictures) {
                   made(generation, std::move(pictures));
               }) {}

void MorviCanvasLayers::paint(QPainter& painter, const MorviPainter& frame, QSizeF canvas, double scale,
                              const QRectF& exposed) {
    paintFrame(painter, frame, canvas, scale, exposed);
    if (m_current.pictures) {
        m_unshown = false;
    }
    // Asked once the frame is drawn, so that a worker sharing the core does not hold the frame up.
    askWanted();
}

void MorviCanvasLayers::askWanted() {
    for (const Ask& ask : std::exchange(m_asks, {})) {
        m_worker.ask(m_current.pictures, ask.which, ask.column, ask.row);
    }
}

void MorviCanvasLayers::want(Picture which, int column, int row) {
    const std::size_t index = m_current.pictures->tileIndex(column, row);
    if (!m_asked[pictureIndex(which)][index]) {
        m_asked[pictureIndex(which)][index] = true;
        ++m_waiting;
        m_asks.push_back({which, column, row});
    }
}

void MorviCanvasLayers::paintFrame(QPainter& painter, const MorviPainter& frame, QSizeF canvas, double scale,
                                   const QRectF& exposed) {
    const double pixels = canvas.width() * canvas.height() * scale * scale;
    // The pixel count grows with the square of the scale, hence the root: 4096 by 2048 at scale 1
    // is twice kMaxPixels, so the scale becomes about 0.707.
    if (pixels > kMaxPixels) {
        scale *= std::sqrt(kMaxPixels / pixels);
    }
    // Compares the scale after the cap, as begin() stored it, so an oversized canvas does not
    // start over on every frame. The layout is compared by pointer, and m_layout keeps the old one
    // alive so that its address cannot be reused by a new one.
    if (frame.sharedLayout() != m_layout || canvas != m_canvas || scale != m_scale) {
        begin(frame, canvas, scale);
    }
    const QRectF area = exposed & QRectF(QPointF(0, 0), canvas);
    if (!m_fit || area.isEmpty()) {
        return;
    }

    // Live, every node glows alike: one copy or one blend covers the whole area.
    const std::vector<MorviAnchor>& nodes = frame.layout().anchors();
    std::vector<MorviSlabLook> looks;
    looks.reserve(nodes.size());
    for (const MorviAnchor& node : nodes) {
        looks.push_back(frame.look(node));
    }
    const bool alike = std::all_of(looks.begin(), looks.end(), [&](const MorviSlabLook& l) { return l == looks[0]; });
    // The unlit picture goes down opaque and the lit one over it with the glow as opacity: a glow
    // of 0.25 shows a quarter lit and three quarters unlit. Opacity is put back to 1 because the
    // caller's painter goes on being used.
    if (alike && looks[0].active) {
        copy(painter, Picture::unlit, area, true);
        painter.setOpacity(std::clamp(looks[0].glow, 0.0, 1.0));
        copy(painter, Picture::lit, area, false);
        painter.setOpacity(1);
        return;
    }
    // Some slab is inactive here, so the whole area starts from the inactive picture and each
    // active slab is then laid over it in its own box.
    copy(painter, Picture::inactive, area, true);
    if (alike) {
        return;
    }
    // Branch slabs first, then layer slabs, as the painter draws them.
    for (const bool branches : {true, false}) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].isBranch() != branches || !looks[i].active) {
                continue;
            }
            // Grown so that the outline, which reaches outside the slab's box, is copied too, then
            // cut to the exposed area so that nothing beyond it is painted.
            const QRectF box = MorviPainter::slabBox(nodes[i], *m_fit)
                                   .adjusted(-kOutlineMargin, -kOutlineMargin, kOutlineMargin, kOutlineMargin) &
                               area;
            if (box.isEmpty()) {
                continue;
            }
            // Covers the inactive slab beneath before the lit picture is blended in; otherwise the
            // blend would mix with the inactive look. It is not a base copy, so a tile still
            // missing leaves what the first copy put there.
            copy(painter, Picture::unlit, box, false);
            painter.setOpacity(std::clamp(looks[i].glow, 0.0, 1.0));
            copy(painter, Picture::lit, box, false);
            painter.setOpacity(1);
        }
    }
}

std::size_t MorviCanvasLayers::tilesDrawn(Picture which) const {
    // The list is empty until made() sizes it, so the count is 0 while the pictures are being
    // made.
    const std::vector<QImage>& tiles = m_current.images[pictureIndex(which)];
    return static_cast<std::size_t>(
        std::count_if(tiles.begin(), tiles.end(), [](const QImage& t) { return !t.isNull(); }));
}

std::size_t MorviCanvasLayers::tileCount() const {
    return m_current.images[0].size();
}

// Resets everything tied to the old pictures and queues the making of new ones. The earlier tiles
// are settled first, as that needs the old layout, canvas and waiting count.
void MorviCanvasLayers::begin(const MorviPainter& frame, QSizeF canvas, double scale) {
    if (frame.sharedLayout() != m_layout || canvas != m_canvas) {
        m_earlier = {};
    } else if (m_waiting == 0 && std::any_of(m_current.images.begin(), m_current.images.end(), [](const auto& tiles) {
                   return std::any_of(tiles.begin(), tiles.end(), [](const QImage& t) { return !t.isNull(); });
               })) {
        m_earlier = std::move(m_current);
    }
    m_layout = frame.sharedLayout();
    m_canvas = canvas;
    m_scale = scale;
    m_fit = frame.fit(canvas);
    // Must come before make(): it empties the job queue and sets the generation that later jobs
    // carry.
    m_worker.start(++m_generation);
    m_asks.clear();
    m_current = {};
    m_asked = {};
    m_waiting = 0;
    m_unshown = false;
    m_making = m_fit.has_value();
    m_shownWhileMaking.clear();
    m_plain = {};
    m_plainPictures = {};
    if (m_fit) {
        m_worker.make(frame, *m_fit, canvas, scale);
        // Made here and not on the worker, so the very first frame has boxes to show. The second
        // list is a copy with only the look changed.
        m_plain[0] = frame.plainSlabs(*m_fit, {false, 0});
        m_plain[1] = m_plain[0];
        for (MorviSlab& slab : m_plain[1]) {
            MorviPainter::setLook(slab, {true, 0});
        }
    }
}

void MorviCanvasLayers::made(std::uint64_t generation, std::shared_ptr<const MorviTilePictures> pictures) {
    // A newer begin() has run since this was queued, so these pictures belong to a layout, size or
    // scale no longer on show.
    if (generation != m_generation) {
        return;
    }
    m_making = false;
    const std::size_t count =
        static_cast<std::size_t>(pictures->columns()) * static_cast<std::size_t>(pictures->rows());
    m_current.pictures = std::move(pictures);
    // One null image and one unasked mark for each tile. want() and copyFrom() index these lists
    // by tileIndex(), so they must be sized before either runs on the new pictures.
    for (std::size_t picture = 0; picture < m_asked.size(); ++picture) {
        m_current.images[picture].assign(count, QImage());
        m_asked[picture].assign(count, false);
    }
    if (m_shownWhileMaking.empty()) {
        // No frame showed them yet: the next one asks for its tiles.
        m_unshown = true;
        if (m_tileReady) {
            m_tileReady(QRectF(QPointF(0, 0), m_canvas));
        }
        return;
    }
    // The frames on show already stand in for the tiles they copied: those are asked for without drawing the
    // frames again, and each repaints its area as it is handed over.
    for (const auto& [which, area] : std::exchange(m_shownWhileMaking, {})) {
        // The noted areas can overlap, since several frames may have been painted meanwhile;
        // want() lets each tile through once.
        eachTileOver(*m_current.pictures, area,
                     [&](int column, int row, const QRectF&, const QRectF&) { want(which, column, row); });
    }
    askWanted();
}

void MorviCanvasLayers::deliver(std::uint64_t generation, Picture which, int column, int row, const QImage& tile) {
    if (generation != m_generation || !m_current.pictures) {
        return;
    }
    const std::size_t index = m_current.pictures->tileIndex(column, row);
    m_current.images[pictureIndex(which)][index] = tile;
    // With no tile outstanding, the earlier scale and the cached boxes are freed. Tiles first
    // exposed later raise the count again and are then filled from the other look or from freshly
    // drawn boxes.
    if (--m_waiting == 0) {
        m_earlier = {};
        m_plainPictures = {};
    }
    if (m_tileReady) {
        m_tileReady(m_current.pictures->tileArea(column, row));
    }
}

void MorviCanvasLayers::copy(QPainter& painter, Picture which, const QRectF& area, bool base) {
    if (!m_current.pictures) {
        if (m_making) {
            // There is no tile grid yet to ask from, so the area is kept for made() to turn into
            // tiles.
            m_shownWhileMaking.emplace_back(which, area);
        }
        fillIn(painter, which, std::nullopt, area, base);
        return;
    }
    copyFrom(painter, m_current, which, area, [&](int column, int row, const QRectF& part) {
        want(which, column, row);
        // A later copy must not draw plain boxes: they are opaque and would hide the first copy
        // beneath. Its gaps take the earlier scale's tiles or stay as they are.
        if (!base) {
            fillIn(painter, which, std::pair(column, row), part, false);
            return;
        }
        // The same tile in the other look of the frame's first copy, where it is drawn already.
        const Picture other = which == Picture::inactive ? Picture::unlit : Picture::inactive;
        // Both looks share one grid, so a gap found here is still in the same tile, and the tile's
        // own column and row are passed on.
        copyFrom(painter, m_current, other, part,
                 [&](int, int, const QRectF& gap) { fillIn(painter, which, std::pair(column, row), gap, true); });
    });
}

void MorviCanvasLayers::fillIn(QPainter& painter, Picture which, std::optional<std::pair<int, int>> tile,
                               const QRectF& part, bool base) {
    if (m_earlier.pictures) {
        // The earlier tiles have a grid of their own scale, so the column and row reported here
        // are ignored and the current tile's are kept for drawBoxes().
        copyFrom(painter, m_earlier, which, part, [&](int, int, const QRectF& gap) {
            if (base) {
                drawBoxes(painter, which, tile, gap);
            }
        });
    } else if (base) {
        drawBoxes(painter, which, tile, part);
    }
}

void MorviCanvasLayers::copyFrom(QPainter& painter, const Tiles& tiles, Picture which, const QRectF& area,
                                 const std::function<void(int column, int row, const QRectF& part)>& missing) {
    const MorviTilePictures& pictures = *tiles.pictures;
    const double scale = pictures.scale();
    const std::vector<QImage>& images = tiles.images[pictureIndex(which)];
    // A part on whole pixels shown one for one is copied untransformed, which the raster engine does line by line;
    // through the view's scale it takes the slower transformed path to the same pixels.
    const std::optional<QPoint> moved = oneForOne(painter, scale);
    const QTransform toDevice = painter.worldTransform();
    eachTileOver(pictures, area, [&](int column, int row, const QRectF& bounds, const QRectF& part) {
        // Back from picture pixels to canvas units, the units in which the painter draws and
        // `missing` expects its part.
        const QRectF shown(part.x() / scale, part.y() / scale, part.width() / scale, part.height() / scale);
        const QImage& image = images[pictures.tileIndex(column, row)];
        if (image.isNull()) {
            missing(column, row, shown);
            return;
        }
        const std::optional<QRect> whole = moved ? wholePixels(part) : std::nullopt;
        if (!whole) {
            // The source rectangle is relative to the tile's own image, hence the tile's corner is
            // taken off.
            painter.drawImage(shown, image, part.translated(-bounds.topLeft()));
            return;
        }
        // The move is added by hand while the transform is off. It must be restored before the
        // next tile, because a missing one is drawn in canvas units.
        painter.setWorldTransform(QTransform());
        painter.drawImage(whole->topLeft() + *moved, image, whole->translated(-bounds.topLeft().toPoint()));
        painter.setWorldTransform(toDevice);
    });
}

void MorviCanvasLayers::drawBoxes(QPainter& painter, Picture which, std::optional<std::pair<int, int>> tile,
                                  const QRectF& part) {
    // A base copy is of the inactive or the unlit picture.
    const std::size_t look = which == Picture::inactive ? 0 : 1;
    // Uses the current scale even when the gap came from the earlier tiles, as the cached boxes
    // are drawn at m_scale.
    const QRectF pixels(part.x() * m_scale, part.y() * m_scale, part.width() * m_scale, part.height() * m_scale);
    const std::optional<QPoint> moved = oneForOne(painter, m_scale);
    if (const std::optional<QRect> whole = moved ? wholePixels(pixels) : std::nullopt) {
        // Every frame until the tiles are in shows the same stand-in: it is drawn once for the area on show and
        // copied.
        PlainPicture& plain = m_plainPictures[look];
        // A part inside the cached pixels is reused; anything else replaces the cache with a
        // picture of just this part. A cache that was reset has an empty rectangle, which contains
        // nothing.
        if (!plain.pixels.contains(*whole)) {
            plain = drawPlainPicture(look, *whole);
        }
        const QTransform toDevice = painter.worldTransform();
        painter.setWorldTransform(QTransform());
        // The source is relative to the cache's corner: with the cache starting at pixel 100 and
        // the part at 130, copying starts at 30.
        painter.drawImage(whole->topLeft() + *moved, plain.image, whole->translated(-plain.pixels.topLeft()));
        painter.setWorldTransform(toDevice);
        return;
    }
    painter.fillRect(part, QColor::fromRgba(AppColors::kMorviCanvas));
    const std::vector<MorviSlab>& slabs = m_plain[look];
    if (tile) {
        // The positions from slabsOver() index the plain slabs, so plainSlabs() and slabs() must
        // list the slabs in the same order.
        paintMorviBoxes(painter, slabs, m_current.pictures->slabsOver(tile->first, tile->second), part);
        return;
    }
    // Without a tile there is no list by tile to use, so every slab is tested against the part.
    std::vector<std::uint32_t> over;
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        if (slabs[i].box.intersects(part)) {
            over.push_back(static_cast<std::uint32_t>(i));
        }
    }
    paintMorviBoxes(painter, slabs, over, part);
}

MorviCanvasLayers::PlainPicture MorviCanvasLayers::drawPlainPicture(std::size_t look, const QRect& pixels) const {
    PlainPicture plain{pixels, QImage(pixels.size(), QImage::Format_RGB32)};
    // A new QImage has undefined pixels, so it is filled before any box is drawn.
    plain.image.fill(QColor::fromRgba(AppColors::kMorviCanvas));
    QPainter painter(&plain.image);
    // Moved in pixels first, then scaled, so a canvas point lands at point * scale - corner: at
    // scale 2 with the corner at 100, canvas x 60 lands at 20.
    painter.translate(-pixels.topLeft());
    painter.scale(m_scale, m_scale);
    const QRectF area(pixels.x() / m_scale, pixels.y() / m_scale, pixels.width() / m_scale, pixels.height() / m_scale);
    const std::vector<MorviSlab>& slabs = m_plain[look];
    std::vector<std::uint32_t> over;
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        if (slabs[i].box.intersects(area)) {
            over.push_back(static_cast<std::uint32_t>(i));
        }
    }
    paintMorviBoxes(painter, slabs, over, area);
    return plain;
}
