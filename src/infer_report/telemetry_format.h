#pragma once

#include <optional>
#include <string>
#include <string_view>

// The report's number, size and time texts. An absent value is std::nullopt (a record reader's result, for
// instance json_member::doubleAt); "—" is the em dash. Numbers are rounded half away from zero on the exact double
// (fixedText and exponentialText of app/number_text.h).

// The float32 epsilon, 2^-23, against which drift values are judged.
inline constexpr double kFloat32Epsilon = 1.1920928955078125e-7;

// Fixed with 1, 2 or 3 digits; absent counts as 0.
std::string fmtMs1(std::optional<double> value);
std::string fmtMs2(std::optional<double> value);
std::string fmtMs3(double value);
std::string fmtAgree(std::optional<double> value);
// "—" when absent or ≤ 0; else "512 B", "1.5 KB", "2.0 MB".
std::string fmtBytes(std::optional<double> value);
// Gibibytes with 2 digits, no unit; "—" when absent or ≤ 0.
std::string fmtRamGB(std::optional<double> value);
// "999", "2.5K", "1.00M"; "—" when absent or ≤ 0.
std::string fmtParams(std::optional<double> value);
// "0.000000" for 0; fixed with 6 digits from a magnitude of 1e-4 on; else exponential with 6 digits.
std::string fmtDrift(double value);
// "0" for 0 or absent; fixed with 6 digits from a magnitude of 1e-4 on; else exponential with 3 digits.
std::string fmtDriftShort(std::optional<double> value);
// "—" for an empty text; a text that is no ISO-8601 date-time unchanged; else the instant in UTC as
// 2025-03-01T08:00:00.000Z (six fraction digits when the microseconds are not 0).
std::string shortTs(std::string_view text);
