#pragma once

#include <QImage>
#include <QWidget>

#include "engine/ui/frame_surface.h"

class QPainter;

// The surface where the platform does not paint through OpenGL (no context, or a software renderer): paints the
// image with QPainter.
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
    QImage m_image;
};
