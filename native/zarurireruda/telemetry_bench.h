#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zarurireruda {

// The deterministic benchmark of the telemetry service: the simulated devices, one run record per sample and
// device, the device records and the summary of the aggregate. The same inputs give the same numbers.

struct BenchDevice {
    std::string id;
    std::string name;
    std::string os;
    std::string arch;
    std::string osVersion;
    std::string cpuModel;
    std::string gpuName;
    std::string gpuVendor;
    std::string gpuBackend;
    uint64_t ramBytes = 0;
    double webgpuInitMs = 0.0;
    double cpuFactor = 1.0;  // times the base CPU time of a sample
    double gpuFactor = 1.0;  // times the base CPU time of a sample
    double pace = 1.0;       // the share of the run's time this device needs for all samples
};

// This device, and the workers that join a hosted session, in the order they join.
const BenchDevice& localBenchDevice();
const BenchDevice& simWorkerDevice();
const BenchDevice& simTabletDevice();

// The model architecture record of an imported .entity file.
nlohmann::ordered_json modelArchFor(const std::string& entityId, uint64_t entityBytes);

// The run of the sample at `index` on the device. Outputs (length and digests) depend only on the sample, so
// every device agrees; a non-zero `salt` gives the device digests of its own.
nlohmann::ordered_json benchRun(const BenchDevice& device, const nlohmann::ordered_json& sample, std::size_t index,
                                uint64_t salt);

// The device record of a run: hardware, state, progress, detail, the times and the runs done so far.
struct BenchProgress {
    std::string state;
    double progress = 0.0;
    std::string detail;
    std::string startedAt;
    std::optional<std::string> completedAt;
};
nlohmann::ordered_json benchDeviceRecord(const BenchDevice& device, uint64_t entityBytes, const BenchProgress& progress,
                                         const nlohmann::ordered_json& runs);

// The summary of the aggregate over the device records; model_arch only when the project has one. With
// `fleetKeys` also the perf_* comparisons of the devices' mean timings and the cross-device fields.
nlohmann::ordered_json benchSummary(const nlohmann::ordered_json& devices,
                                    const std::optional<nlohmann::ordered_json>& project, bool fleetKeys);

// Now in UTC as ISO 8601 with milliseconds ("2026-01-02T03:04:05.678Z").
std::string isoTimeNow();

}  // namespace zarurireruda
