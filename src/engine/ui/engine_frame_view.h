#pragma once

#include <QWidget>

class FrameSurface;
class EnginePointerInput;
class QGestureEvent;
class QImage;
class QNativeGestureEvent;
class QTouchEvent;

// An engine's picture on a frame surface (stretched over the whole area, black while there is none, unless the
// surface is set otherwise) with the pointer, wheel and pinch input over it, handed to the page's pointer rules.
// Input is taken in every state of the page; the rules decide what reaches the engine.
class EngineFrameView : public QWidget {
    Q_OBJECT

public:
    EngineFrameView(EnginePointerInput& input, QWidget* parent = nullptr);

    // The image on screen; the previous one is released.
    void present(const QImage& image);
    // Releases the image on screen.
    void clearFrame();
    bool hasFrame() const;
    FrameSurface& surface() const { return *m_surface; }

    // A wheel event's vertical step in logical pixels, positive toward the user: its pixel delta where the device
    // gives one, else three lines of 20 pixels per notch.
    static double wheelStepPixels(QPoint pixelDelta, QPoint angleDelta);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void touch(QTouchEvent* event);
    bool gesture(QGestureEvent* event);
    bool nativeGesture(QNativeGestureEvent* event);

    EnginePointerInput& m_input;
    FrameSurface* m_surface;
    // The scale of a touchpad pinch since it began.
    double m_nativePinchScale = 1;
    bool m_nativePinchActive = false;
};
