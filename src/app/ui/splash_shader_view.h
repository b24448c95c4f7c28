#pragma once

#include <memory>

#include <QByteArray>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

class QOpenGLShaderProgram;

// The splash background: the packaged fragment shader over the whole widget, given its three float uniforms
// uTime (seconds), uWidth and uHeight (logical pixels), and drawn at the splash's opacity over black. A shader
// that does not compile or link leaves the widget black.
class SplashShaderView : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT

public:
    explicit SplashShaderView(QByteArray fragmentSource, QWidget* parent = nullptr);
    ~SplashShaderView() override;

    void setFrame(double shaderTimeSec, double opacity);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    QByteArray m_fragmentSource;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    double m_timeSec = 0;
    double m_opacity = 0;
};
