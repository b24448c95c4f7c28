#pragma once

#include <QRgb>

class QImage;
class QWidget;

// How a frame fills its surface: stretched over the whole widget (each side scaled on its own), or scaled to cover
// it with its aspect ratio kept, the overflow cut off evenly on both sides.
enum class FrameFit {
    stretch = 0,
    cover = 1,
};

// Where a 3D view's frames are shown: an RGBA 8888 image (top row first; a pixel that is not opaque shows as its
// straight alpha over black) filling the widget as its fit says, and the backdrop colour where there is none.
// The surface holds only the image on screen; presenting another releases it.
class FrameSurface {
public:
    virtual ~FrameSurface() = default;

    virtual QWidget* widget() = 0;
    // Shows the image in place of the previous one, which is released.
    virtual void present(const QImage& image) = 0;
    // Releases the image on screen; the backdrop is shown until the next one.
    virtual void clear() = 0;
    virtual bool hasFrame() const = 0;
    virtual bool usesOpenGl() const = 0;

    // Stretched over black unless set otherwise.
    void setFit(FrameFit fit);
    FrameFit fit() const { return m_fit; }
    void setBackdrop(QRgb colour);
    QRgb backdrop() const { return m_backdrop; }

    // A surface that uploads frames as a GL texture where the platform paints through OpenGL (a hardware renderer,
    // platformPaintPath), else one that paints them with the raster engine; a child widget of the parent.
    static FrameSurface* create(QWidget* parent);

protected:
    FrameSurface();

private:
    FrameFit m_fit = FrameFit::stretch;
    QRgb m_backdrop;
};
