#include "morvi/ui/morvi_canvas_layers.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "morvi/ui/morvi_layout_painting.h"
#include "widgets/app_theme.h"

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
        m_pictures = {};
    }
    const std::optional<MorviFit> fit = frame.fit(canvas);
    const QRectF area = exposed & QRectF(QPointF(0, 0), canvas);
    if (!fit || area.isEmpty()) {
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
            const QRectF box = MorviPainter::slabBox(nodes[i], *fit)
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

const QImage& MorviCanvasLayers::ensure(Picture which, const MorviPainter& frame) {
    QImage& image = m_pictures[static_cast<std::size_t>(which)];
    if (!image.isNull()) {
        return image;
    }
    const QSize size(std::max(1, static_cast<int>(std::ceil(m_canvas.width() * m_scale))),
                     std::max(1, static_cast<int>(std::ceil(m_canvas.height() * m_scale))));
    image = QImage(size, QImage::Format_RGB32);
    image.fill(QColor::fromRgba(AppColors::kMorviCanvas));
    QPainter painter(&image);
    painter.scale(m_scale, m_scale);
    static constexpr MorviSlabLook kLooks[] = {{false, 0.0}, {true, 0.0}, {true, 1.0}};
    paintMorviLayout(painter, frame, m_canvas, kLooks[static_cast<std::size_t>(which)]);
    return image;
}

void MorviCanvasLayers::copy(QPainter& painter, Picture which, const MorviPainter& frame, const QRectF& area) {
    const QImage& image = ensure(which, frame);
    painter.drawImage(area, image,
                      QRectF(area.x() * m_scale, area.y() * m_scale, area.width() * m_scale, area.height() * m_scale));
}
