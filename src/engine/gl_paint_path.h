#pragma once

#include <QString>

// How a widget that could draw with OpenGL draws: through GL, or with the raster engine into an image.
enum class PaintPath {
    raster = 0,
    openGl = 1,
};

// GL only on a hardware renderer. Without a context (an empty name) or on a software rasterizer, the raster engine:
// once a GL widget has been in a window, the whole window is composed through GL, which a software rasterizer does
// several times slower than the raster engine paints it.
PaintPath paintPathFor(const QString& renderer);

// Whether the device folder holds a node a hardware GL driver renders through (dri/card*, dri/renderD*, nvidia*,
// dxg).
bool gpuDeviceIn(const QString& devFolder);

// The OpenGL renderer's name when a context can be made and made current here, else empty; probed once. On Linux
// without a GPU's device node in /dev no context is made: it would only load the software rasterizer, whose
// libraries stay resident (about 50 MB) for the rest of the run.
QString openGlRenderer();

// paintPathFor(openGlRenderer()).
PaintPath platformPaintPath();
