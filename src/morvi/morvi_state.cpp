/*
 * Points both maps at default-made ones shared by all fresh states, so neither is null.
 */
#include "morvi/morvi_state.h"

MorviState::MorviState() {
    static const auto kNoLayers = std::make_shared<const MorviEventMap>();
    static const auto kNoPulses = std::make_shared<const MorviPulseMap>();
    m_latestByIdx = kNoLayers;
    m_pulseByIdx = kNoPulses;
}
