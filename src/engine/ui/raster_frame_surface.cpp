#include "engine/ui/raster_frame_surface.h"

#include <QPainter>

#include "engine/engine_viewport_rules.h"

RasterFrameSurface::RasterFrameSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RasterFrameSurface::present(const QImage& image) {
    m_image = image;
    update();
}

void RasterFrameSurface::clear() {
    m_image = QImage();
    update();
}

void RasterFrameSurface::paintFrame(QPainter& painter, const QRect& area, const QImage& image, FrameFit fit) {
    const QRectF source =
        fit == FrameFit::cover ? coverSourceRect(QSizeF(image.size()), QSizeF(area.size())) : QRectF(image.rect());
    // The image replaces what was there, premultiplied on the way: on the opaque window that is the frame's
    // straight alpha over black, without a fill and a blend of the whole area first. Qt converts RGBA in the pass
    // that writes the backing store.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QSizeF devicePixels = QSizeF(area.size()) * painter.device()->devicePixelRatioF();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, devicePixels != source.size());
    painter.drawImage(QRectF(area), image, source);
}

void RasterFrameSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.fillRect(rect(), QColor::fromRgba(backdrop()));
        return;
    }
    paintFrame(painter, rect(), m_image, fit());
}
