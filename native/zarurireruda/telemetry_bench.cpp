/*
 * Produces bench reports with made-up but repeatable figures for a few fixed devices. benchRun
 * derives its numbers from a hash of the sample id, benchDeviceRecord wraps such runs with device
 * and progress data, and benchSummary folds a list of device records into totals. Nothing is
 * measured: the same sample, device and salt give the same run each time. The summary reads its
 * input defensively, so records of another shape are skipped or count as zero.
 */
#include "zarurireruda/telemetry_bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <utility>

#include "zarurireruda/telemetry_fleet.h"

namespace zarurireruda {
namespace {

using nlohmann::ordered_json;

constexpr uint64_t kGiB = 1024ull * 1024ull * 1024ull;
constexpr double kFloatEpsilon = 1.1920929e-7;
// The drifts made by benchRun reach at most 9e-7, so its runs stay within this limit and report
// agreement.
constexpr double kAgreementLimit = 1e-6;

uint64_t fnv1a(std::string_view text, uint64_t hash = 14695981039346656037ull) {
    for (char c : text) {
        // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended where char
        // is signed, which would give other hashes on other platforms.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

uint64_t splitmix(uint64_t& state) {
    // The state advances through the reference, so repeated calls with one variable give a
    // sequence of different values.
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// A 64-digit hex text standing for the digest of an output.
std::string digestText(std::string_view seed) {
    uint64_t state = fnv1a(seed);
    std::string text;
    for (int i = 0; i < 4; ++i) {
        // Sixteen hex digits and the terminating zero. The zero padding in the format keeps each
        // part at full width, so four parts always make 64 digits.
        char part[17];
        std::snprintf(part, sizeof part, "%016llx", static_cast<unsigned long long>(splitmix(state)));
        text += part;
    }
    return text;
}

// Rounded to three decimals, so that the figures read like measured milliseconds.
double ms3(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

double numberAt(const ordered_json& object, const char* key) {
    // A missing key or a value that is not a number counts as 0.0, so sums and maxima carry on
    // without an error.
    const auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<double>() : 0.0;
}

std::string sampleId(const ordered_json& sample, std::size_t index) {
    if (sample.is_object() && sample.contains("id") && sample["id"].is_string() &&
        !sample["id"].get<std::string>().empty()) {
        return sample["id"].get<std::string>();
    }
    // Without a usable id the position names the sample, for example "s0" for the first. Its
    // figures then follow from the position, because they are hashed from this id.
    return "s" + std::to_string(index);
}

std::string sampleName(const ordered_json& sample, const std::string& id) {
    if (sample.is_object() && sample.contains("name") && sample["name"].is_string()) {
        return sample["name"].get<std::string>();
    }
    return id;
}

}  // namespace

const BenchDevice& localBenchDevice() {
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // callers to keep.
    static const BenchDevice device{"standin-pc-01",
                                    "standin-pc",
                                    "linux",
                                    "x86_64",
                                    "6.1",
                                    "Stand-in CPU 8-core",
                                    "Stand-in GPU",
                                    "Stand-in",
                                    "vulkan",
                                    16 * kGiB,
                                    42.5,
                                    1.0,
                                    0.25,
                                    1.0};
    return device;
}

const BenchDevice& simWorkerDevice() {
    static const BenchDevice device{
        "sim-worker-01", "sim-worker", "android", "arm64", "14", "Sim ARM 8-core", "Sim Mali", "ARM", "vulkan",
        8 * kGiB,        88.0,         1.8,       0.6,     0.7};
    return device;
}

const BenchDevice& simTabletDevice() {
    static const BenchDevice device{
        "sim-tablet-01", "sim-tablet", "ios", "arm64", "17.2", "Sim A-series 6-core", "Sim Apple GPU", "Apple", "metal",
        6 * kGiB,        64.0,         1.4,   0.35,    0.85};
    return device;
}

ordered_json modelArchFor(const std::string& entityId, uint64_t entityBytes) {
    // Only the id and the sizes vary; the shape is fixed. The counts have to agree with each
    // other: 2 x 2 x 2 cells with 3 layers make the 24 of stack_layer_count, and 12 + 6 + 6 in
    // layer_type_counts make 24 too. For 1000 entity bytes this reports 2000 parameters and 3000
    // bytes of RAM, the same factor of 3 that benchDeviceRecord uses.
    return ordered_json{{"kind", "volumetric"},
                        {"entity_id", entityId},
                        {"depth", 2},
                        {"rows", 2},
                        {"cols", 2},
                        {"layers_per_cell", 3},
                        {"stack_layer_count", 24},
                        {"input_shape", {4, 32}},
                        {"param_count", entityBytes * 2},
                        {"weight_bytes", entityBytes},
                        {"ram_bytes_est", entityBytes * 3},
                        {"architecture", "transformer"},
                        {"hidden_size", 128},
                        {"vocab_size", 512},
                        {"num_layers", 6},
                        {"num_heads", 4},
                        {"layer_catalog", {"Dense", "MultiHeadAttention", "SwiGLU"}},
                        {"layer_type_counts", {{"Dense", 12}, {"MultiHeadAttention", 6}, {"SwiGLU", 6}}}};
}

ordered_json benchRun(const BenchDevice& device, const ordered_json& sample, std::size_t index, uint64_t salt) {
    const std::string id = sampleId(sample, index);
    const uint64_t hash = fnv1a(id);
    // Different parts of one hash feed the different figures. The base time lies in 10.0..49.9 ms:
    // a remainder of 137 gives 23.7 ms, and a device factor of 1.8 turns that into 42.66 ms.
    const double baseMs = 10.0 + static_cast<double>(hash % 400) / 10.0;
    // One of 32, 64, 96 or 128 elements.
    const int outputLen = 32 * static_cast<int>(1 + (hash >> 12) % 4);
    // A multiple of 1e-7 from 1 to 9. Only the smallest, 1e-7, stays below kFloatEpsilon; from
    // 2e-7 up the run counts as above epsilon and gets a first differing index within the output.
    const double maxDrift = static_cast<double>(1 + (hash >> 20) % 9) * 1e-7;
    const bool aboveEpsilon = maxDrift > kFloatEpsilon;
    // The salt reaches only the digests, so another salt changes those texts while timings and
    // drift stay the same. Salt 0 adds no suffix.
    const std::string saltText = salt == 0 ? std::string() : "#" + std::to_string(salt);
    ordered_json run{{"sample_id", id},
                     {"sample_name", sampleName(sample, id)},
                     {"cpu_ms", ms3(baseMs * device.cpuFactor)},
                     {"gpu_ms", ms3(baseMs * device.gpuFactor)},
                     {"gpu_available", !device.gpuName.empty()},
                     {"agreement", maxDrift <= kAgreementLimit},
                     {"max_drift_cpu_gpu", maxDrift},
                     {"drift_mae", maxDrift / 3.0},
                     {"drift_elements", outputLen},
                     {"drift_above_epsilon", aboveEpsilon},
                     {"drift_first_diff_idx", aboveEpsilon ? static_cast<int>((hash >> 32) % outputLen) : -1},
                     {"output_len", outputLen},
                     {"output_sha256_cpu", digestText(id + "/cpu" + saltText)},
                     {"output_sha256_gpu", digestText(id + "/gpu" + saltText)}};
    return run;
}

ordered_json benchDeviceRecord(const BenchDevice& device, uint64_t entityBytes, const BenchProgress& progress,
                               const ordered_json& runs) {
    ordered_json record{{"device_id", device.id},
                        {"device_name", device.name},
                        {"os", device.os},
                        {"arch", device.arch},
                        {"os_version", device.osVersion},
                        {"cpu_model", device.cpuModel},
                        {"gpu_name", device.gpuName},
                        {"gpu_vendor", device.gpuVendor},
                        {"gpu_backend", device.gpuBackend},
                        {"ram_bytes", device.ramBytes},
                        {"model_ram_bytes", entityBytes * 3},
                        {"entity_bytes", entityBytes},
                        {"webgpu_init_ms", device.webgpuInitMs},
                        {"state", progress.state},
                        {"progress", progress.progress},
                        {"detail", progress.detail},
                        {"started_at", progress.startedAt}};
    // The key is left out entirely until the bench has completed. It is added before the runs
    // because ordered_json keeps insertion order.
    if (progress.completedAt) {
        record["completed_at"] = *progress.completedAt;
    }
    record["runs"] = runs;
    return record;
}

ordered_json benchSummary(const ordered_json& devices, const std::optional<ordered_json>& project, bool fleetKeys) {
    std::size_t deviceCount = 0;
    std::size_t runCount = 0;
    double maeSum = 0.0;
    double maxDrift = 0.0;
    bool allAgree = true;
    for (const auto& device : devices) {
        if (!device.is_object()) {
            continue;
        }
        ++deviceCount;
        const auto runs = device.find("runs");
        // A device without a list of runs still counts in device_count but adds nothing to the
        // averages.
        if (runs == device.end() || !runs->is_array()) {
            continue;
        }
        for (const auto& run : *runs) {
            if (!run.is_object()) {
                continue;
            }
            ++runCount;
            // The mean is taken over runs, not over devices: three runs at 1e-7 and one at 5e-7
            // give 8e-7 / 4 = 2e-7, however they are spread over the devices.
            maeSum += numberAt(run, "drift_mae");
            maxDrift = std::max(maxDrift, numberAt(run, "max_drift_cpu_gpu"));
            // A run without the agreement key counts as a disagreement.
            allAgree = allAgree && run.contains("agreement") && run["agreement"] == true;
        }
    }
    // With no runs the average is 0.0 and not a division by zero. all_agree needs at least one
    // device, but devices without runs do not turn it false.
    ordered_json summary{{"device_count", deviceCount},
                         {"sample_count", runCount},
                         {"avg_drift_mae_overall", runCount == 0 ? 0.0 : maeSum / static_cast<double>(runCount)},
                         {"max_drift_overall", maxDrift},
                         {"all_agree", deviceCount > 0 && allAgree}};
    if (project && project->contains("model_arch") && (*project)["model_arch"].is_object()) {
        summary["model_arch"] = (*project)["model_arch"];
    }
    if (!fleetKeys) {
        return summary;
    }
    const std::pair<const char*, const char*> comparisons[] = {
        {"cpu_avg", "avg_cpu_ms"}, {"gpu_avg", "avg_gpu_ms"}, {"webgpu_init", "webgpu_init_ms"}};
    const char* const keys[] = {"perf_cpu", "perf_gpu", "perf_webgpu_init"};
    // The two arrays are matched by index, so a new comparison needs an entry in both and a higher
    // bound here. An empty comparison leaves its key out.
    for (std::size_t i = 0; i < 3; ++i) {
        ordered_json compare = perfCompare(devices, comparisons[i].first, comparisons[i].second);
        if (!compare.empty()) {
            summary[keys[i]] = std::move(compare);
        }
    }
    // update overwrites keys of the same name, so the cross-device fields win over those set
    // above.
    summary.update(crossDeviceFields(devices));
    return summary;
}

std::string isoTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Seconds and milliseconds come from the same clock reading; two readings could pair an old
    // second with new milliseconds.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // gmtime_r fills the local struct, where gmtime would share one static buffer between threads.
    gmtime_r(&seconds, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections. Zero padding keeps the
    // fields at fixed width, so 7 ms is written as ".007".
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace zarurireruda
