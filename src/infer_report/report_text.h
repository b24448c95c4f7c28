#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "infer_report/telemetry_records.h"

// Small text helpers of the report's builders.
namespace report_text {

// The plain text of the value under key, or the fallback when it is missing.
inline std::string textOr(const TelemetryJson& object, std::string_view key, const std::string& fallback) {
    return telemetryTextAt(object, key).value_or(fallback);
}

inline std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += parts[i];
    }
    return out;
}

}  // namespace report_text
