#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// ISO-8601 texts of telemetry times, to the microsecond.
using TelemetryInstant = std::chrono::sys_time<std::chrono::microseconds>;

// 2025-03-01T08:00:00.000Z; six fraction digits when the microseconds are not 0.
std::string isoUtcText(TelemetryInstant instant);
// The same instant in local time without a zone suffix: 2025-03-01T10:00:00.000.
std::string isoLocalText(TelemetryInstant instant);

// A date alone (2025-03-01, also 20250301), or a date and a time after "T" or a blank: hours, optional minutes
// and seconds (colons optional), an optional fraction after "." or "," (digits beyond microseconds are dropped),
// then an optional "Z" or offset (+02, +0200, +02:00; a blank may precede it). Without a zone the time is local.
// Fields out of range (month 13, 31 April, hour 24, minute 60, second 60) make the text no date-time.
std::optional<TelemetryInstant> parseIsoDateTime(std::string_view text);
