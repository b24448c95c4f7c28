#include "zarurireruda/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "zarurireruda/env.h"

namespace zarurireruda {
namespace {

using Clock = std::chrono::steady_clock;

const Clock::time_point& loadedAt() {
    static const Clock::time_point at = Clock::now();
    return at;
}

double scaleFromEnv() {
    const auto text = envText("ZZ_STANDIN_TIME_SCALE");
    if (!text) {
        return 1.0;
    }
    try {
        const double scale = std::stod(*text);
        if (std::isfinite(scale) && scale >= 0.0) {
            return scale;
        }
    } catch (const std::exception&) {
    }
    std::fprintf(stderr, "zarurireruda: ignoring ZZ_STANDIN_TIME_SCALE=%s\n", text->c_str());
    return 1.0;
}

std::atomic<double>& scaleValue() {
    static std::atomic<double>& scale = *new std::atomic<double>(scaleFromEnv());
    return scale;
}

// While manual, the clock's value; NaN while it runs with real time.
std::atomic<double>& manualMs() {
    static std::atomic<double>& ms = *new std::atomic<double>(std::nan(""));
    return ms;
}

// Added to real time while the clock runs with it: what advances and manual spells moved it.
std::atomic<double>& offsetMs() {
    static std::atomic<double>& ms = *new std::atomic<double>(0.0);
    return ms;
}

}  // namespace

double timeScale() {
    return scaleValue().load();
}

void setTimeScale(double scale) {
    scaleValue().store(scale);
}

void resetTimeScale() {
    scaleValue().store(scaleFromEnv());
}

void sleepScaledMs(double ms) {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms * timeScale()));
}

void sleepRealMs(int32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double scaledMs(double ms) {
    return ms * timeScale();
}

double clockMs() {
    const double manual = manualMs().load();
    return std::isnan(manual) ? msSinceLoad() + offsetMs().load() : manual;
}

void setManualClock(const Held&, bool manual) {
    const double now = clockMs();
    if (manual) {
        // On a whole millisecond, so that start + advance - start is exact and a job of d ms ends after d ms.
        manualMs().store(std::ceil(now));
    } else if (!std::isnan(manualMs().load())) {
        // The offset first, so that a reader who already sees real time sees it go on from here.
        offsetMs().store(now - msSinceLoad());
        manualMs().store(std::nan(""));
    }
}

void advanceClockMs(const Held&, double ms) {
    const double manual = manualMs().load();
    if (std::isnan(manual)) {
        offsetMs().store(offsetMs().load() + ms);
    } else {
        manualMs().store(manual + ms);
    }
}

void resetClock(const Held& held) {
    setManualClock(held, false);
}

double msSinceLoad() {
    return std::chrono::duration<double, std::milli>(Clock::now() - loadedAt()).count();
}

}  // namespace zarurireruda
