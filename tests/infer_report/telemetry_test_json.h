#pragma once

#include <string_view>

#include "base/kessal_json.h"
#include "infer_report/telemetry_records.h"

// A JSON literal of a test.
inline TelemetryJson json(std::string_view text) {
    return TelemetryJson::parse(text);
}
