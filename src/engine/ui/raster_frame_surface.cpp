#include "engine/ui/raster_frame_surface.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/engine_viewport_rules.h"

namespace {

// One pixel of RGBA bytes as 0xFFRRGGBB, its straight alpha over black.
quint32 overBlack(const uchar* rgba) {
    const quint32 alpha = rgba[3];
    const auto scaled = [alpha](quint32 channel) {
        const quint32 product = channel * alpha + 0x80;
        return (product + (product >> 8)) >> 8;
    };
    return 0xFF000000u | scaled(rgba[0]) << 16 | scaled(rgba[1]) << 8 | scaled(rgba[2]);
}

// A row of RGBA bytes into the window's 32-bit ARGB pixels, each over black; four opaque pixels at a time swap
// red and blue in one step.
void writeRow(const uchar* rgba, quint32* argb, int count) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i greenMask = _mm_set1_epi32(0x0000FF00);
    for (; x + 4 <= count; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + 4 * x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, alphaMask), alphaMask)) != 0xFFFF) {
            for (int i = x; i < x + 4; ++i) {
                argb[i] = overBlack(rgba + 4 * i);
            }
            continue;
        }
        // In memory R, G, B, A is 0xAABBGGRR: swapping the 16-bit halves of 0x00BB00RR gives 0x00RR00BB.
        const __m128i redBlue = _mm_andnot_si128(_mm_or_si128(alphaMask, greenMask), pixels);
        const __m128i swapped = _mm_shufflehi_epi16(_mm_shufflelo_epi16(redBlue, 0xB1), 0xB1);
        const __m128i kept = _mm_and_si128(pixels, _mm_or_si128(alphaMask, greenMask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(argb + x), _mm_or_si128(swapped, kept));
    }
#endif
    for (; x < count; ++x) {
        argb[x] = overBlack(rgba + 4 * x);
    }
}

// A frame of the area's size on the window's own image, with no more than a whole-pixel offset between them, is
// written into that image row by row within the clip, without Qt's conversion passes. False where it does not apply.
bool writeInPlace(QPainter& painter, const QRect& area, const QImage& image) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || engine->paintDevice() == nullptr ||
        engine->paintDevice()->devType() != QInternal::Image || image.format() != QImage::Format_RGBA8888 ||
        image.size() != area.size() || painter.hasClipping() || painter.opacity() < 1.0) {
        return false;
    }
    auto* target = static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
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
    for (const QRect& rect : region) {
        const int left = rect.left() - placed.left();
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const uchar* source = image.constScanLine(y - placed.top()) + 4 * left;
            // The device's own pixels, where its engine writes too: without the detach of scanLine().
            auto* row = reinterpret_cast<quint32*>(const_cast<uchar*>(target->constScanLine(y))) + rect.left();
            writeRow(source, row, rect.width());
        }
    }
    return true;
}

}  // namespace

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
