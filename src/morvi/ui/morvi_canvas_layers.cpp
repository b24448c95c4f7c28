#include "morvi/ui/morvi_canvas_layers.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "morvi/ui/morvi_layout_painting.h"
#include "morvi/ui/morvi_theme.h"

namespace {

// An active outline is 2 wide, centred on the box's edge.
constexpr double kOutlineMargin = 1.5;

}  // namespace

void MorviCanvasLayers::paint(QPainter& painter, const MorviPainter& frame, QSizeF canvas, double scale,
                              const QRectF& exposed) {
    const double pixels = canvas.width() * canvas.height() * scale * scale;
    if (pixels > kMaxPixels) {
        scale *= std::sqrt(kMaxPixels / pixels);
    }
    if (frame.sharedLayout() != m_layout || canvas != m_canvas || scale != m_scale) {
        m_layout = frame.sharedLayout();
        m_canvas = canvas;
        m_scale = scale;
        m_pixels = QSize(std::max(1, static_cast<int>(std::ceil(canvas.width() * scale))),
                         std::max(1, static_cast<int>(std::ceil(canvas.height() * scale))));
        m_columns = (m_pixels.width() + kTilePixels - 1) / kTilePixels;
        m_rows = (m_pixels.height() + kTilePixels - 1) / kTilePixels;
        m_fit = frame.fit(canvas);
        m_strokes = m_fit ? frame.strokes(*m_fit) : std::vector<MorviStroke>();
        m_strokeReach.clear();
        for (const MorviStroke& stroke : m_strokes) {
            m_strokeReach.push_back(morviStrokeReach(stroke));
        }
        m_items = {};
        for (std::vector<QImage>& tiles : m_tiles) {
            tiles.assign(tileCount(), QImage());
        }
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
        copy(painter, Picture::unlit, frame, area);
        painter.setOpacity(std::clamp(looks[0].glow, 0.0, 1.0));
        copy(painter, Picture::lit, frame, area);
        painter.setOpacity(1);
        return;
    }
    copy(painter, Picture::inactive, frame, area);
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
            copy(painter, Picture::unlit, frame, box);
            painter.setOpacity(std::clamp(looks[i].glow, 0.0, 1.0));
            copy(painter, Picture::lit, frame, box);
            painter.setOpacity(1);
        }
    }
}

std::size_t MorviCanvasLayers::tilesDrawn(Picture which) const {
    const std::vector<QImage>& tiles = m_tiles[static_cast<std::size_t>(which)];
    return static_cast<std::size_t>(
        std::count_if(tiles.begin(), tiles.end(), [](const QImage& t) { return !t.isNull(); }));
}

const QImage& MorviCanvasLayers::tile(Picture which, const MorviPainter& frame, int column, int row) {
    const auto picture = static_cast<std::size_t>(which);
    QImage& image = m_tiles[picture][static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                                     static_cast<std::size_t>(column)];
    if (!image.isNull()) {
        return image;
    }
    std::optional<Items>& items = m_items[picture];
    if (!items) {
        static constexpr MorviSlabLook kLooks[] = {{false, 0.0}, {true, 0.0}, {true, 1.0}};
        items.emplace();
        items->slabs = frame.slabs(*m_fit, kLooks[picture]);
        for (const MorviSlab& slab : items->slabs) {
            items->reach.push_back(morviSlabReach(slab));
        }
    }
    const QRect pixels =
        QRect(column * kTilePixels, row * kTilePixels, kTilePixels, kTilePixels) & QRect(QPoint(0, 0), m_pixels);
    image = QImage(pixels.size(), QImage::Format_RGB32);
    image.fill(QColor::fromRgba(AppColors::kMorviCanvas));
    QPainter painter(&image);
    painter.translate(-pixels.topLeft());
    painter.scale(m_scale, m_scale);
    const QRectF area(pixels.x() / m_scale, pixels.y() / m_scale, pixels.width() / m_scale, pixels.height() / m_scale);
    paintMorviItems(painter, m_strokes, m_strokeReach, items->slabs, items->reach, area);
    return image;
}

void MorviCanvasLayers::copy(QPainter& painter, Picture which, const MorviPainter& frame, const QRectF& area) {
    const QRectF pixels(area.x() * m_scale, area.y() * m_scale, area.width() * m_scale, area.height() * m_scale);
    const int firstColumn = std::max(0, static_cast<int>(std::floor(pixels.left() / kTilePixels)));
    const int lastColumn = std::min(m_columns - 1, static_cast<int>(std::ceil(pixels.right() / kTilePixels)) - 1);
    const int firstRow = std::max(0, static_cast<int>(std::floor(pixels.top() / kTilePixels)));
    const int lastRow = std::min(m_rows - 1, static_cast<int>(std::ceil(pixels.bottom() / kTilePixels)) - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QRectF bounds(column * kTilePixels, row * kTilePixels, kTilePixels, kTilePixels);
            const QRectF part = pixels & bounds;
            if (part.isEmpty()) {
                continue;
            }
            const QImage& image = tile(which, frame, column, row);
            painter.drawImage(
                QRectF(part.x() / m_scale, part.y() / m_scale, part.width() / m_scale, part.height() / m_scale), image,
                part.translated(-bounds.topLeft()));
        }
    }
}
