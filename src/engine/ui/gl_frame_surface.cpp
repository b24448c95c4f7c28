/*
 * Draws the latest frame as one textured quad covering the widget. A presented image waits in
 * m_pending, needing no GL context, until the next paintGL() moves its bytes into the texture and
 * drops it; later repaints draw from the texture alone. GL objects belong to the widget's current
 * context: initializeGL() makes them, and releaseGl() frees them when that context is about to go
 * or the surface is destroyed.
 */
#include "engine/ui/gl_frame_surface.h"

#include <QDebug>
#include <QOpenGLContext>
#include <QVector4D>

#include "engine/engine_viewport_rules.h"

namespace {

constexpr GLuint kPositionAttribute = 0;

// Clip-space y points up while texture rows run down, so y is flipped: position y = 1 gives 0.5 -
// 0.5 = 0, the first row, and y = -1 gives 1, the last.
constexpr const char* kVertexShader = R"(
attribute highp vec2 position;
// The part of the frame shown: its left, top, width and height as fractions of the frame.
uniform highp vec4 source;
varying highp vec2 texCoord;
void main() {
    // The first row of the texture is the frame's top row.
    texCoord = source.xy + source.zw * vec2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5);
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(
varying highp vec2 texCoord;
uniform sampler2D frame;
void main() {
    highp vec4 colour = texture2D(frame, texCoord);
    // Straight alpha, drawn over black.
    gl_FragColor = vec4(colour.rgb * colour.a, 1.0);
}
)";

// The whole viewport as a triangle strip.
constexpr GLfloat kQuad[] = {-1.0F, -1.0F, 1.0F, -1.0F, -1.0F, 1.0F, 1.0F, 1.0F};

}  // namespace

GlFrameSurface::GlFrameSurface(QWidget* parent) : QOpenGLWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

GlFrameSurface::~GlFrameSurface() {
    // The context is null when the widget was never initialised, and then there is nothing on the
    // GPU to free.
    if (context() != nullptr) {
        // The base class destroys the context after this body; its notice must not reach this object then.
        disconnect(context(), nullptr, this, nullptr);
        makeCurrent();
        releaseGl();
        doneCurrent();
    }
}

void GlFrameSurface::present(const QImage& image) {
    // An image already in this layout is shared rather than copied. If it wraps an outside buffer,
    // that buffer must stay valid until m_pending lets go of it.
    if (image.format() == QImage::Format_RGBA8888 && image.bytesPerLine() == image.width() * 4) {
        m_pending = image;
    } else {
        m_pending = image.convertToFormat(QImage::Format_RGBA8888);
    }
    // Stays true after the upload empties m_pending, so that repaints keep drawing the texture. A
    // null image leaves it false, which has the same effect as clear().
    m_hasFrame = !m_pending.isNull();
    update();
}

void GlFrameSurface::clear() {
    m_pending = QImage();
    // The texture keeps its storage, so a next frame of the same size can reuse it; this flag
    // alone stops the old one from being drawn.
    m_hasFrame = false;
    update();
}

void GlFrameSurface::initializeGL() {
    initializeOpenGLFunctions();
    // QOpenGLWidget can get a new context, for instance when it moves to another window, and then
    // runs initializeGL() again. Freeing everything with the old context lets that run start from
    // empty members.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        releaseGl();
        doneCurrent();
    });

    m_program = new QOpenGLShaderProgram(this);
    m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    // Attribute locations take effect at link time, so this has to come before link().
    m_program->bindAttributeLocation("position", kPositionAttribute);
    if (!m_program->link()) {
        qWarning().noquote() << "GlFrameSurface: the frame shader does not link:" << m_program->log();
    }

    m_vertexArray.create();
    // While bound, the vertex array records the attribute setup below, and paintGL() then only has
    // to bind it again.
    const QOpenGLVertexArrayObject::Binder binder(&m_vertexArray);
    m_quad.create();
    m_quad.bind();
    m_quad.allocate(kQuad, sizeof(kQuad));
    m_program->enableAttributeArray(kPositionAttribute);
    m_program->setAttributeBuffer(kPositionAttribute, GL_FLOAT, 0, 2);
    m_quad.release();

    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A size of zero matches no real frame, so the first upload into this texture allocates its
    // storage.
    m_textureWidth = 0;
    m_textureHeight = 0;
}

void GlFrameSurface::upload() {
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const int width = m_pending.width();
    const int height = m_pending.height();
    // Storage is allocated only when the size changes; frames of a steady size overwrite it in
    // place.
    if (width != m_textureWidth || height != m_textureHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_pending.constBits());
        m_textureWidth = width;
        m_textureHeight = height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_pending.constBits());
    }
    m_pending = QImage();
}

void GlFrameSurface::paintGL() {
    const QColor backdropColour = QColor::fromRgba(backdrop());
    glClearColor(backdropColour.redF(), backdropColour.greenF(), backdropColour.blueF(), 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    // If the shaders did not link, the backdrop just cleared is all that is shown.
    if (m_texture == 0 || m_program == nullptr || !m_program->isLinked()) {
        return;
    }
    if (!m_pending.isNull()) {
        upload();
    }
    // The width is zero while a new context has had no upload yet, even if m_hasFrame is still set
    // from before.
    if (!m_hasFrame || m_textureWidth == 0) {
        return;
    }
    glDisable(GL_BLEND);
    m_program->bind();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    m_program->setUniformValue("frame", 0);
    const QSizeF frame(m_textureWidth, m_textureHeight);
    // Stretch gives the source (0, 0, 1, 1). With cover, a 200 × 100 frame on a square widget
    // shows its middle 100 columns, which makes the source (0.25, 0, 0.5, 1).
    const QRectF shown = fit() == FrameFit::cover ? coverSourceRect(frame, QSizeF(size())) : QRectF(QPointF(), frame);
    m_program->setUniformValue("source", QVector4D(shown.x() / frame.width(), shown.y() / frame.height(),
                                                   shown.width() / frame.width(), shown.height() / frame.height()));
    const QOpenGLVertexArrayObject::Binder binder(&m_vertexArray);
    // Without vertex array support nothing was recorded in initializeGL(), so the attribute is set
    // up for each draw.
    if (!m_vertexArray.isCreated()) {
        m_quad.bind();
        m_program->enableAttributeArray(kPositionAttribute);
        m_program->setAttributeBuffer(kPositionAttribute, GL_FLOAT, 0, 2);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (!m_vertexArray.isCreated()) {
        m_quad.release();
    }
    m_program->release();
}

// Needs the context current. Handles are zeroed or nulled as they go, so a second call does
// nothing and paintGL() stops at the backdrop.
void GlFrameSurface::releaseGl() {
    if (m_texture != 0) {
        glDeleteTextures(1, &m_texture);
        m_texture = 0;
    }
    m_textureWidth = 0;
    m_textureHeight = 0;
    m_quad.destroy();
    m_vertexArray.destroy();
    delete m_program;
    m_program = nullptr;
}

#include "moc_gl_frame_surface.cpp"
