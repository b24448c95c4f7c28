#pragma once

#include <optional>

#include <QGraphicsView>

#include "morvi/morvi_painter.h"
#include "morvi/ui/morvi_canvas_layers.h"

// The HUD's canvas: the painter's layout drawn over the whole view, in a view the user pans by dragging and zooms
// with the wheel (0.8× to 2.5×, around the pointer; panning stays within the canvas). The view opens fitted to
// the layout: zoomed so that its slabs fill the view (within those limits) and centred on them, again for a layout
// of another shape and when the view is resized; new painters of the same shape keep the user's pan and zoom. A new
// painter repaints only when MorviPainter::shouldRepaint says so, and then only the slabs whose look changed (all of
// them when the glow moves, or the layout or its fit); several painters set within one event-loop pass cost one paint.
// Frames are copied from the layout's pictures (MorviCanvasLayers), made and drawn by tiles on a worker as frames
// first show them and again only for another layout, size or zoom; each tile is repainted as it is handed over.
class MorviCanvasView : public QGraphicsView {
    Q_OBJECT

public:
    static constexpr double kMinZoom = 0.8;
    static constexpr double kMaxZoom = 2.5;
    // Room left around the slabs of a fitted view, in view pixels.
    static constexpr double kFitMargin = 12;

    explicit MorviCanvasView(QWidget* parent = nullptr);

    void setPainter(MorviPainter painter);
    const std::optional<MorviPainter>& painter() const { return m_painter; }
    double zoom() const;
    // The zoom at which the painter's slabs fill the view, within kMinZoom..kMaxZoom.
    double fittedZoom() const;

    // The layout as the canvas shows it, unzoomed, at the canvas's size.
    QImage render() const;
    // The pictures frames are copied from.
    const MorviCanvasLayers& layers() const { return m_layers; }

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The canvas area (scene units) where `next` looks otherwise than the painter on show, or everything.
    QRectF changedArea(const MorviPainter& next) const;
    void fitToLayout();

    std::optional<MorviPainter> m_painter;
    MorviCanvasLayers m_layers;
};
