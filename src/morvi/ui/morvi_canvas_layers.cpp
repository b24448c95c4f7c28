#include "morvi/ui/morvi_canvas_layers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QPainter>

#include "morvi/ui/morvi_layout_painting.h"
#include "morvi/ui/morvi_theme.h"

namespace {

// An active outline is 2 wide, centred on the box's edge.
constexpr double kOutlineMargin = 1.5;

std::size_t pictureIndex(MorviPicture which) {
    return static_cast<std::size_t>(which);
}

}  // namespace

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
    for (const Ask& ask : std::exchange(m_asks, {})) {
        m_worker.ask(m_current.pictures, ask.which, ask.column, ask.row);
    }
}

void MorviCanvasLayers::paintFrame(QPainter& painter, const MorviPainter& frame, QSizeF canvas, double scale,
                                   const QRectF& exposed) {
    const double pixels = canvas.width() * canvas.height() * scale * scale;
    if (pixels > kMaxPixels) {
        scale *= std::sqrt(kMaxPixels / pixels);
    }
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
    if (alike && looks[0].active) {
        copy(painter, Picture::unlit, area, true);
        painter.setOpacity(std::clamp(looks[0].glow, 0.0, 1.0));
        copy(painter, Picture::lit, area, false);
        painter.setOpacity(1);
        return;
    }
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
            const QRectF box = MorviPainter::slabBox(nodes[i], *m_fit)
                                   .adjusted(-kOutlineMargin, -kOutlineMargin, kOutlineMargin, kOutlineMargin) &
                               area;
            if (box.isEmpty()) {
                continue;
            }
            copy(painter, Picture::unlit, box, false);
            painter.setOpacity(std::clamp(looks[i].glow, 0.0, 1.0));
            copy(painter, Picture::lit, box, false);
            painter.setOpacity(1);
        }
    }
}

std::size_t MorviCanvasLayers::tilesDrawn(Picture which) const {
    const std::vector<QImage>& tiles = m_current.images[pictureIndex(which)];
    return static_cast<std::size_t>(
        std::count_if(tiles.begin(), tiles.end(), [](const QImage& t) { return !t.isNull(); }));
}

std::size_t MorviCanvasLayers::tileCount() const {
    return m_current.images[0].size();
}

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
    m_worker.start(++m_generation);
    m_asks.clear();
    m_current = {};
    m_asked = {};
    m_waiting = 0;
    m_unshown = false;
    m_making = m_fit.has_value();
    m_plain = {};
    if (m_fit) {
        m_worker.make(frame, *m_fit, canvas, scale);
        m_plain[0] = frame.plainSlabs(*m_fit, {false, 0});
        m_plain[1] = m_plain[0];
        for (MorviSlab& slab : m_plain[1]) {
            MorviPainter::setLook(slab, {true, 0});
        }
    }
}

void MorviCanvasLayers::made(std::uint64_t generation, std::shared_ptr<const MorviTilePictures> pictures) {
    if (generation != m_generation) {
        return;
    }
    m_making = false;
    m_unshown = true;
    const std::size_t count =
        static_cast<std::size_t>(pictures->columns()) * static_cast<std::size_t>(pictures->rows());
    m_current.pictures = std::move(pictures);
    for (std::size_t picture = 0; picture < m_asked.size(); ++picture) {
        m_current.images[picture].assign(count, QImage());
        m_asked[picture].assign(count, false);
    }
    if (m_tileReady) {
        m_tileReady(QRectF(QPointF(0, 0), m_canvas));
    }
}

void MorviCanvasLayers::deliver(std::uint64_t generation, Picture which, int column, int row, const QImage& tile) {
    if (generation != m_generation || !m_current.pictures) {
        return;
    }
    const std::size_t index = m_current.pictures->tileIndex(column, row);
    m_current.images[pictureIndex(which)][index] = tile;
    if (--m_waiting == 0) {
        m_earlier = {};
    }
    if (m_tileReady) {
        m_tileReady(m_current.pictures->tileArea(column, row));
    }
}

void MorviCanvasLayers::copy(QPainter& painter, Picture which, const QRectF& area, bool base) {
    if (!m_current.pictures) {
        fillIn(painter, which, std::nullopt, area, base);
        return;
    }
    copyFrom(painter, m_current, which, area, [&](int column, int row, const QRectF& part) {
        const std::size_t index = m_current.pictures->tileIndex(column, row);
        if (!m_asked[pictureIndex(which)][index]) {
            m_asked[pictureIndex(which)][index] = true;
            ++m_waiting;
            m_asks.push_back({which, column, row});
        }
        if (!base) {
            fillIn(painter, which, std::pair(column, row), part, false);
            return;
        }
        // The same tile in the other look of the frame's first copy, where it is drawn already.
        const Picture other = which == Picture::inactive ? Picture::unlit : Picture::inactive;
        copyFrom(painter, m_current, other, part,
                 [&](int, int, const QRectF& gap) { fillIn(painter, which, std::pair(column, row), gap, true); });
    });
}

void MorviCanvasLayers::fillIn(QPainter& painter, Picture which, std::optional<std::pair<int, int>> tile,
                               const QRectF& part, bool base) {
    if (m_earlier.pictures) {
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
    const QRectF pixels(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale);
    const int firstColumn = std::max(0, static_cast<int>(std::floor(pixels.left() / kTilePixels)));
    const int lastColumn =
        std::min(pictures.columns() - 1, static_cast<int>(std::ceil(pixels.right() / kTilePixels)) - 1);
    const int firstRow = std::max(0, static_cast<int>(std::floor(pixels.top() / kTilePixels)));
    const int lastRow = std::min(pictures.rows() - 1, static_cast<int>(std::ceil(pixels.bottom() / kTilePixels)) - 1);
    const std::vector<QImage>& images = tiles.images[pictureIndex(which)];
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QRectF bounds(column * kTilePixels, row * kTilePixels, kTilePixels, kTilePixels);
            const QRectF part = pixels & bounds;
            if (part.isEmpty()) {
                continue;
            }
            const QRectF shown(part.x() / scale, part.y() / scale, part.width() / scale, part.height() / scale);
            const QImage& image = images[pictures.tileIndex(column, row)];
            if (image.isNull()) {
                missing(column, row, shown);
                continue;
            }
            painter.drawImage(shown, image, part.translated(-bounds.topLeft()));
        }
    }
}

void MorviCanvasLayers::drawBoxes(QPainter& painter, Picture which, std::optional<std::pair<int, int>> tile,
                                  const QRectF& part) const {
    painter.fillRect(part, QColor::fromRgba(AppColors::kMorviCanvas));
    // A base copy is of the inactive or the unlit picture.
    const std::vector<MorviSlab>& slabs = m_plain[which == Picture::inactive ? 0 : 1];
    if (tile) {
        paintMorviBoxes(painter, slabs, m_current.pictures->slabsOver(tile->first, tile->second), part);
        return;
    }
    std::vector<std::uint32_t> over;
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        if (slabs[i].box.intersects(part)) {
            over.push_back(static_cast<std::uint32_t>(i));
        }
    }
    paintMorviBoxes(painter, slabs, over, part);
}
