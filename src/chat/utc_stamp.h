#pragma once

#include <cstdint>

#include <QString>

// A moment in UTC as ISO 8601 with the fraction of the second: date, "T", time, three digits of milliseconds,
// three more digits of microseconds only when these are not zero, and "Z" (2025-03-01T12:34:56.789123Z).
QString isoUtcStamp(std::int64_t microsSinceEpoch);
