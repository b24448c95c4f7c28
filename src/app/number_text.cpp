/*
 * Turns numbers into text without rounding twice. fixedText() and exponentialText() take the exact
 * decimal digits of the double from exactDigits() and round them once, as text, in roundDigits();
 * plainNumberText() instead lays out the shortest digits that read back as the same double. The
 * sign is chosen last, from the digits that will be shown, so a value that rounds to zero has no
 * minus. byteSizeText() scales its value and leaves the rounding to fixedText().
 */
#include "app/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace {

std::string nonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value > 0 ? "Infinity" : "-Infinity";
}

// The exact decimal expansion of a finite, non-negative double: its digits without the point, of which the first
// integerDigits stand before it. A double m × 2^e has at most 53 - e fraction digits, and glibc's printf writes
// every digit it is asked for exactly.
struct ExactDigits {
    std::string digits;
    int integerDigits = 0;
};

ExactDigits exactDigits(double magnitude) {
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    // 1.5 has the binary exponent 1 and gets 52 digits; 2^53 has 54 and gets 0. The smallest
    // subnormal would ask for 1126, but no double needs more than 1074.
    const int precision = std::clamp(53 - binaryExponent, 0, 1074);
    // The largest double has 309 integer digits, so 400 leaves room for them, the point and the
    // terminating zero.
    std::string text(400 + static_cast<std::size_t>(precision), '\0');
    const int length = std::snprintf(text.data(), text.size(), "%.*f", precision, magnitude);
    text.resize(static_cast<std::size_t>(length));
    ExactDigits exact;
    const auto point = text.find('.');
    exact.integerDigits = static_cast<int>(point == std::string::npos ? text.size() : point);
    if (point != std::string::npos) {
        text.erase(point, 1);
    }
    exact.digits = std::move(text);
    return exact;
}

// Keeps the first `kept` digits, rounding the magnitude half away from zero on the digit after them. Returns true
// when the rounding carried out of the first digit (the kept digits are then all 0 and a 1 belongs in front).
bool roundDigits(std::string& digits, std::size_t kept) {
    // Looking at one digit is enough because the digits are exact: 0.125 to two decimals gives
    // 0.13, but 2.675 is stored as 2.67499… and gives 2.67.
    const bool up = kept < digits.size() && digits[kept] >= '5';
    // Also pads with zeros when more digits are asked for than the expansion has.
    digits.resize(kept, '0');
    if (!up) {
        return false;
    }
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

bool allZero(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// Expects digits that are already rounded: -0.04 to one decimal leaves "00" and shows as "0.0",
// and so does negative zero.
std::string signFor(double value, std::string_view digits) {
    return std::signbit(value) && !allZero(digits) ? "-" : "";
}

std::string exponentText(int exponent) {
    return (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
}

}  // namespace

std::string fixedText(double value, int decimals) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    const auto fractionDigits = static_cast<std::size_t>(std::max(decimals, 0));
    ExactDigits exact = exactDigits(std::fabs(value));
    auto integerDigits = static_cast<std::size_t>(exact.integerDigits);
    // 9.96 to one decimal keeps "99", which rounds to "00" with a carry; the 1 in front makes
    // "100", and with two integer digits the text is "10.0".
    if (roundDigits(exact.digits, integerDigits + fractionDigits)) {
        exact.digits.insert(exact.digits.begin(), '1');
        ++integerDigits;
    }
    std::string text = signFor(value, exact.digits) + exact.digits.substr(0, integerDigits);
    if (fractionDigits > 0) {
        text += '.';
        text += exact.digits.substr(integerDigits);
    }
    return text;
}

std::string exponentialText(double value, int decimals) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    const auto fractionDigits = static_cast<std::size_t>(std::max(decimals, 0));
    const ExactDigits exact = exactDigits(std::fabs(value));
    const auto first = exact.digits.find_first_not_of('0');
    std::string mantissa;
    int exponent = 0;
    // Zero has no leading digit to take an exponent from, so it is written with exponent 0.
    if (first == std::string::npos) {
        mantissa.assign(fractionDigits + 1, '0');
    } else {
        mantissa = exact.digits.substr(first);
        // 0.00125 has the digits "000125" with one integer digit; the first non-zero one is at
        // index 3, so the exponent is 1 - 3 - 1 = -3.
        exponent = exact.integerDigits - static_cast<int>(first) - 1;
        if (roundDigits(mantissa, fractionDigits + 1)) {
            mantissa.insert(mantissa.begin(), '1');
            // Drops a zero to keep the length: 9.96 to one decimal goes "00", "100", "10" and ends
            // as "1.0e+1".
            mantissa.pop_back();
            ++exponent;
        }
    }
    std::string text = signFor(value, mantissa) + mantissa.substr(0, 1);
    if (fractionDigits > 0) {
        text += '.';
        text += mantissa.substr(1);
    }
    return text + exponentText(exponent);
}

std::string plainNumberText(double value) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    // The shortest round-trip digits, as d.ddde±x.
    char buffer[64];
    const auto written =
        std::to_chars(std::begin(buffer), std::end(buffer), std::fabs(value), std::chars_format::scientific);
    const std::string_view shortest(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const auto e = shortest.find('e');
    std::string digits(shortest.substr(0, e));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    int exponent = 0;
    // from_chars does not accept a leading plus, so it is stepped over; a minus is parsed.
    std::from_chars(shortest.data() + e + 1 + (shortest[e + 1] == '+' ? 1 : 0), shortest.data() + shortest.size(),
                    exponent);
    const std::string sign = signFor(value, digits);
    // 1e-7 and 1e+21 keep their exponent, while 0.000001 and 100000000000000000000.0 are written
    // out.
    if (exponent < -6 || exponent > 20) {
        std::string text = sign + digits.substr(0, 1);
        if (digits.size() > 1) {
            text += '.';
            text += digits.substr(1);
        }
        return text + exponentText(exponent);
    }
    if (exponent < 0) {
        return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    // 1200 has the digits "12" and exponent 3, so two zeros are filled in and ".0" marks it as a
    // floating-point value; the integer overloads add no such ending.
    if (digits.size() <= integerDigits) {
        return sign + digits + std::string(integerDigits - digits.size(), '0') + ".0";
    }
    return sign + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

std::string plainNumberText(std::int64_t value) {
    return std::to_string(value);
}

std::string plainNumberText(std::uint64_t value) {
    return std::to_string(value);
}

std::string byteSizeText(double bytes, ByteUnit largest) {
    static constexpr std::array<const char*, 4> kUnits = {" B", " KB", " MB", " GB"};
    double value = bytes;
    std::size_t unit = 0;
    // The value of `largest` serves as an index into kUnits, so the order of ByteUnit must match
    // that table. 1536 becomes "1.5 KB"; a negative size fails the test and stays in bytes.
    while (value >= 1024.0 && unit < static_cast<std::size_t>(largest)) {
        value /= 1024.0;
        ++unit;
    }
    return fixedText(value, unit == 0 ? 0 : 1) + kUnits[unit];
}
