/*
 * Checks whether several devices produced the same output for the same sample.
 * computeCrossDeviceAggregate keeps the devices that have runs, groups their runs by sample id
 * into SampleRuns, and hands each group to compareSample, whose verdicts are then combined into
 * the two overall flags. CPU and GPU outputs are judged by different rules: a CPU match needs as
 * many entries as there are devices with runs, while the GPU check looks only at the runs that
 * have a comparable GPU result. The remaining methods turn the results into JSON and a sample
 * summary back from it.
 */
#include "infer_report/telemetry_cross_device.h"

#include <map>

#include <QString>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "infer_report/telemetry_analytics.h"

namespace {

// What the comparison needs from one run. gpuComparable is set only when the run has its GPU
// available and carries a non-empty GPU digest, so a missing digest is not compared as if it were
// a result.
struct RunEntry {
    std::string label;
    std::string outputSha256Cpu;
    std::int64_t outputLen = 0;
    std::string outputSha256Gpu;
    bool gpuComparable = false;
};

struct SampleRuns {
    std::string id;
    std::optional<std::string> name;
    std::vector<RunEntry> entries;
};

std::vector<std::string> textList(const TelemetryJson& json, std::string_view key) {
    std::vector<std::string> texts;
    const TelemetryJson& list = json_member::listAt(json, key);
    for (const TelemetryJson& item : list) {
        if (item.is_string()) {
            texts.push_back(item.get<std::string>());
        }
    }
    return texts;
}

// Needs at least one entry in runs, since the first serves as the reference; the caller creates a
// group only when it adds a run to it.
CrossDeviceSampleSummary compareSample(const SampleRuns& runs, std::size_t deviceCount) {
    CrossDeviceSampleSummary summary;
    summary.sampleId = runs.id;
    summary.sampleName = runs.name;
    summary.cpuDeviceCount = static_cast<std::int64_t>(runs.entries.size());
    // With fewer entries than devices cpuMatch stays false and no device is named: for 3 devices
    // and 2 entries the sample fails even if both digests are equal.
    if (runs.entries.size() >= deviceCount) {
        const RunEntry& reference = runs.entries.front();
        summary.cpuMatch = true;
        // Each entry is compared with the first one, not with a majority. Digests x, y, x name the
        // second device; y, x, x name the second and third.
        for (std::size_t i = 1; i < runs.entries.size(); ++i) {
            const RunEntry& entry = runs.entries[i];
            if (entry.outputLen != reference.outputLen || entry.outputSha256Cpu != reference.outputSha256Cpu) {
                summary.cpuMismatchDevices.push_back(entry.label);
                summary.cpuMatch = false;
            }
        }
    }
    // These point into runs.entries, which does not change while they are in use.
    std::vector<const RunEntry*> gpu;
    for (const RunEntry& entry : runs.entries) {
        if (entry.gpuComparable) {
            gpu.push_back(&entry);
        }
    }
    summary.gpuDeviceCount = static_cast<std::int64_t>(gpu.size());
    // One GPU result has nothing to agree with: it counts as a mismatch.
    summary.gpuMatch = gpu.size() != 1;
    // With no comparable GPU run this loop does nothing and gpuMatch stays true, so a sample that
    // ran on CPUs only does not spoil the overall GPU flag.
    for (std::size_t i = 1; i < gpu.size(); ++i) {
        if (gpu[i]->outputSha256Gpu != gpu.front()->outputSha256Gpu) {
            summary.gpuMismatchDevices.push_back(gpu[i]->label);
            summary.gpuMatch = false;
        }
    }
    return summary;
}

}  // namespace

TelemetryJson CrossDeviceSampleSummary::toJson() const {
    TelemetryJson json = TelemetryJson::object();
    json["sample_id"] = sampleId;
    if (sampleName) {
        json["sample_name"] = *sampleName;
    }
    json["cpu_device_count"] = cpuDeviceCount;
    json["cpu_match"] = cpuMatch;
    json["gpu_device_count"] = gpuDeviceCount;
    json["gpu_match"] = gpuMatch;
    if (!cpuMismatchDevices.empty()) {
        json["cpu_mismatch_devices"] = cpuMismatchDevices;
    }
    if (!gpuMismatchDevices.empty()) {
        json["gpu_mismatch_devices"] = gpuMismatchDevices;
    }
    return json;
}

