#pragma once

#include <QString>

class QImage;
class QWidget;

// Where a 3D view's frames are shown: an RGBA 8888 image (top row first) stretched over the whole widget, black
// where there is none. The surface holds only the image on screen; presenting another releases it.
class FrameSurface {
public:
    virtual ~FrameSurface() = default;

    virtual QWidget* widget() = 0;
    // Shows the image in place of the previous one, which is released.
    virtual void present(const QImage& image) = 0;
    // Releases the image on screen; black is shown until the next one.
    virtual void clear() = 0;
    virtual bool hasFrame() const = 0;
    virtual bool usesOpenGl() const = 0;

    // A surface that uploads frames as a GL texture when this platform has a hardware OpenGL renderer, else one
    // that paints them with the raster engine; a child widget of the parent.
    static FrameSurface* create(QWidget* parent);
    // The OpenGL renderer's name when a context can be made and made current here, else empty; probed once.
    static QString openGlRenderer();
    // Software rasterizers upload, draw and compose a frame several times slower than the raster engine paints it.
    static bool isSoftwareRenderer(const QString& renderer);
};
