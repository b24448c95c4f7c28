/*
 * Averages the rates of the latest ticks, at most kFpsTicks of them.
 */
#include "zarurireruda/engine_state.h"

#include <cstddef>

namespace zarurireruda {
namespace {

constexpr std::size_t kFpsTicks = 30;

}  // namespace

// The negated comparison also rejects NaN, which "seconds <= 0.0" would let through.
void FpsEstimate::addTick(double seconds) {
    if (!(seconds > 0.0)) {
        return;
    }
    m_rates.push_back(1.0 / seconds);
    if (m_rates.size() > kFpsTicks) {
        m_rates.pop_front();
    }
}

double FpsEstimate::fps() const {
    if (m_rates.empty()) {
        return 0.0;
    }
    // This is the mean of the rates: ticks of 0.01 s and 0.04 s give (100 + 25) / 2 = 62.5.
    double sum = 0.0;
    for (const double rate : m_rates) {
        sum += rate;
    }
    return sum / static_cast<double>(m_rates.size());
}

}  // namespace zarurireruda
