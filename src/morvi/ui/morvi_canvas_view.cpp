/*
 * Shows a layout by drawing it as the background of a graphics view; no items are added to the
 * scene. The scene rectangle is the canvas, sized from the viewport on resize, and the view's
 * transform carries zoom and pan. A new painter is compared with the one on show to find the area
 * to update, and the paint that follows draws that area through m_layers. Fits to the layout read
 * both the scene rectangle and the current painter, so those are set before fitToLayout() is
 * called.
 */
#include "morvi/ui/morvi_canvas_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>

#include "morvi/ui/morvi_layout_painting.h"
#include "morvi/ui/morvi_theme.h"

namespace {

// The zoom per eighth of a degree of wheel turn.
constexpr double kZoomPerWheelUnit = 1.0015;

}  // namespace

MorviCanvasView::MorviCanvasView(QWidget* parent)
    : QGraphicsView(parent), m_layers([this](const QRectF& area) {
          // The area arrives in scene units, so it is mapped through the current zoom and pan; the
          // extra pixel on each side takes in edges that fall between pixels.
          viewport()->update(mapFromScene(area).boundingRect().adjusted(-1, -1, 1, 1));
      }) {
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::TextAntialiasing);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent;"));
    viewport()->setAutoFillBackground(false);
    // Every frame covers what it exposes, so the widgets under the canvas are not painted with it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void MorviCanvasView::setPainter(MorviPainter painter) {
    const bool repaint = !m_painter || painter.shouldRepaint(*m_painter);
    // A layout in another object but with the same signature counts as the same shape, so pan and
    // zoom stay.
    const bool newShape = !m_painter || (painter.sharedLayout() != m_painter->sharedLayout() &&
                                         painter.layoutSig() != m_painter->layoutSig());
    // The area must be found before m_painter is replaced, since changedArea() compares the two.
    const QRectF changed = repaint ? changedArea(painter) : QRectF();
    m_painter = std::move(painter);
    if (newShape) {
        fitToLayout();
    }
    if (changed.isEmpty()) {
        return;
    }
    if (changed == sceneRect()) {
        viewport()->update();
    } else {
        viewport()->update(mapFromScene(changed).boundingRect().adjusted(-1, -1, 1, 1));
    }
}

QRectF MorviCanvasView::changedArea(const MorviPainter& next) const {
    const QRectF all = sceneRect();
    if (!m_painter || next.sharedLayout() != m_painter->sharedLayout()) {
        return all;
    }
    const std::optional<MorviFit> fit = next.fit(all.size());
    if (!fit) {
        return {};
    }
    // An active outline reaches a pixel beyond the box.
    constexpr double kOutline = 2;
    QRectF changed;
    std::size_t count = 0;
    const std::vector<MorviAnchor>& nodes = next.layout().anchors();
    for (const MorviAnchor& node : nodes) {
        if (next.look(node) != m_painter->look(node)) {
            changed |= MorviPainter::slabBox(node, *fit).adjusted(-kOutline, -kOutline, kOutline, kOutline);
            ++count;
        }
    }
    // With every slab changed the whole canvas is returned, which setPainter() recognises and
    // updates without mapping.
    return count == nodes.size() ? all : changed;
}

double MorviCanvasView::zoom() const {
    return transform().m11();
}

double MorviCanvasView::fittedZoom() const {
    const QSizeF canvas = sceneRect().size();
    const std::optional<MorviFit> fit = m_painter ? m_painter->fit(canvas) : std::nullopt;
    if (!fit) {
        return 1;
    }
    const QRectF slabs = m_painter->slabsBox(*fit);
    const QSizeF view = QSizeF(viewport()->size()) - QSizeF(2 * kFitMargin, 2 * kFitMargin);
    if (slabs.isEmpty() || view.isEmpty()) {
        return 1;
    }
    // The tighter direction decides: a viewport of 1024 × 624 leaves 1000 × 600 within the
    // margins, so slabs of 500 × 400 give min(2, 1.5) = 1.5.
    return std::clamp(std::min(view.width() / slabs.width(), view.height() / slabs.height()), kMinZoom, kMaxZoom);
}

void MorviCanvasView::fitToLayout() {
    const std::optional<MorviFit> fit = m_painter ? m_painter->fit(sceneRect().size()) : std::nullopt;
    if (!fit) {
        return;
    }
    const double zoom = fittedZoom();
    setTransform(QTransform::fromScale(zoom, zoom));
    centerOn(m_painter->slabsBox(*fit).center());
}

QImage MorviCanvasView::render() const {
    const QSizeF canvas = sceneRect().size();
    QImage image(canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (m_painter) {
        QPainter painter(&image);
        paintMorviLayout(painter, *m_painter, canvas);
    }
    return image;
}

void MorviCanvasView::drawBackground(QPainter* painter, const QRectF& rect) {
    const QRectF canvas = sceneRect();
    if (!canvas.contains(rect) || !m_painter) {
        // Zoomed out, the view shows more than the canvas: the rest in the canvas colour.
        painter->fillRect(rect, QColor::fromRgba(AppColors::kMorviCanvas));
    }
    if (m_painter) {
        // The scale is in device pixels: zoom 1.5 on a screen of ratio 2 asks for pictures at 3
        // pixels a canvas unit.
        m_layers.paint(*painter, *m_painter, canvas.size(), zoom() * devicePixelRatioF(), rect);
    }
}

void MorviCanvasView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // The canvas is as large as the view at zoom 1.
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(viewport()->size())));
    fitToLayout();
}

void MorviCanvasView::wheelEvent(QWheelEvent* event) {
    const double wanted = zoom() * std::pow(kZoomPerWheelUnit, event->angleDelta().y());
    const double next = std::clamp(wanted, kMinZoom, kMaxZoom);
    // scale() multiplies the current transform, so the clamped zoom is turned into a ratio: from
    // 2.4, a wheel turn of 120 wants about 2.87, is held to 2.5 and gives a factor of about 1.04.
    const double factor = next / zoom();
    scale(factor, factor);
    event->accept();
}

#include "moc_morvi_canvas_view.cpp"
