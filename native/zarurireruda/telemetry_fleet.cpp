/*
 * Turns device records and their runs into fleet figures: mean timings per device, the gap between
 * the fastest and the slowest device, and whether devices produced the same outputs for the same
 * sample. perfCompare ranks by a number already in the record, so to compare means it needs
 * records that have been through withMeanTimings; crossDeviceFields works from the runs alone.
 * Missing or wrongly typed values read as zero, empty or false instead of throwing. The functions
 * change neither their input nor any shared state.
 */
#include "zarurireruda/telemetry_fleet.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

namespace zarurireruda {
namespace {

using nlohmann::ordered_json;

// Zero doubles as "no measurement", which is why the timing comparisons below accept only values
// above it.
double numberOf(const ordered_json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<double>() : 0.0;
}

std::string textOf(const ordered_json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool flagOf(const ordered_json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

// Returns a reference into the device, or to a lasting empty array, so callers may keep pointers
// to the runs for as long as the device record lives.
const ordered_json& runsOf(const ordered_json& device) {
    static const ordered_json none = ordered_json::array();
    const auto found = device.find("runs");
    return found != device.end() && found->is_array() ? *found : none;
}

double mean(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    // Sorting the copy fixes the order of the additions. Floating-point sums depend on that order,
    // so the same timings give the same mean however the runs are arranged.
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (double value : values) {
        sum += value;
    }
    return sum / static_cast<double>(values.size());
}

std::string deviceName(const ordered_json& device) {
    const std::string name = textOf(device, "device_name");
    return name.empty() ? textOf(device, "device_id") : name;
}

// The runs of one sample across devices. runs[i] was made by devices[i], so both must grow
// together; the pointers refer to the caller's records and must not outlive them.
struct SampleRuns {
    std::string name;
    std::vector<const ordered_json*> runs;
    std::vector<std::string> devices;
};

}  // namespace

// A record without runs comes back unchanged, with no averages added. Otherwise CPU times of 10
// and 30 and one GPU time of 5 give means of 20 and 5 and a speed-up of 4.
ordered_json withMeanTimings(const ordered_json& device) {
    const ordered_json& runs = runsOf(device);
    if (runs.empty()) {
        return device;
    }
    std::vector<double> cpu;
    std::vector<double> gpu;
    for (const ordered_json& run : runs) {
        cpu.push_back(numberOf(run, "cpu_ms"));
        // A run without a usable GPU time still counts towards the CPU mean, but adds no zero that
        // would pull the GPU mean down.
        if (flagOf(run, "gpu_available") && run.contains("gpu_ms") && run["gpu_ms"].is_number()) {
            gpu.push_back(run["gpu_ms"].get<double>());
        }
    }
    ordered_json record = device;
    record["avg_cpu_ms"] = mean(cpu);
    record["avg_gpu_ms"] = mean(gpu);
    if (record["avg_gpu_ms"].get<double>() > 0.0) {
        record["speedup"] = record["avg_cpu_ms"].get<double>() / record["avg_gpu_ms"].get<double>();
    }
    return record;
}

ordered_json perfCompare(const ordered_json& devices, const std::string& metric, const char* key) {
    std::vector<const ordered_json*> kept;
    for (const ordered_json& device : devices) {
        // Dropping values that are not positive also keeps the division for the slowdown ratio
        // below from having a zero divisor.
        if (device.is_object() && numberOf(device, key) > 0.0) {
            kept.push_back(&device);
        }
    }
    if (kept.empty()) {
        return ordered_json::object();
    }
    // Times of 4 and 10 give a ratio of 2.5 and a spread of 6. A single device is both fastest and
    // slowest, with ratio 1 and spread 0. Among equal times the earlier record sorts first.
    std::stable_sort(kept.begin(), kept.end(), [key](const ordered_json* a, const ordered_json* b) {
        return numberOf(*a, key) < numberOf(*b, key);
    });
    const ordered_json& fastest = *kept.front();
    const ordered_json& slowest = *kept.back();
    const double fastMs = numberOf(fastest, key);
    const double slowMs = numberOf(slowest, key);
    return ordered_json{{"metric", metric},
                        {"device_count", kept.size()},
                        {"fastest_device_name", deviceName(fastest)},
                        {"fastest_ms", fastMs},
                        {"fastest_gpu_name", textOf(fastest, "gpu_name")},
                        {"slowest_device_name", deviceName(slowest)},
                        {"slowest_ms", slowMs},
                        {"slowest_gpu_name", textOf(slowest, "gpu_name")},
                        {"slowdown_ratio", slowMs / fastMs},
                        {"spread_ms", slowMs - fastMs}};
}

ordered_json crossDeviceFields(const ordered_json& devices) {
    ordered_json fields{{"cross_device_ready", false},
                        {"all_cpu_cross_agree", false},
                        {"all_gpu_cross_agree", false},
                        {"cross_device_samples", ordered_json::array()}};
    std::size_t withRuns = 0;
    // The map orders the result by sample id, not by the order in which the samples were run.
    std::map<std::string, SampleRuns> samples;
    for (const ordered_json& device : devices) {
        if (!device.is_object() || runsOf(device).empty()) {
            continue;
        }
        ++withRuns;
        for (const ordered_json& run : runsOf(device)) {
            const std::string id = textOf(run, "sample_id");
            if (id.empty()) {
                continue;
            }
            SampleRuns& sample = samples[id];
            if (const std::string name = textOf(run, "sample_name"); !name.empty()) {
                sample.name = name;
            }
            sample.runs.push_back(&run);
            sample.devices.push_back(deviceName(device));
        }
    }
    // Agreement needs two devices with runs; below that the defaults stand, with everything false
    // and no samples listed.
    if (withRuns < 2) {
        return fields;
    }
    bool allCpu = !samples.empty();
    bool allGpu = !samples.empty();
    for (const auto& [id, sample] : samples) {
        ordered_json cpuOdd = ordered_json::array();
        ordered_json gpuOdd = ordered_json::array();
        // A sample that some device has not run yet cannot match. With three devices and two runs
        // cpu_match is false, yet no device is named, since nothing was compared.
        bool cpuMatch = sample.runs.size() >= withRuns;
        if (cpuMatch) {
            // The first run is the reference, not a majority: digests A, B, B name the second and
            // third device as mismatched.
            const ordered_json& first = *sample.runs.front();
            for (std::size_t i = 1; i < sample.runs.size(); ++i) {
                const ordered_json& run = *sample.runs[i];
                if (numberOf(run, "output_len") != numberOf(first, "output_len") ||
                    textOf(run, "output_sha256_cpu") != textOf(first, "output_sha256_cpu")) {
                    cpuOdd.push_back(sample.devices[i]);
                    cpuMatch = false;
                }
            }
        }
        std::vector<std::size_t> gpuRuns;
        for (std::size_t i = 0; i < sample.runs.size(); ++i) {
            if (flagOf(*sample.runs[i], "gpu_available") && !textOf(*sample.runs[i], "output_sha256_gpu").empty()) {
                gpuRuns.push_back(i);
            }
        }
        // A single GPU run has nothing to be compared with and counts as no match, while no GPU
        // runs at all count as a match, so devices without a GPU do not spoil the overall result.
        bool gpuMatch = gpuRuns.size() != 1;
        for (std::size_t k = 1; k < gpuRuns.size(); ++k) {
            if (textOf(*sample.runs[gpuRuns[k]], "output_sha256_gpu") !=
                textOf(*sample.runs[gpuRuns.front()], "output_sha256_gpu")) {
                gpuOdd.push_back(sample.devices[gpuRuns[k]]);
                gpuMatch = false;
            }
        }
        // One sample that fails to match makes the overall flag false for good.
        allCpu = allCpu && cpuMatch;
        allGpu = allGpu && gpuMatch;
        ordered_json summary{{"sample_id", id}};
        if (!sample.name.empty()) {
            summary["sample_name"] = sample.name;
        }
        summary["cpu_device_count"] = sample.runs.size();
        summary["cpu_match"] = cpuMatch;
        summary["gpu_device_count"] = gpuRuns.size();
        summary["gpu_match"] = gpuMatch;
        if (!cpuOdd.empty()) {
            summary["cpu_mismatch_devices"] = cpuOdd;
        }
        if (!gpuOdd.empty()) {
            summary["gpu_mismatch_devices"] = gpuOdd;
        }
        fields["cross_device_samples"].push_back(summary);
    }
    fields["cross_device_ready"] = true;
    fields["all_cpu_cross_agree"] = allCpu;
    fields["all_gpu_cross_agree"] = allGpu;
    return fields;
}

}  // namespace zarurireruda
