#pragma once

#include <cstdint>
#include <string>

// Number texts of reports and logs. Rounding works on the exact value of the double with ties away from zero
// (0.125 at two digits gives "0.13", 2.5 at none gives "3"), never on a shorter decimal form of it.
// A result that rounds to zero carries no minus sign ("0.00" for -0.001 and for -0.0).
// NaN is written "NaN", the infinities "Infinity" and "-Infinity", by every function here.

// Exactly `decimals` fraction digits (no point for 0; a negative count counts as 0); every integer digit of a
// large value is written.
std::string fixedText(double value, int decimals);

// One leading digit, a point and `decimals` fraction digits (no point for 0), then "e", the exponent's sign and its
// digits without padding: 2.500e-6, 1.5e+5, 0.000e+0.
std::string exponentialText(double value, int decimals);

// The shortest text that reads back as the same double: decimal for magnitudes from 1e-6 up to below 1e21, with
// ".0" on whole numbers (50.0, 2.5, 0.000001); exponential otherwise (1e-7, 1.5e+21).
std::string plainNumberText(double value);
std::string plainNumberText(std::int64_t value);
std::string plainNumberText(std::uint64_t value);

// The largest unit byteSizeText writes a size in.
enum class ByteUnit { b, kb, mb, gb };

// A byte size in steps of 1024: whole bytes without digits ("512 B"), one fraction digit from KB on ("1.5 KB",
// "2.0 MB", "3.1 GB"), never in a unit above `largest` ("2048.0 MB" up to MB). Callers word a missing or empty size
// themselves.
std::string byteSizeText(double bytes, ByteUnit largest = ByteUnit::gb);
