#pragma once

#include <cstdint>
#include <limits>

// Capture counts come from files and the engine, so sums saturate instead of overflowing.
inline std::int64_t addCaptureCounts(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}
