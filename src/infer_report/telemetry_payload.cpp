/*
 * Chooses the payload of a report export: an aggregate that carries a project passes through as it
 * is, otherwise a payload is assembled from the status reply. The assembled summary draws on two
 * versions of the device list: counts, drift, agreement and cross-device fields come from the
 * devices as received, the perf comparisons from the enriched copies.
 */
#include "infer_report/telemetry_payload.h"

#include <algorithm>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "infer_report/telemetry_analytics.h"
#include "infer_report/telemetry_cross_device.h"

namespace {

void putPerfCompare(TelemetryJson& summary, const char* key, const TelemetryJson& devices, std::string_view metric,
                    std::string_view valueKey) {
    TelemetryJson compare = TelemetryAnalytics::computePerfCompare(
        devices, metric,
        [valueKey](const TelemetryJson& device) { return json_member::doubleAt(device, valueKey).value_or(0.0); });
    // An empty comparison leaves its key out, so readers must treat the perf keys as optional.
    if (!compare.empty()) {
        summary[key] = std::move(compare);
    }
}

// The fleet summary of the status's devices; the perf comparisons read the enriched devices, whose mean timings
// are filled in from their runs.
TelemetryJson statusSummary(const TelemetryJson& project, const TelemetryJson& devices, const TelemetryJson& enriched) {
    std::size_t sampleCount = 0;
    double maxDrift = 0.0;
    // Without devices there is nothing to agree on, so the result is false. Devices without runs
    // leave it true.
    bool allAgree = !devices.empty();
    for (const TelemetryJson& device : devices) {
        for (const TelemetryRunRecord& run : TelemetryDeviceRecord(device).runs()) {
            ++sampleCount;
            maxDrift = std::max(maxDrift, run.maxDriftCpuGpu().value_or(0.0));
            allAgree = allAgree && run.agreement();
        }
    }
    TelemetryJson summary = TelemetryJson::object();
    summary["device_count"] = devices.size();
    summary["sample_count"] = sampleCount;
    summary["max_drift_overall"] = maxDrift;
    summary["all_agree"] = allAgree;
    if (const TelemetryJson* arch = json_member::at(project, "model_arch")) {
        summary["model_arch"] = *arch;
    }
    putPerfCompare(summary, "perf_cpu", enriched, "cpu_avg", "avg_cpu_ms");
    putPerfCompare(summary, "perf_gpu", enriched, "gpu_avg", "avg_gpu_ms");
    putPerfCompare(summary, "perf_webgpu_init", enriched, "webgpu_init", "webgpu_init_ms");
    // update overwrites keys of the same name, so the cross-device fields win over those set
    // above.
    summary.update(computeCrossDeviceAggregate(devices).summaryFields());
    return summary;
}

}  // namespace

TelemetryJson buildTelemetryExportPayload(const TelemetryJson& aggregate, const TelemetryJson& status,
                                          TelemetryInstant now) {
    if (json_member::at(aggregate, "project") != nullptr) {
        return aggregate;
    }
    const TelemetryJson* project = json_member::objectAt(status, "project");
    if (project == nullptr) {
        return TelemetryJson::object();
    }
    const TelemetryJson& devices = json_member::listAt(status, "devices");
    TelemetryJson enriched = enrichDevicesForExport(devices);
    // Must come before `enriched` is moved into the payload, because the perf comparisons still
    // read it.
    TelemetryJson summary = statusSummary(*project, devices, enriched);
    TelemetryJson payload = TelemetryJson::object();
    payload["project"] = *project;
    payload["devices"] = std::move(enriched);
    payload["generated_at"] = isoUtcText(now);
    payload["summary"] = std::move(summary);
    return payload;
}
