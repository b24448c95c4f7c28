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

double msSinceLoad() {
    return std::chrono::duration<double, std::milli>(Clock::now() - loadedAt()).count();
}

}  // namespace zarurireruda
