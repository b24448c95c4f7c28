#pragma once

#include <cstdint>

#include "zarurireruda/state_lock.h"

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

// The clock milliseconds that a simulated duration of ms takes: ms × time scale (0 means at once). Timed work
// stores its start (clockMs) and this duration, and computes its progress whenever it is read.
double scaledMs(double ms);

// The clock of timed work, in ms: it runs with real time, or stands still while manual and moves only when
// advanced. It never goes back, also not when it returns to real time. Safe to read from any thread.
double clockMs();
// Changes hold the state lock, so they come one at a time; reads need no lock.
void setManualClock(const Held& held, bool manual);
// Moves the clock forward by ms (≥ 0), manual or not.
void advanceClockMs(const Held& held, double ms);
// Back to real time.
void resetClock(const Held& held);

// Real milliseconds since the library was loaded (since the first call of this function, which the library
// makes while it is loaded); the call log's times, not for timed work.
double msSinceLoad();

}  // namespace zarurireruda
