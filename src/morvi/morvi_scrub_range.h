#pragma once

#include <cstdint>

// Maps the run's time window onto a slider's integer range 0..kSteps and back, so a window of any width (up to
// the whole int64 range) fits an int slider. A window whose start is not before its end maps everything to 0
// and back to its start.
class MorviScrubRange {
public:
    static constexpr int kSteps = 10000;

    MorviScrubRange(std::int64_t minNs, std::int64_t maxNs) : m_minNs(minNs), m_maxNs(maxNs) {}

    // The slider value of a time, clamped into 0..kSteps.
    int toSlider(std::int64_t ns) const;
    // The time of a slider value (clamped into 0..kSteps), rounded to the nearest nanosecond within the window.
    std::int64_t fromSlider(int value) const;

private:
    std::int64_t m_minNs;
    std::int64_t m_maxNs;
};
