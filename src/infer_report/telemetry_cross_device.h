#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "infer_report/telemetry_records.h"

// Whether every device produced the same output for one sample, on the CPU path and on the GPU path.
struct CrossDeviceSampleSummary {
    std::string sampleId;
    std::optional<std::string> sampleName;
    std::int64_t cpuDeviceCount = 0;
    bool cpuMatch = false;
    std::int64_t gpuDeviceCount = 0;
    bool gpuMatch = false;
    std::vector<std::string> cpuMismatchDevices;
    std::vector<std::string> gpuMismatchDevices;

    // "sample_id", "sample_name" (when present), "cpu_device_count", "cpu_match", "gpu_device_count",
    // "gpu_match", "cpu_mismatch_devices" and "gpu_mismatch_devices" (each when not empty).
    TelemetryJson toJson() const;
    // Lenient: a key of another kind takes the default (empty, absent, 0, false, empty list).
    static CrossDeviceSampleSummary fromJson(const TelemetryJson& json);

    bool operator==(const CrossDeviceSampleSummary&) const = default;
};

struct CrossDeviceAggregate {
    // At least two devices have runs; otherwise nothing was compared and every other field is false or empty.
    bool crossDeviceReady = false;
    bool allCpuCrossAgree = false;
    bool allGpuCrossAgree = false;
    // Ascending by sample id (code-unit order).
    std::vector<CrossDeviceSampleSummary> crossDeviceSamples;

    // "cross_device_ready", "all_cpu_cross_agree", "all_gpu_cross_agree", "cross_device_samples".
    TelemetryJson summaryFields() const;

    bool operator==(const CrossDeviceAggregate&) const = default;
};

// Compares the output digests and lengths of every sample id across the devices of the list.
CrossDeviceAggregate computeCrossDeviceAggregate(const TelemetryJson& devices);
