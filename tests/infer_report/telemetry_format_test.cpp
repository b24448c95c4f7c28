/*
 * Pins the exact text of the telemetry number and timestamp formatters with tables of inputs and
 * expected strings. The first table runs formatters that accept a missing value, the second runs
 * fmtDrift and fmtMs3 side by side on the same real numbers, and the third covers shortTs. The
 * edge cases sit at rounding ties, unit boundaries, the switch to exponential notation and input
 * that cannot be parsed.
 */
#include "infer_report/telemetry_format.h"

#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kDash = "\u2014";

// Holding the formatter as a std::function over an optional lets functions with different rules
// share one table and one loop.
struct FormatCase {
    const char* name;
    std::function<std::string(std::optional<double>)> format;
    std::optional<double> value;
    std::string text;
};

TEST(TelemetryFormat, NumberFormattersRoundAndMarkAbsentValues) {
    // 12.25 and 0.125 are exact in binary, so they are true ties and must round away from zero, to
    // 12.3 and 0.13. The unit is picked before rounding: 999999 is below a million, so it becomes
    // 1000.0K and not 1.00M. Drift turns exponential when its magnitude is below 0.0001; 0.0001
    // itself stays fixed, and the exponent has no padding zero, as in e-7.
    const FormatCase cases[] = {
        {"fmtMs1", fmtMs1, std::nullopt, "0.0"},
        {"fmtMs1", fmtMs1, 12.25, "12.3"},
        {"fmtMs2", fmtMs2, 1.5, "1.50"},
        {"fmtMs2", fmtMs2, 0.125, "0.13"},
        {"fmtMs2", fmtMs2, std::nullopt, "0.00"},
        {"fmtAgree", fmtAgree, 1.0, "1.000"},
        {"fmtAgree", fmtAgree, std::nullopt, "0.000"},
        {"fmtBytes", fmtBytes, 512.0, "512 B"},
        {"fmtBytes", fmtBytes, 1023.0, "1023 B"},
        {"fmtBytes", fmtBytes, 1024.0, "1.0 KB"},
        {"fmtBytes", fmtBytes, 1536.0, "1.5 KB"},
        {"fmtBytes", fmtBytes, 1048576.0, "1.0 MB"},
        {"fmtBytes", fmtBytes, 0.0, kDash},
        {"fmtBytes", fmtBytes, -5.0, kDash},
        {"fmtBytes", fmtBytes, std::nullopt, kDash},
        {"fmtRamGB", fmtRamGB, 16.0 * 1073741824.0, "16.00"},
        {"fmtRamGB", fmtRamGB, 0.0, kDash},
        {"fmtRamGB", fmtRamGB, std::nullopt, kDash},
        {"fmtParams", fmtParams, 999.0, "999"},
        {"fmtParams", fmtParams, 2500.0, "2.5K"},
        {"fmtParams", fmtParams, 999999.0, "1000.0K"},
        {"fmtParams", fmtParams, 1000000.0, "1.00M"},
        {"fmtParams", fmtParams, 0.0, kDash},
        {"fmtDriftShort", fmtDriftShort, 0.0, "0"},
        {"fmtDriftShort", fmtDriftShort, std::nullopt, "0"},
        {"fmtDriftShort", fmtDriftShort, -0.00002, "-2.000e-5"},
        {"fmtDriftShort", fmtDriftShort, 0.0001, "0.000100"},
        {"fmtDriftShort", fmtDriftShort, 0.25, "0.250000"},
        {"fmtDriftShort", fmtDriftShort, 1.1920928955078125e-7, "1.192e-7"},
    };
    for (const FormatCase& c : cases) {
        // std::to_string prints six decimals, so the smallest drift appears as 0.000000 in the
        // trace; the formatter name helps to find the row.
        SCOPED_TRACE(testing::Message() << c.name << " of " << (c.value ? std::to_string(*c.value) : "absent"));
        EXPECT_EQ(c.format(c.value), c.text);
    }
}

TEST(TelemetryFormat, RealFormattersSwitchToExponentialBelowTheDriftThreshold) {
    // Zero is exempt from the exponential form although it lies below the threshold, and negative
    // zero loses its sign. The same holds for fmtMs3, where -4.5e-5 rounds to 0.000 with no minus.
    // 2.0625 is another exact tie and goes up to 2.063.
    const struct {
        double value;
        const char* drift;
        const char* ms3;
    } cases[] = {
        {0.0, "0.000000", "0.000"},    {-0.0, "0.000000", "0.000"},    {0.00012, "0.000120", "0.000"},
        {0.0001, "0.000100", "0.000"}, {3e-7, "3.000000e-7", "0.000"}, {-4.5e-5, "-4.500000e-5", "0.000"},
        {0.5, "0.500000", "0.500"},    {2.0625, "2.062500", "2.063"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(fmtDrift(c.value), c.drift);
        EXPECT_EQ(fmtMs3(c.value), c.ms3);
    }
}

TEST(TelemetryFormat, ShortTimestampsAreUtcOrTheTextAsItCame) {
    // The offset is subtracted to reach UTC, which can change the day: 23:30:15.5 at -01:00
    // becomes 00:30:15.500 on the next one. Fractions take three digits, or six when there are
    // microseconds to keep. Month 13 does not parse, so that text comes back untouched.
    const struct {
        const char* text;
        std::string shown;
    } cases[] = {
        {"", kDash},
        {"2025-03-01T10:00:00+02:00", "2025-03-01T08:00:00.000Z"},
        {"2025-03-01 23:30:15.5-01:00", "2025-03-02T00:30:15.500Z"},
        {"2025-03-01T08:00:00.000123Z", "2025-03-01T08:00:00.000123Z"},
        {"not a time", "not a time"},
        {"2025-13-01T00:00:00Z", "2025-13-01T00:00:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortTs(c.text), c.shown);
    }
}

}  // namespace
