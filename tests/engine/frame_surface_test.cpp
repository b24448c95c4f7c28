#include <iterator>
#include <map>

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "engine/gl_paint_path.h"
#include "engine/ui/frame_surface.h"
#include "engine/ui/raster_frame_surface.h"

namespace {

// Without OpenGL (the offscreen platform) frames are painted by the raster engine; presenting and clearing hold and
// release the one image on screen.
TEST(FrameSurfaceTest, WithoutOpenGlTheRasterSurfaceHoldsOnlyTheImageOnScreen) {
    ASSERT_TRUE(openGlRenderer().isEmpty());
    QWidget parent;
    FrameSurface* surface = FrameSurface::create(&parent);
    EXPECT_FALSE(surface->usesOpenGl());
    EXPECT_EQ(surface->widget()->parentWidget(), &parent);

    QImage frame(64, 64, QImage::Format_RGBA8888);
    frame.fill(Qt::red);
    surface->present(frame);
    EXPECT_TRUE(surface->hasFrame());
    surface->clear();
    EXPECT_FALSE(surface->hasFrame());
}

// The window as the platform shows it, read back from the offscreen screen.
QImage onScreen(QWidget& window) {
    window.repaint();
    return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
}

// The RGBA frame's colours reach the window as they are (red stays red, not swapped with blue), also where the frame
// is stretched over a larger widget; a pixel that is not opaque shows as its straight alpha over black.
TEST(FrameSurfaceTest, TheRasterSurfaceShowsTheFrameColoursOnScreen) {
    const struct {
        QRgb rgba;   // the frame's pixel as RGBA bytes, qRgba order
        QRgb shown;  // the window's pixel
    } cases[] = {
        {qRgba(200, 30, 10, 255), qRgb(200, 30, 10)},  {qRgba(10, 190, 40, 255), qRgb(10, 190, 40)},
        {qRgba(20, 40, 230, 255), qRgb(20, 40, 230)},  {qRgba(255, 255, 255, 255), qRgb(255, 255, 255)},
        {qRgba(200, 100, 50, 128), qRgb(100, 50, 25)},
    };
    constexpr int kBand = 8;
    constexpr int kCount = static_cast<int>(std::size(cases));
    // One vertical band of each colour; RGBA8888 holds the bytes R, G, B, A in memory.
    QImage frame(kBand * kCount, kBand, QImage::Format_RGBA8888);
    for (int i = 0; i < kCount; ++i) {
        for (int y = 0; y < kBand; ++y) {
            for (int x = i * kBand; x < (i + 1) * kBand; ++x) {
                frame.setPixel(x, y, cases[i].rgba);
            }
        }
    }
    ASSERT_EQ(frame.constBits()[0], 200);  // R first in memory, as the engine writes it

    for (const int scale : {1, 3}) {
        RasterFrameSurface surface;
        surface.resize(frame.size() * scale);
        surface.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
        surface.present(frame);
        const QImage shown = onScreen(surface);
        ASSERT_EQ(shown.size(), frame.size() * scale);
        for (int i = 0; i < kCount; ++i) {
            const QRgb pixel = shown.pixel((i * kBand + kBand / 2) * scale, kBand / 2 * scale);
            EXPECT_NEAR(qRed(pixel), qRed(cases[i].shown), 1) << "band " << i << ", scale " << scale;
            EXPECT_NEAR(qGreen(pixel), qGreen(cases[i].shown), 1) << "band " << i << ", scale " << scale;
            EXPECT_NEAR(qBlue(pixel), qBlue(cases[i].shown), 1) << "band " << i << ", scale " << scale;
        }

        surface.clear();
        EXPECT_EQ(onScreen(surface).pixel(0, 0), qRgb(0, 0, 0)) << "scale " << scale;
    }
}

// Drawn unscaled into an image of the window's formats, with an offset and with a clip, the frame lands in its place
// and no further, each pixel its straight alpha over black. 17 pixels wide: an opaque run of eight, eight with a pixel
// that is not opaque among them, one more.
TEST(FrameSurfaceTest, AFrameOfTheAreasSizeLandsInItsPlaceOverBlackInEveryImageFormat) {
    const QRgb rgba[] = {
        qRgba(9, 8, 7, 255),     qRgba(250, 0, 1, 255),     qRgba(0, 250, 1, 255),   qRgba(1, 0, 250, 255),
        qRgba(60, 70, 80, 255),  qRgba(128, 128, 128, 255), qRgba(3, 200, 100, 255), qRgba(255, 254, 253, 255),
        qRgba(200, 30, 10, 255), qRgba(10, 190, 40, 255),   qRgba(20, 40, 230, 255), qRgba(255, 255, 255, 255),
        qRgba(1, 2, 3, 255),     qRgba(200, 100, 50, 128),  qRgba(0, 0, 0, 255),     qRgba(90, 80, 70, 255),
        qRgba(40, 50, 60, 0),
    };
    constexpr int kWidth = static_cast<int>(std::size(rgba));
    QImage frame(kWidth, 2, QImage::Format_RGBA8888);
    for (int x = 0; x < kWidth; ++x) {
        frame.setPixel(x, 0, rgba[x]);
        frame.setPixel(x, 1, rgba[kWidth - 1 - x]);
    }
    const QRgb untouched = qRgb(20, 40, 230);
    const QPoint offset(2, 1);
    const struct {
        QImage::Format format;
        QRect clip;  // in the painter's coordinates; empty for none
    } cases[] = {
        {QImage::Format_RGB32, {}},
        {QImage::Format_ARGB32_Premultiplied, {}},
        {QImage::Format_RGB32, QRect(3, 0, 4, 1)},
    };
    for (const auto& c : cases) {
        QImage target(kWidth + 4, 4, c.format);
        target.fill(untouched);
        {
            QPainter painter(&target);
            painter.translate(offset);
            if (!c.clip.isEmpty()) {
                painter.setClipRect(c.clip);
            }
            RasterFrameSurface::paintFrame(painter, frame.rect(), frame, FrameFit::cover);
        }
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const QPoint at = QPoint(x, y) - offset;
                const bool drawn = frame.rect().contains(at) && (c.clip.isEmpty() || c.clip.contains(at));
                const QRgb expected = drawn ? qPremultiply(frame.pixel(at)) : untouched;
                const auto where = [&] { return testing::Message() << c.format << " at " << x << "," << y; };
                // Both formats hold premultiplied channels: the colour over black.
                const QRgb pixel = reinterpret_cast<const QRgb*>(target.constScanLine(y))[x];
                EXPECT_NEAR(qRed(pixel), qRed(expected), 1) << where();
                EXPECT_NEAR(qGreen(pixel), qGreen(expected), 1) << where();
                EXPECT_NEAR(qBlue(pixel), qBlue(expected), 1) << where();
            }
        }
    }
}

