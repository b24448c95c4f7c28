#include "engine/ui/raster_frame_surface.h"

#include <QPainter>

#include "widgets/app_theme.h"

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

void RasterFrameSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.fillRect(rect(), QColor::fromRgb(AppColors::kBackdrop));
        return;
    }
    // The image replaces what was there, premultiplied on the way: on the opaque window that is the frame's
    // straight alpha over black, without a fill and a blend of the whole area first. Qt converts RGBA in the pass
    // that writes the backing store; converting it here first would add a pass (bench/frame_present_bench).
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QSizeF devicePixels = QSizeF(size()) * devicePixelRatioF();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, devicePixels != QSizeF(m_image.size()));
    painter.drawImage(rect(), m_image);
}
