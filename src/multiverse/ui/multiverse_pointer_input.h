#pragma once

#include <optional>

#include <QPointF>

#include "engine/ui/engine_pointer_input.h"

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
class MultiversePointerInput : public EnginePointerInput {
public:
    // scroll(-dy × kWheelFactor) for a wheel step of dy logical pixels toward the user.
    static constexpr double kWheelFactor = 0.05;
    // scroll((ratio - 1) × kPinchFactor) for a pinch step of that scale ratio.
    static constexpr double kPinchFactor = 30;

    MultiversePointerInput(WorldState& state, WorldPointerSink& sink);

    void down(int pointerId, QPointF local) override;
    void move(int pointerId, QPointF local) override;
    void up(int pointerId) override;
    void wheel(double dy) override;

    // The pinch is taken only while the world is ready, the hatch intro is not playing and the view preset is the
    // orbit or the player view.
    bool pinchEnabled() const;
    void pinchStart() override;
    void pinchUpdate(double scale) override;
    void pinchEnd() override;

    // Sends one pointer up when any pointer was down.
    void reset() override;

    // The local position in framebuffer pixels (not rounded); none while the layout size is not above 0.
    std::optional<QPointF> toFramebuffer(QPointF local) const;

private:
    WorldState& m_state;
    WorldPointerSink& m_sink;
};