// Covering keeps the frame's aspect ratio and cuts the overflow off evenly on both sides: of three square bands side
// by side, a square surface shows only the middle one. Without a frame the surface shows its backdrop.
TEST(FrameSurfaceTest, TheRasterSurfaceCoversItsAreaAndShowsItsBackdropWithoutAFrame) {
    const QRgb bands[] = {qRgb(200, 30, 10), qRgb(10, 190, 40), qRgb(20, 40, 230)};
    constexpr int kBand = 8;
    QImage frame(kBand * 3, kBand, QImage::Format_RGBA8888);
    for (int x = 0; x < frame.width(); ++x) {
        for (int y = 0; y < kBand; ++y) {
            frame.setPixel(x, y, bands[x / kBand]);
        }
    }
    RasterFrameSurface surface;
    surface.setFit(FrameFit::cover);
    surface.setBackdrop(0xFF1A1530);
    surface.resize(2 * kBand, 2 * kBand);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    EXPECT_EQ(onScreen(surface).pixel(kBand, kBand), qRgb(0x1A, 0x15, 0x30));

    surface.present(frame);
    const QImage shown = onScreen(surface);
    // Away from the band's edges, where the smooth scaling blends in its neighbours.
    for (const QPoint at : {QPoint(3, 3), QPoint(12, 3), QPoint(3, 12), QPoint(12, 12)}) {
        const QRgb pixel = shown.pixel(at);
        EXPECT_NEAR(qRed(pixel), qRed(bands[1]), 2) << at.x() << "," << at.y();
        EXPECT_NEAR(qGreen(pixel), qGreen(bands[1]), 2) << at.x() << "," << at.y();
        EXPECT_NEAR(qBlue(pixel), qBlue(bands[1]), 2) << at.x() << "," << at.y();
    }
}

