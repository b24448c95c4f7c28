#pragma once

#include <cstdint>

namespace zarurireruda {

// Simulated latencies run on steady_clock scaled by the time scale (env ZZ_STANDIN_TIME_SCALE, default 1).
double timeScale();
void setTimeScale(double scale);
// Back to the environment's value (or 1).
void resetTimeScale();

// Sleeps ms × time scale; the caller must not hold the state lock.
void sleepScaledMs(double ms);
// Sleeps real milliseconds (forced hangs); the caller must not hold the state lock.
void sleepRealMs(int32_t ms);

// The real milliseconds that a simulated duration of ms takes: ms × time scale (0 means at once). Timed work
// stores its start (msSinceLoad) and this real duration, and computes its progress whenever it is read.
double scaledMs(double ms);

// Real milliseconds since the library was loaded (since the first call of this function, which the library
// makes while it is loaded).
double msSinceLoad();

}  // namespace zarurireruda
