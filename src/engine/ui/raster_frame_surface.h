#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "engine/ui/frame_surface.h"

class QPainter;

// The surface where the platform does not paint through OpenGL (no context, or a software renderer): paints the
// image with QPainter. A frame shown unscaled repaints only where it differs from the one before, so the widgets
// over the surface paint again only over a change.
class RasterFrameSurface : public QWidget, public FrameSurface {
    Q_OBJECT

public:
    explicit RasterFrameSurface(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void present(const QImage& image) override;
    void clear() override;
    bool hasFrame() const override { return !m_image.isNull(); }
    bool usesOpenGl() const override { return false; }

    // Draws the frame over the area as the fit says, replacing what was there.
    static void paintFrame(QPainter& painter, const QRect& area, const QImage& image, FrameFit fit);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What presenting the image repaints: where it differs from the previous one when shown unscaled, else all.
    QRegion changedArea(const QImage& previous, const QImage& image) const;

    QImage m_image;
};
