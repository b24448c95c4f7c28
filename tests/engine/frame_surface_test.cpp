#include <iterator>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "engine/ui/frame_surface.h"
#include "engine/ui/raster_frame_surface.h"

namespace {

TEST(FrameSurfaceTest, SoftwareRenderersAreToldFromHardwareOnes) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"GDI Generic", true},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 XT", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameSurface::isSoftwareRenderer(c.renderer), c.software) << c.renderer;
    }
}

// Without OpenGL (the offscreen platform) frames are painted by the raster engine; presenting and clearing hold and
// release the one image on screen.
TEST(FrameSurfaceTest, WithoutOpenGlTheRasterSurfaceHoldsOnlyTheImageOnScreen) {
    ASSERT_TRUE(FrameSurface::openGlRenderer().isEmpty());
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

}  // namespace