CrossDeviceSampleSummary CrossDeviceSampleSummary::fromJson(const TelemetryJson& json) {
    CrossDeviceSampleSummary summary;
    summary.sampleId = json_member::stringAt(json, "sample_id").value_or(std::string());
    // Tested by kind so that an absent name stays absent, while an empty string is kept as a
    // present name.
    if (const TelemetryJson* name = json_member::at(json, "sample_name"); name != nullptr && name->is_string()) {
        summary.sampleName = name->get<std::string>();
    }
    summary.cpuDeviceCount = json_member::int64At(json, "cpu_device_count", json_member::IntRule::Truncate).value_or(0);
    summary.cpuMatch = json_member::boolAt(json, "cpu_match").value_or(false);
    summary.gpuDeviceCount = json_member::int64At(json, "gpu_device_count", json_member::IntRule::Truncate).value_or(0);
    summary.gpuMatch = json_member::boolAt(json, "gpu_match").value_or(false);
    summary.cpuMismatchDevices = textList(json, "cpu_mismatch_devices");
    summary.gpuMismatchDevices = textList(json, "gpu_mismatch_devices");
    return summary;
}

TelemetryJson CrossDeviceAggregate::summaryFields() const {
    TelemetryJson fields = TelemetryJson::object();
    fields["cross_device_ready"] = crossDeviceReady;
    // Joined with the ready flag so that the written fields cannot claim agreement when nothing
    // was compared, whatever the struct's own flags hold.
    fields["all_cpu_cross_agree"] = crossDeviceReady && allCpuCrossAgree;
    fields["all_gpu_cross_agree"] = crossDeviceReady && allGpuCrossAgree;
    TelemetryJson samples = TelemetryJson::array();
    for (const CrossDeviceSampleSummary& sample : crossDeviceSamples) {
        samples.push_back(sample.toJson());
    }
    fields["cross_device_samples"] = std::move(samples);
    return fields;
}

CrossDeviceAggregate computeCrossDeviceAggregate(const TelemetryJson& devices) {
    // Pointers into the caller's list, used only during this call. Devices without runs are left
    // out here, so they do not raise the entry count that a CPU match requires.
    std::vector<const TelemetryJson*> withRuns;
    if (devices.is_array()) {
        for (const TelemetryJson& device : devices) {
            if (!json_member::listAt(device, "runs").empty()) {
                withRuns.push_back(&device);
            }
        }
    }
    if (withRuns.size() < 2) {
        return {};
    }
    // Keyed by the UTF-16 form, so the ids come out in code-unit order.
    std::map<std::u16string, SampleRuns> samples;
    for (const TelemetryJson* device : withRuns) {
        // The label is made against the full list, not only the devices with runs, because a name
        // shared with any listed device changes it.
        const std::string label = TelemetryAnalytics::fleetDeviceLabel(*device, devices);
        for (const TelemetryRunRecord& run : TelemetryDeviceRecord(*device).runs()) {
            const std::string id = json_member::stringAt(run.json(), "sample_id").value_or(std::string());
            // A run without an id belongs to no group, but its device still counts in withRuns, so
            // the samples it lacks can fall short of the required count.
            if (id.empty()) {
                continue;
            }
            SampleRuns& sample = samples[QString::fromStdString(id).toStdU16String()];
            sample.id = id;
            if (const std::string name = json_member::stringAt(run.json(), "sample_name").value_or(std::string());
                !name.empty()) {
                // The last non-empty name met for an id wins; a later run without a name leaves it
                // as it is.
                sample.name = name;
            }
            const std::string gpuSha = json_member::stringAt(run.json(), "output_sha256_gpu").value_or(std::string());
            sample.entries.push_back({label,
                                      json_member::stringAt(run.json(), "output_sha256_cpu").value_or(std::string()),
                                      run.outputLen().value_or(0), gpuSha, run.gpuAvailable() && !gpuSha.empty()});
        }
    }
    CrossDeviceAggregate aggregate;
    aggregate.crossDeviceReady = true;
    // Starting from false when no run had an id keeps an empty comparison from passing as
    // agreement; otherwise one failing sample is enough to clear a flag.
    aggregate.allCpuCrossAgree = !samples.empty();
    aggregate.allGpuCrossAgree = !samples.empty();
    for (const auto& [key, runs] : samples) {
        CrossDeviceSampleSummary summary = compareSample(runs, withRuns.size());
        aggregate.allCpuCrossAgree = aggregate.allCpuCrossAgree && summary.cpuMatch;
        aggregate.allGpuCrossAgree = aggregate.allGpuCrossAgree && summary.gpuMatch;
        aggregate.crossDeviceSamples.push_back(std::move(summary));
    }
    return aggregate;
}
