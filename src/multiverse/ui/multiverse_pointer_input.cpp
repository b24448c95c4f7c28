/*
 * Turns pointer, wheel and pinch input into calls on the sink, keeping the pressed pointers and
 * the last pinch scale in the world state. Moves pass only while exactly one pointer is down, and
 * toFramebuffer converts their positions on the way. After a reset the pressed set is empty, so a
 * late release sends nothing.
 */
#include "multiverse/ui/multiverse_pointer_input.h"

#include "multiverse/world_state.h"

MultiversePointerInput::MultiversePointerInput(WorldState& state, WorldPointerSink& sink)
    : m_state(state), m_sink(sink) {}

std::optional<QPointF> MultiversePointerInput::toFramebuffer(QPointF local) const {
    // The negated comparisons refuse NaN as well as zero, so the division is always defined. With
    // a viewport 800 wide and 1600 pixels across, x = 200 gives 200 / 800 * 1600 = 400.
    if (!(m_state.viewportWidth > 0) || !(m_state.viewportHeight > 0)) {
        return std::nullopt;
    }
    return QPointF(local.x() / m_state.viewportWidth * m_state.pixelWidth,
                   local.y() / m_state.viewportHeight * m_state.pixelHeight);
}

void MultiversePointerInput::down(int pointerId, QPointF local) {
    m_state.activePointers.insert(pointerId);
    if (m_state.activePointers.size() == 1) {
        if (const auto at = toFramebuffer(local)) {
            m_sink.pointerDown(at->x(), at->y());
        }
    } else if (m_state.activePointers.size() == 2) {
        // A second pointer ends the drag of the first.
        m_sink.pointerUp();
    }
}

void MultiversePointerInput::move(int pointerId, QPointF local) {
    if (m_state.activePointers.size() != 1 || !m_state.activePointers.contains(pointerId)) {
        return;
    }
    if (const auto at = toFramebuffer(local)) {
        m_sink.pointerMove(at->x(), at->y());
    }
}

void MultiversePointerInput::up(int pointerId) {
    // An unknown or repeated id erases nothing and sends nothing. After a two-pointer touch the
    // sink has had pointerUp twice, at the second press and at the last release.
    if (m_state.activePointers.erase(pointerId) == 1 && m_state.activePointers.empty()) {
        m_sink.pointerUp();
    }
}

void MultiversePointerInput::wheel(double dy) {
    m_sink.scroll(-dy * kWheelFactor);
}

bool MultiversePointerInput::pinchEnabled() const {
    return m_state.phase == WorldPhase::ready && !m_state.hatching() &&
           (m_state.viewPreset == 0 || m_state.viewPreset == 1);
}

void MultiversePointerInput::pinchStart() {
    m_state.lastPinchScale = 1;
}

void MultiversePointerInput::pinchUpdate(double scale) {
    if (!pinchEnabled() || !(m_state.lastPinchScale > 0)) {
        return;
    }
    // The scale is cumulative, so each step is taken against the last one sent: 1 to 1.1 scrolls
    // by about 0.1 * 30 = 3, and 1.1 to 1.21 by about 3 again.
    const double ratio = scale / m_state.lastPinchScale;
    if (ratio != 1) {
        m_sink.scroll((ratio - 1) * kPinchFactor);
        m_state.lastPinchScale = scale;
    }
}

void MultiversePointerInput::pinchEnd() {
    m_state.lastPinchScale = 1;
}

void MultiversePointerInput::reset() {
    if (m_state.activePointers.empty()) {
        return;
    }
    m_state.activePointers.clear();
    m_sink.pointerUp();
}