// Inside a window the frame lands on the surface's own place and no further, and a widget over the surface stays
// on top of it when only the surface paints again.
TEST(FrameSurfaceTest, InsideAWindowTheFrameLandsInItsPlaceUnderTheWidgetsOverIt) {
    const auto filled = [](QWidget& widget, QColor colour) {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, colour);
        widget.setPalette(palette);
        widget.setAutoFillBackground(true);
    };
    QWidget window;
    filled(window, QColor(20, 40, 230));
    window.resize(40, 30);
    RasterFrameSurface surface(&window);
    surface.setGeometry(10, 5, 20, 20);
    QWidget over(&window);
    filled(over, QColor(250, 220, 0));
    over.setGeometry(12, 7, 4, 4);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QImage frame(20, 20, QImage::Format_RGBA8888);
    frame.fill(QColor(200, 30, 10));
    surface.present(frame);
    surface.repaint();
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
    const struct {
        QPoint at;
        QRgb colour;
    } cases[] = {
        {QPoint(10, 5), qRgb(200, 30, 10)},  {QPoint(29, 24), qRgb(200, 30, 10)}, {QPoint(20, 20), qRgb(200, 30, 10)},
        {QPoint(9, 5), qRgb(20, 40, 230)},   {QPoint(30, 24), qRgb(20, 40, 230)}, {QPoint(10, 4), qRgb(20, 40, 230)},
        {QPoint(10, 25), qRgb(20, 40, 230)}, {QPoint(13, 8), qRgb(250, 220, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown.pixel(c.at), c.colour) << c.at.x() << "," << c.at.y();
    }
}

// The paint events that reach the widgets it watches: how many, and the region of the last.
class PaintLog : public QObject {
public:
    void watch(QWidget& widget) { widget.installEventFilter(this); }
    int count(QWidget& widget) const { return m_counts.count(&widget) ? m_counts.at(&widget) : 0; }
    QRegion last(QWidget& widget) const { return m_regions.count(&widget) ? m_regions.at(&widget) : QRegion(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++m_counts[watched];
            m_regions[watched] = static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

private:
    std::map<QObject*, int> m_counts;
    std::map<QObject*, QRegion> m_regions;
};

// A frame shown unscaled repaints the surface only where it differs from the frame before: a widget over the
// surface, away from the change, is not painted again, and a frame equal to the one before asks for no repaint. The
// window shows each new frame whole.
TEST(FrameSurfaceTest, ANewFrameRepaintsOnlyWhereItDiffersFromTheOneBefore) {
    QWidget window;
    window.resize(60, 40);
    RasterFrameSurface surface(&window);
    surface.setGeometry(window.rect());
    QWidget over(&window);
    over.setGeometry(40, 2, 16, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintLog log;
    log.watch(surface);
    log.watch(over);
    const auto presented = [&](const QImage& frame) {
        const int paints = log.count(surface);
        surface.present(frame);
        return QTest::qWaitFor([&] { return log.count(surface) > paints; });
    };
    const auto boxed = [](QImage frame, const QRect& box, QRgb colour) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                frame.setPixel(x, y, colour);
            }
        }
        return frame;
    };
    const auto shows = [&](const QRect& box, QRgb colour) {
        // The window's pixels as the last paints left them, without painting it again.
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
        for (const QPoint at : {box.topLeft(), box.bottomRight(), box.topLeft() - QPoint(1, 0),
                                box.bottomRight() + QPoint(1, 0), QPoint(0, 0), QPoint(59, 39)}) {
            EXPECT_EQ(shown.pixel(at), box.contains(at) ? colour : qRgb(6, 8, 20)) << at.x() << "," << at.y();
        }
    };

    QImage frame(60, 40, QImage::Format_RGBA8888);
    frame.fill(QColor(6, 8, 20));
    ASSERT_TRUE(presented(frame));
    EXPECT_EQ(log.last(surface), QRegion(surface.rect())) << "the first frame";
    const int overPaints = log.count(over);

    // Each next frame in bytes of its own, as the engine's frames come.
    const QRect disc(5, 20, 12, 10);
    const QImage next = boxed(frame.copy(), disc, qRgba(70, 180, 70, 255));
    ASSERT_TRUE(presented(next));
    EXPECT_EQ(log.last(surface), QRegion(disc));
    EXPECT_EQ(log.count(over), overPaints) << "the widget over the surface, away from the change";
    shows(disc, qRgb(70, 180, 70));

    // An equal frame adds nothing to the next frame's repaint.
    surface.present(next.copy());
    const QRect moved(30, 25, 6, 6);
    ASSERT_TRUE(presented(boxed(boxed(next.copy(), disc, qRgba(6, 8, 20, 255)), moved, qRgba(230, 80, 30, 255))));
    EXPECT_EQ(log.last(surface), QRegion(QRect(5, 20, 31, 11)));
    EXPECT_EQ(log.count(over), overPaints);
    shows(moved, qRgb(230, 80, 30));
}

}  // namespace
