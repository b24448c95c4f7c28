#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "infer_report/telemetry_chart_scale.h"
#include "infer_report/telemetry_records.h"

// A device-by-sample view over the devices of an export payload: the distinct samples in first-seen order and, for
// any device and sample, its run's timings, drift and agreement, with the rows, matrices, series and points the
// report draws. Each device's first run of each sample is found once, when the view is made.
class TelemetryAnalytics {
public:
    // A value of a device's run of one sample; the run is null when the device has none.
    using RunValue = std::function<double(const TelemetryJson* run)>;
    // A value of one device.
    using DeviceValue = std::function<double(const TelemetryJson& device)>;

    // Takes an export payload (or an aggregate reply of the same shape).
    static TelemetryAnalytics fromAggregate(const TelemetryJson& payload);

    // The device's name, else its platform (os, or os/arch), else its "device_id", else "device"; a name shared by
    // two devices gets " (os/arch)" unless it holds the os; cut to 20 characters plus "…" beyond 22.
    static std::string fleetDeviceLabel(const TelemetryJson& device, const TelemetryJson& devices);
    // "—" below 1 byte, "S" below 512 KiB, "M" below 4 MiB, "L" below 32 MiB, else "XL".
    static std::string entitySizeLabel(std::int64_t bytes);
    // Fastest against slowest of the devices whose value is above 0, as the object "metric", "device_count",
    // "fastest_device_name", "fastest_ms", "fastest_gpu_name", "slowest_device_name", "slowest_ms",
    // "slowest_gpu_name", "slowdown_ratio", "spread_ms"; an empty object when no device has a value above 0.
    static TelemetryJson computePerfCompare(const TelemetryJson& devices, std::string_view metric,
                                            const DeviceValue& value);
    // The summary's object under key when it is a non-empty object, else nullptr.
    static const TelemetryJson* perfCompareFrom(const TelemetryJson& summary, std::string_view key);
    // The summary's non-empty "model_arch", else the project's "model_arch", else nullptr.
    static const TelemetryJson* modelArchFrom(const TelemetryJson& payload);

    // The device's first run with the sample key, or nullptr.
    static const TelemetryJson* runFor(const TelemetryJson& device, std::string_view sampleKey);
    // The run's value as a real; 0 without run or value. gpuMs ignores "gpu_available".
    static double cpuMs(const TelemetryJson* run);
    static double gpuMs(const TelemetryJson* run);
    static double driftMaxAbs(const TelemetryJson* run);
    // "drift_mae" when present, else driftMaxAbs.
    static double driftMae(const TelemetryJson* run);
    // 1 when the run's "agreement" is set, else 0.
    static double agreeScore(const TelemetryJson* run);
    // cpuMs / gpuMs, 0 when gpuMs ≤ 0.
    static double speedup(const TelemetryJson* run);
    // Samples per second on the GPU, 0 when gpuMs ≤ 0.
    static double throughput(const TelemetryJson* run);

    // The payload's "devices" (an empty list when it has none).
    const TelemetryJson& devices() const { return *m_devices; }
    const std::vector<std::string>& sampleIds() const { return m_sampleIds; }
    const std::vector<std::string>& sampleNames() const { return m_sampleNames; }
    const std::string& sizeLabel() const { return m_sizeLabel; }

    std::string deviceLabel(const TelemetryJson& device) const;
    std::vector<std::string> deviceLabels() const;
    // One series per sample (named by sampleNames) whose values are the function's for each device in order.
    std::vector<ChartSeries> deviceOnXSeries(const RunValue& value) const;
    // One row per device, one cell per sample.
    std::vector<std::vector<double>> heatmapCpuMs() const;
    std::vector<std::vector<double>> heatmapDriftMaxAbs() const;
    // Per device and sample, (cpuMs, gpuMs) unless both are ≤ 0.
    std::vector<ScatterPoint> latencyScatterPoints() const;
    // One object per run of every device: "machine", "sample", "size", "cpu_agree", "gpu_agree", "drift",
    // "drift_mae", "init_ms" (only when the device has it), "speedup".
    TelemetryJson summaryRows() const;
    // One object per run with "gpu_available": "machine", "sample", "elements", "mae" and "max_abs" (each only when
    // the run has a value for it), "above_epsilon", "first_diff_idx".
    TelemetryJson microDriftRows() const;
    // The largest driftMaxAbs over devices and samples, at least 0.
    double maxDriftOverall() const;

private:
    TelemetryAnalytics() = default;
    std::vector<std::vector<double>> heatmap(const RunValue& value) const;
    // The device's first run of the sample (indexes into devices() and sampleIds()), or nullptr.
    const TelemetryJson* runOf(std::size_t device, std::size_t sample) const { return m_runs[device][sample]; }
    // The device's first run with the key: one found when the view was made, or for a key outside the samples.
    const TelemetryJson* runOf(std::size_t device, const std::string& sampleKey) const;

    std::shared_ptr<const TelemetryJson> m_devices;
    std::vector<std::string> m_sampleIds;
    std::unordered_map<std::string, std::size_t> m_sampleIndex;
    // Per device, per sample: its first run, or nullptr. Points into *m_devices, which copies of the view share.
    std::vector<std::vector<const TelemetryJson*>> m_runs;
    std::vector<std::string> m_sampleNames;
    std::string m_sizeLabel;
};
