#pragma once

#include "infer_report/telemetry_records.h"
#include "infer_report/telemetry_time.h"

// The report payload of an export: the engine's aggregate unchanged when its "project" is present and not null;
// else, when the status reply has a "project" object, "project", "devices" (enriched for the export),
// "generated_at" (now, in UTC) and a "summary" built from the status's devices; else the empty object (nothing to
// export).
TelemetryJson buildTelemetryExportPayload(const TelemetryJson& aggregate, const TelemetryJson& status,
                                          TelemetryInstant now);
