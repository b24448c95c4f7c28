#include "app/ui/splash_shader_view.h"

#include <QOpenGLShaderProgram>

namespace {

// A quad over the whole viewport. vFragCoord is the fragment's position in logical pixels from the bottom-left
// corner, so the picture keeps its scale at any device pixel ratio. No #version line: this is GLSL 1.10 on
// desktop OpenGL and GLSL ES 1.00 on OpenGL ES, as is the fragment shader.
constexpr const char* kVertexSource = R"(
attribute vec2 aPosition;
uniform float uWidth;
uniform float uHeight;
varying vec2 vFragCoord;

void main() {
    vFragCoord = (aPosition * 0.5 + 0.5) * vec2(uWidth, uHeight);
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

constexpr int kPositionAttribute = 0;
constexpr GLfloat kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};

}  // namespace

SplashShaderView::SplashShaderView(QByteArray fragmentSource, QWidget* parent)
    : QOpenGLWidget(parent), m_fragmentSource(std::move(fragmentSource)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

SplashShaderView::~SplashShaderView() {
    // The program's GL objects go with the context they were made in.
    if (m_program) {
        makeCurrent();
        m_program.reset();
        doneCurrent();
    }
}

void SplashShaderView::setFrame(double shaderTimeSec, double opacity) {
    m_timeSec = shaderTimeSec;
    m_opacity = opacity;
    update();
}

void SplashShaderView::initializeGL() {
    initializeOpenGLFunctions();
    auto program = std::make_unique<QOpenGLShaderProgram>();
    program->bindAttributeLocation("aPosition", kPositionAttribute);
    if (program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexSource) &&
        program->addShaderFromSourceCode(QOpenGLShader::Fragment, m_fragmentSource) && program->link()) {
        m_program = std::move(program);
    }
}

void SplashShaderView::paintGL() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!m_program || m_opacity <= 0) {
        return;
    }
    m_program->bind();
    m_program->setUniformValue("uTime", static_cast<GLfloat>(m_timeSec));
    m_program->setUniformValue("uWidth", static_cast<GLfloat>(width()));
    m_program->setUniformValue("uHeight", static_cast<GLfloat>(height()));

    // The picture's colour scaled by the opacity over the black clear; the alpha stays opaque.
    glEnable(GL_BLEND);
    glBlendColor(0, 0, 0, static_cast<GLfloat>(m_opacity));
    glBlendFuncSeparate(GL_CONSTANT_ALPHA, GL_ZERO, GL_ZERO, GL_ONE);

    m_program->enableAttributeArray(kPositionAttribute);
    m_program->setAttributeArray(kPositionAttribute, GL_FLOAT, kQuad, 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_program->disableAttributeArray(kPositionAttribute);

    glDisable(GL_BLEND);
    m_program->release();
}

#include "moc_splash_shader_view.cpp"
