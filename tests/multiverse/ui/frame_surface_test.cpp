/*
 * Checks how renderer names are sorted into software and hardware, and how a surface holds and
 * releases its frame where OpenGL is missing.
 */
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "multiverse/ui/frame_surface.h"

namespace {

// Each name goes through the check as a whole string, version and bus details included, and a
// failure prints the name concerned.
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
    // A precondition: create() is expected to give the raster surface only because no OpenGL
    // renderer is found, so elsewhere the checks below would mean nothing.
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

}  // namespace
