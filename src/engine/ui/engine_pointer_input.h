#pragma once

#include <QPointF>

// What an engine view's pointer, wheel and pinch events become, in layout units; each page decides what reaches
// its engine.
class EnginePointerInput {
public:
    // The mouse, whatever its buttons; touch points keep their own ids (0 and up).
    static constexpr int kMousePointerId = -1;

    virtual ~EnginePointerInput() = default;

    virtual void down(int pointerId, QPointF local) = 0;
    virtual void move(int pointerId, QPointF local) = 0;
    // Lifted or cancelled alike.
    virtual void up(int pointerId) = 0;
    // dy: the vertical scroll in logical pixels, positive toward the user. Views without a wheel rule ignore it.
    virtual void wheel(double /*dy*/) {}

    virtual void pinchStart() = 0;
    // scale: the gesture's scale since it started.
    virtual void pinchUpdate(double scale) = 0;
    virtual void pinchEnd() = 0;

    // Forgets every pointer that is down: the window lost the pointer or the focus, so their releases may never
    // come.
    virtual void reset() = 0;
};
