#pragma once

#include <cstddef>
#include <cstdint>

#include "morvi/morvi_event_map.h"

// The glow of each layer. A layer line lights every layer of the run to 1.0 and the fade scales all of them
// alike, so the glows are always one level over the run's layers: the map holds those layers and that level.
class MorviPulseMap {
public:
    // No glow.
    MorviPulseMap() = default;
    // Every layer of `layers` at `level`.
    MorviPulseMap(MorviEventMap layers, double level);

    bool empty() const { return m_layers.empty(); }
    std::size_t size() const { return m_layers.size(); }
    bool contains(std::int64_t idx) const { return m_layers.contains(idx); }
    // The glow of a layer index; 0 when it has none.
    double at(std::int64_t idx) const { return contains(idx) ? m_level : 0.0; }
    // The common level of the layers (0 when empty).
    double level() const { return empty() ? 0.0 : m_level; }
    // The layers that glow, in first-appearance order.
    const MorviEventMap& layers() const { return m_layers; }

    // One fade step: every glow times 0.86; a glow of 0.04 or less goes.
    MorviPulseMap faded() const;

private:
    MorviEventMap m_layers;
    double m_level = 0.0;
};
