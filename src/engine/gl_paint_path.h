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

// The OpenGL renderer's name when a context can be made and made current here, else empty; probed once.
QString openGlRenderer();

// paintPathFor(openGlRenderer()).
PaintPath platformPaintPath();
