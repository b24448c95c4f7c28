#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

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

// A GL context is probed only where a device folder holds a GPU's node.
TEST(GlPaintPathTest, OnlyAGpusDeviceNodeCountsAsAHardwareRenderer) {
    const struct {
        QStringList entries;  // files under the device folder; "dri/" alone is an empty folder
        bool gpu;
    } cases[] = {
        {{}, false},
        {{"null", "tty0", "fb0", "nvidiactl"}, false},
        {{"dri/"}, false},
        {{"dri/card0"}, true},
        {{"dri/renderD128"}, true},
        {{"nvidia0"}, true},
        {{"dxg"}, true},
    };
    for (const auto& c : cases) {
        QTemporaryDir dev;
        ASSERT_TRUE(dev.isValid());
        for (const QString& entry : c.entries) {
            const QString path = dev.filePath(entry);
            ASSERT_TRUE(QDir().mkpath(entry.endsWith('/') ? path : QFileInfo(path).path()));
            if (!entry.endsWith('/')) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
            }
        }
        EXPECT_EQ(gpuDeviceIn(dev.path()), c.gpu) << qPrintable(c.entries.join(','));
    }
}

}  // namespace
