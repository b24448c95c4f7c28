#include "engine/ui/raster_frame_surface.h"

#include <utility>

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/engine_viewport_rules.h"
#include "engine/frame_change.h"

namespace {

#if defined(__x86_64__)
// One pixel of RGBA bytes as 0xFFRRGGBB, its straight alpha over black.
quint32 overBlack(const uchar* rgba) {
    const quint32 alpha = rgba[3];
    const auto scaled = [alpha](quint32 channel) {
        const quint32 product = channel * alpha + 0x80;
        return (product + (product >> 8)) >> 8;
    };
    return 0xFF000000u | scaled(rgba[0]) << 16 | scaled(rgba[1]) << 8 | scaled(rgba[2]);
}

// A row of RGBA bytes into the window's 32-bit ARGB pixels, each over black; eight opaque pixels at a time swap red
// and blue in one shuffle.
__attribute__((target("avx2"))) void writeRow(const uchar* rgba, quint32* argb, int count) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i redBlue = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                             2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rgba + 4 * x));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(pixels, alpha), alpha)) != -1) {
            for (int i = x; i < x + 8; ++i) {
                argb[i] = overBlack(rgba + 4 * i);
            }
            continue;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(argb + x), _mm256_shuffle_epi8(pixels, redBlue));
    }
    for (; x < count; ++x) {
        argb[x] = overBlack(rgba + 4 * x);
    }
}
#endif

// Where the processor has the row pass above; elsewhere Qt's drawImage is the faster way.
bool canWriteInPlace() {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

// A frame of the area's size on the window's own image, with no more than a whole-pixel offset between them, is
// written into that image row by row within the clip, without Qt's conversion passes. False where it does not apply.
bool writeInPlace(QPainter& painter, const QRect& area, const QImage& image) {
    QPaintEngine* engine = painter.paintEngine();
    if (!canWriteInPlace() || engine == nullptr || engine->type() != QPaintEngine::Raster ||
        engine->paintDevice() == nullptr || engine->paintDevice()->devType() != QInternal::Image ||
        image.format() != QImage::Format_RGBA8888 || image.size() != area.size() || painter.hasClipping() ||
        painter.opacity() < 1.0) {
        return false;
    }
    auto* target = static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QTransform& transform = painter.deviceTransform();
    const QPoint offset(qRound(transform.dx()), qRound(transform.dy()));
    if (transform.type() > QTransform::TxTranslate || offset.x() != transform.dx() || offset.y() != transform.dy()) {
        return false;
    }
    const QRect placed = area.translated(offset);
    QRegion region(placed & target->rect());
    const QRegion systemClip = engine->systemClip();
    if (!systemClip.isEmpty()) {
        region &= systemClip;
    }
#if defined(__x86_64__)
    for (const QRect& rect : region) {
        const int left = rect.left() - placed.left();
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const uchar* source = image.constScanLine(y - placed.top()) + 4 * left;
            // The device's own pixels, where its engine writes too: without the detach of scanLine().
            auto* row = reinterpret_cast<quint32*>(const_cast<uchar*>(target->constScanLine(y))) + rect.left();
            writeRow(source, row, rect.width());
        }
    }
#endif
    return true;
}

}  // namespace

RasterFrameSurface::RasterFrameSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RasterFrameSurface::present(const QImage& image) {
    const QImage previous = std::exchange(m_image, image);
    update(changedArea(previous, image));
}

QRegion RasterFrameSurface::changedArea(const QImage& previous, const QImage& image) const {
    const qreal ratio = devicePixelRatioF();
    if (previous.isNull() || image.size() != (QSizeF(size()) * ratio).toSize()) {
        return QRegion(rect());
    }
    const QRegion change = frameChange(previous, image);
    if (ratio == 1) {
        return change;
    }
    // Each changed device pixel's logical place, with a pixel more around it where the scaling blends neighbours.
    QRegion area;
    for (const QRect& pixels : change) {
        area += QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio)
                    .toAlignedRect()
                    .adjusted(-1, -1, 1, 1);
    }
    return area & rect();
}

void RasterFrameSurface::clear() {
    m_image = QImage();
    update();
}

void RasterFrameSurface::paintFrame(QPainter& painter, const QRect& area, const QImage& image, FrameFit fit) {
    // Both fits show a frame of the area's size whole and unscaled.
    if (writeInPlace(painter, area, image)) {
        return;
    }
    const QRectF source =
        fit == FrameFit::cover ? coverSourceRect(QSizeF(image.size()), QSizeF(area.size())) : QRectF(image.rect());
    // The image replaces what was there, premultiplied on the way: on the opaque window that is the frame's
    // straight alpha over black, without a fill and a blend of the whole area first.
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

#include "moc_raster_frame_surface.cpp"
