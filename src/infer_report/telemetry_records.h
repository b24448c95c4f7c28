#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Lenient readers of the telemetry records the engine sends (device, run and model architecture records, in the
// "devices" of the status and aggregate replies), on engine/json_member.h: a missing key and JSON null both count
// as missing; a number may be an integer or a real (integers truncate toward zero, saturating); a flag is set only
// by the literal true; a value shown as text is any JSON value in its plain text form (telemetryPlainText). The
// views hold a reference to the caller's JSON, which must outlive them. Code that reads or builds the values
// includes engine/kessal_json.h.

using TelemetryJson = nlohmann::ordered_json;

// A text unchanged; a number in the form it has in the JSON (28, 2.5, 50.0); true/false; null as the empty text;
// a list or an object as compact JSON.
std::string telemetryPlainText(const TelemetryJson& value);

// The plain text of the member under key; none when it is missing or null.
std::optional<std::string> telemetryTextAt(const TelemetryJson& object, std::string_view key);

// One element of a device's "runs".
class TelemetryRunRecord {
public:
    explicit TelemetryRunRecord(const TelemetryJson& json) : m_json(&json) {}

    const TelemetryJson& json() const { return *m_json; }

    std::optional<std::string> sampleId() const;
    std::optional<std::string> sampleName() const;
    // "sample_id" when present (even empty), else "sample_name", else empty: the identity the analytics use.
    std::string sampleKey() const;
    // "sample_name" when present, else "sample_id", else empty.
    std::string displayName() const;
    std::optional<double> cpuMs() const;
    bool gpuAvailable() const;
    std::optional<double> gpuMs() const;
    bool agreement() const;
    std::optional<double> maxDriftCpuGpu() const;
    std::optional<double> driftMae() const;
    bool driftAboveEpsilon() const;
    std::optional<std::int64_t> driftFirstDiffIdx() const;
    std::optional<std::int64_t> outputLen() const;
    std::optional<std::string> outputSha256Cpu() const;
    std::optional<std::string> outputSha256Gpu() const;

private:
    const TelemetryJson* m_json;
};

// One element of "devices".
class TelemetryDeviceRecord {
public:
    explicit TelemetryDeviceRecord(const TelemetryJson& json) : m_json(&json) {}

    const TelemetryJson& json() const { return *m_json; }

    std::optional<std::string> deviceId() const;
    std::optional<std::string> deviceName() const;
    std::optional<std::string> os() const;
    std::optional<std::string> arch() const;
    std::optional<std::string> osVersion() const;
    std::optional<std::string> cpuModel() const;
    std::optional<std::string> gpuName() const;
    // A non-empty "gpu_name".
    bool hasGpu() const;
    std::optional<std::string> gpuBackend() const;
    std::optional<double> ramBytes() const;
    std::optional<double> modelRamBytes() const;
    std::optional<double> entityBytes() const;
    std::optional<double> webgpuInitMs() const;
    std::optional<double> avgCpuMs() const;
    std::optional<double> speedup() const;
    std::optional<std::string> state() const;
    std::optional<double> progress() const;
    std::optional<std::string> detail() const;
    std::optional<std::string> startedAt() const;
    std::optional<std::string> completedAt() const;
    // "started_at" when present, else "completed_at".
    std::optional<std::string> startedOrCompletedAt() const;
    // The "runs" list (empty when missing); its elements are run records.
    const TelemetryJson& runsJson() const;
    std::vector<TelemetryRunRecord> runs() const;

private:
    const TelemetryJson* m_json;
};

// The object under "model_arch".
class TelemetryModelArchRecord {
public:
    explicit TelemetryModelArchRecord(const TelemetryJson& json) : m_json(&json) {}

    const TelemetryJson& json() const { return *m_json; }

    std::optional<std::string> kind() const;
    std::optional<std::string> entityId() const;
    std::optional<std::int64_t> depth() const;
    std::optional<std::int64_t> rows() const;
    std::optional<std::int64_t> cols() const;
    // The items of "input_shape" as integers (non-numbers skipped); nothing when the list is missing.
    std::optional<std::vector<std::int64_t>> inputShape() const;
    std::optional<double> paramCount() const;
    std::optional<std::string> architecture() const;
    std::optional<std::int64_t> hiddenSize() const;
    // The texts of "layer_catalog" in order (non-texts skipped).
    std::vector<std::string> layerCatalog() const;
    // The entries of "layer_type_counts" in their order, counts truncated (non-numbers skipped).
    std::vector<std::pair<std::string, std::int64_t>> layerTypeCounts() const;

private:
    const TelemetryJson* m_json;
};

// A copy of each device of the list (same order), with "avg_cpu_ms", "avg_gpu_ms" and "speedup" filled in from its
// runs when the device has runs and no "avg_cpu_ms" number of its own. Not a list: an empty list.
TelemetryJson enrichDevicesForExport(const TelemetryJson& devices);
