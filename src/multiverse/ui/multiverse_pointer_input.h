#pragma once

#include <optional>

#include <QPointF>

struct WorldState;

// The engine calls that the world viewport's input turns into; positions in framebuffer pixels.
class WorldPointerSink {
public:
    virtual ~WorldPointerSink() = default;
    virtual void pointerDown(double x, double y) = 0;
    virtual void pointerMove(double x, double y) = 0;
    virtual void pointerUp() = 0;
    virtual void scroll(double delta) = 0;
};

// The world viewport's pointer rules, kept in the world state's pointer fields. The first pointer down drags the
// camera, a second one ends that drag, and lifting the last one sends the pointer up; positions go from layout
// units to framebuffer pixels. The wheel and the pinch zoom through the same scroll call.
class MultiversePointerInput {
public:
    // The mouse, whatever its buttons; touch points keep their own ids (0 and up).
    static constexpr int kMousePointerId = -1;
    // scroll(-dy × kWheelFactor) for a wheel step of dy logical pixels toward the user.
    static constexpr double kWheelFactor = 0.05;
    // scroll((ratio - 1) × kPinchFactor) for a pinch step of that scale ratio.
    static constexpr double kPinchFactor = 30;

    MultiversePointerInput(WorldState& state, WorldPointerSink& sink);

    void down(int pointerId, QPointF local);
    void move(int pointerId, QPointF local);
    // Lifted or cancelled alike.
    void up(int pointerId);
    // dy: the vertical scroll in logical pixels, positive toward the user.
    void wheel(double dy);

    // The pinch is taken only while the world is ready, the hatch intro is not playing and the view preset is the
    // orbit or the player view.
    bool pinchEnabled() const;
    void pinchStart();
    // scale: the gesture's scale since it started.
    void pinchUpdate(double scale);
    void pinchEnd();

    // Forgets every pointer that is down, sending one pointer up when any was: the window lost the pointer or the
    // focus, so their releases may never come.
    void reset();

    // The local position in framebuffer pixels (not rounded); none while the layout size is not above 0.
    std::optional<QPointF> toFramebuffer(QPointF local) const;

private:
    WorldState& m_state;
    WorldPointerSink& m_sink;
};
