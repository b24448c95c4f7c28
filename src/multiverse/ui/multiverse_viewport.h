#pragma once

#include <QWidget>

class FrameSurface;
class MultiversePointerInput;
class QGestureEvent;
class QImage;
class QNativeGestureEvent;
class QTouchEvent;

// The bottom layer of the world page: the engine's picture stretched over the whole area (black while there is
// none) and the pointer, wheel and pinch input over it, handed to the world's pointer rules. Input is taken in
// every state of the world; the rules decide what reaches the engine.
class MultiverseViewport : public QWidget {
    Q_OBJECT

public:
    MultiverseViewport(MultiversePointerInput& input, QWidget* parent = nullptr);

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

    MultiversePointerInput& m_input;
    FrameSurface* m_surface;
    // The scale of a touchpad pinch since it began.
    double m_nativePinchScale = 1;
    bool m_nativePinchActive = false;
};
