#include <gtest/gtest.h>

#include "engine/gl_paint_path.h"

namespace {

// The splash and the frame surfaces draw through GL only on a hardware renderer.
TEST(GlPaintPathTest, OnlyAHardwareRendererPaintsThroughOpenGl) {
    const struct {
        const char* renderer;
        PaintPath path;
    } cases[] = {
        {"", PaintPath::raster},  // no context could be made
        {"  ", PaintPath::raster},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", PaintPath::raster},
        {"softpipe", PaintPath::raster},
        {"Software Rasterizer", PaintPath::raster},
        {"Google SwiftShader", PaintPath::raster},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", PaintPath::raster},
        {"GDI Generic", PaintPath::raster},
        {"Microsoft Basic Render Driver", PaintPath::raster},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", PaintPath::openGl},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", PaintPath::openGl},
        {"AMD Radeon RX 6600 XT", PaintPath::openGl},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paintPathFor(QString::fromLatin1(c.renderer)), c.path) << c.renderer;
    }
}

}  // namespace
