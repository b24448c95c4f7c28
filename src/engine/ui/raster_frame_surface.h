#pragma once

#include <QImage>
#include <QWidget>

#include "engine/ui/frame_surface.h"

// The fallback surface where no OpenGL context can be made: paints the image with QPainter over black.
class RasterFrameSurface : public QWidget, public FrameSurface {
    Q_OBJECT

public:
    explicit RasterFrameSurface(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void present(const QImage& image) override;
    void clear() override;
    bool hasFrame() const override { return !m_image.isNull(); }
    bool usesOpenGl() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
