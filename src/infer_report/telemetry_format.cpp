/*
 * Formats telemetry numbers and timestamps as short report texts. The functions are independent of
 * each other and differ in how they treat a missing value: times and agreement print it as 0,
 * sizes and counts as a dash, and short drift as "0".
 */
#include "infer_report/telemetry_format.h"

#include <cmath>

#include "app/number_text.h"
#include "infer_report/telemetry_time.h"

namespace {

constexpr const char* kDash = "\u2014";

}  // namespace

std::string fmtMs1(std::optional<double> value) {
    return fixedText(value.value_or(0.0), 1);
}

std::string fmtMs2(std::optional<double> value) {
    return fixedText(value.value_or(0.0), 2);
}

std::string fmtMs3(double value) {
    return fixedText(value, 3);
}

std::string fmtAgree(std::optional<double> value) {
    return fixedText(value.value_or(0.0), 3);
}

std::string fmtBytes(std::optional<double> value) {
    // Written as a negated comparison so that NaN also gives the dash, along with zero and
    // negative sizes.
    if (!value || !(*value > 0.0)) {
        return kDash;
    }
    return byteSizeText(*value, ByteUnit::mb);
}

std::string fmtRamGB(std::optional<double> value) {
    if (!value || !(*value > 0.0)) {
        return kDash;
    }
    return fixedText(*value / 1073741824.0, 2);
}

std::string fmtParams(std::optional<double> value) {
    if (!value || !(*value > 0.0)) {
        return kDash;
    }
    // 1234567 gives "1.23M", 12345 gives "12.3K" and 999 gives "999".
    if (*value >= 1000000.0) {
        return fixedText(*value / 1000000.0, 2) + "M";
    }
    if (*value >= 1000.0) {
        return fixedText(*value / 1000.0, 1) + "K";
    }
    return fixedText(*value, 0);
}

std::string fmtDrift(double value) {
    if (value == 0.0) {
        return "0.000000";
    }
    // Below 1e-4 six fixed decimals would leave two significant digits at most, so 0.00001234 is
    // written with an exponent instead.
    return std::fabs(value) >= 1e-4 ? fixedText(value, 6) : exponentialText(value, 6);
}

std::string fmtDriftShort(std::optional<double> value) {
    if (!value || *value == 0.0) {
        return "0";
    }
    return std::fabs(*value) >= 1e-4 ? fixedText(*value, 6) : exponentialText(*value, 3);
}

std::string shortTs(std::string_view text) {
    if (text.empty()) {
        return kDash;
    }
    const std::optional<TelemetryInstant> instant = parseIsoDateTime(text);
    // Text that does not parse as a date is returned unchanged rather than dropped.
    return instant ? isoUtcText(*instant) : std::string(text);
}
