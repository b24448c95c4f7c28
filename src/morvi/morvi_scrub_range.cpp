#include "morvi/morvi_scrub_range.h"

#include <algorithm>
#include <cmath>

// Widths and offsets are taken in long double: a difference of two int64 values needs 64 bits, which its
// mantissa holds on x86-64, and overflows nothing.

int MorviScrubRange::toSlider(std::int64_t ns) const {
    if (m_minNs >= m_maxNs) {
        return 0;
    }
    const long double width = static_cast<long double>(m_maxNs) - static_cast<long double>(m_minNs);
    const long double offset = static_cast<long double>(ns) - static_cast<long double>(m_minNs);
    const long double steps = std::round(offset / width * kSteps);
    return static_cast<int>(std::clamp<long double>(steps, 0, kSteps));
}

std::int64_t MorviScrubRange::fromSlider(int value) const {
    if (m_minNs >= m_maxNs) {
        return m_minNs;
    }
    const long double width = static_cast<long double>(m_maxNs) - static_cast<long double>(m_minNs);
    const long double fraction = static_cast<long double>(std::clamp(value, 0, kSteps)) / kSteps;
    const long double ns = std::round(static_cast<long double>(m_minNs) + fraction * width);
    const long double clamped = std::clamp(ns, static_cast<long double>(m_minNs), static_cast<long double>(m_maxNs));
    // The ends themselves are returned as they are: near the int64 limits the long double may round to 2^63,
    // which int64 cannot hold.
    if (clamped >= static_cast<long double>(m_maxNs)) {
        return m_maxNs;
    }
    if (clamped <= static_cast<long double>(m_minNs)) {
        return m_minNs;
    }
    return static_cast<std::int64_t>(clamped);
}
