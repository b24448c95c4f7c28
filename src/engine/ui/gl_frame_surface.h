#pragma once

#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWidget>

#include "engine/ui/frame_surface.h"

// Uploads each frame's RGBA bytes as they are into one GL texture (no swizzle, no conversion on the CPU) and draws
// it over the widget as the fit says, with linear filtering. The image is released once its bytes are on the GPU.
class GlFrameSurface : public QOpenGLWidget, public FrameSurface, protected QOpenGLFunctions {
    Q_OBJECT

public:
    explicit GlFrameSurface(QWidget* parent = nullptr);
    ~GlFrameSurface() override;

    QWidget* widget() override { return this; }
    void present(const QImage& image) override;
    void clear() override;
    bool hasFrame() const override { return m_hasFrame; }
    bool usesOpenGl() const override { return true; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void upload();
    void releaseGl();

    QImage m_pending;  // presented, not uploaded yet
    bool m_hasFrame = false;
    QOpenGLShaderProgram* m_program = nullptr;
    QOpenGLBuffer m_quad{QOpenGLBuffer::VertexBuffer};
    QOpenGLVertexArrayObject m_vertexArray;
    GLuint m_texture = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
};
