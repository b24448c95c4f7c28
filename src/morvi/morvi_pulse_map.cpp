/*
 * Fades a glow by returning new maps: from 1.0, the 22nd step gives the empty one.
 */
#include "morvi/morvi_pulse_map.h"

#include <utility>

MorviPulseMap::MorviPulseMap(MorviEventMap layers, double level) : m_layers(std::move(layers)), m_level(level) {}

MorviPulseMap MorviPulseMap::faded() const {
    const double level = m_level * 0.86;
    if (empty() || level <= 0.04) {
        return {};
    }
    return {m_layers, level};
}
