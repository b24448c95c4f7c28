/*
 * Reads runs, devices and model descriptions out of loosely typed JSON and fills in missing mean
 * timings for an export. The record methods look their field up anew on each call and turn absent
 * values into an empty optional, false or an empty list, so callers need not check the JSON
 * themselves. Text fields go through telemetryTextAt, which also accepts values that are not
 * strings. Enrichment reads a device through these records but writes its results into a copy,
 * leaving the input as it was.
 */
#include "infer_report/telemetry_records.h"

#include <algorithm>

#include "app/number_text.h"
#include "base/json_member.h"
#include "base/kessal_json.h"

std::string telemetryPlainText(const TelemetryJson& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // Must come before the signed test, because is_number_integer is also true for unsigned
    // values. Read as signed, 18446744073709551615 would turn into -1.
    if (value.is_number_unsigned()) {
        return plainNumberText(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return plainNumberText(value.get<std::int64_t>());
    }
    if (value.is_number_float()) {
        return plainNumberText(value.get<double>());
    }
    if (value.is_null()) {
        return {};
    }
    // Booleans, arrays and objects become compact JSON on one line, such as "true" or "[1,2]". The
    // replace handler swaps invalid UTF-8 for the replacement character, where the default handler
    // would throw.
    return value.dump(-1, ' ', false, TelemetryJson::error_handler_t::replace);
}

// Works for numbers as well as strings: a "sample_id" of 7 reads as "7".
std::optional<std::string> telemetryTextAt(const TelemetryJson& object, std::string_view key) {
    const TelemetryJson* value = json_member::at(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    return telemetryPlainText(*value);
}

// ---- Run record ----

std::optional<std::string> TelemetryRunRecord::sampleId() const {
    return telemetryTextAt(*m_json, "sample_id");
}

std::optional<std::string> TelemetryRunRecord::sampleName() const {
    return telemetryTextAt(*m_json, "sample_name");
}

// The id comes first, for matching runs; displayName prefers the name. Only absence triggers the
// fallback, so an id that is an empty string is returned as it is, even when a name exists.
std::string TelemetryRunRecord::sampleKey() const {
    return sampleId().value_or(sampleName().value_or(std::string()));
}

std::string TelemetryRunRecord::displayName() const {
    return sampleName().value_or(sampleId().value_or(std::string()));
}

std::optional<double> TelemetryRunRecord::cpuMs() const {
    return json_member::doubleAt(*m_json, "cpu_ms");
}

bool TelemetryRunRecord::gpuAvailable() const {
    return json_member::boolAt(*m_json, "gpu_available").value_or(false);
}

std::optional<double> TelemetryRunRecord::gpuMs() const {
    return json_member::doubleAt(*m_json, "gpu_ms");
}

// A run without this field counts as not agreeing, and one such run is enough to make "all_agree"
// false in the export's summary.
bool TelemetryRunRecord::agreement() const {
    return json_member::boolAt(*m_json, "agreement").value_or(false);
}

std::optional<double> TelemetryRunRecord::maxDriftCpuGpu() const {
    return json_member::doubleAt(*m_json, "max_drift_cpu_gpu");
}

std::optional<double> TelemetryRunRecord::driftMae() const {
    return json_member::doubleAt(*m_json, "drift_mae");
}

bool TelemetryRunRecord::driftAboveEpsilon() const {
    return json_member::boolAt(*m_json, "drift_above_epsilon").value_or(false);
}

std::optional<std::int64_t> TelemetryRunRecord::driftFirstDiffIdx() const {
    return json_member::int64At(*m_json, "drift_first_diff_idx", json_member::IntRule::Truncate);
}

std::optional<std::int64_t> TelemetryRunRecord::outputLen() const {
    return json_member::int64At(*m_json, "output_len", json_member::IntRule::Truncate);
}

std::optional<std::string> TelemetryRunRecord::outputSha256Cpu() const {
    return telemetryTextAt(*m_json, "output_sha256_cpu");
}

std::optional<std::string> TelemetryRunRecord::outputSha256Gpu() const {
    return telemetryTextAt(*m_json, "output_sha256_gpu");
}

// ---- Device record ----

std::optional<std::string> TelemetryDeviceRecord::deviceId() const {
    return telemetryTextAt(*m_json, "device_id");
}

std::optional<std::string> TelemetryDeviceRecord::deviceName() const {
    return telemetryTextAt(*m_json, "device_name");
}

std::optional<std::string> TelemetryDeviceRecord::os() const {
    return telemetryTextAt(*m_json, "os");
}

std::optional<std::string> TelemetryDeviceRecord::arch() const {
    return telemetryTextAt(*m_json, "arch");
}

std::optional<std::string> TelemetryDeviceRecord::osVersion() const {
    return telemetryTextAt(*m_json, "os_version");
}

std::optional<std::string> TelemetryDeviceRecord::cpuModel() const {
    return telemetryTextAt(*m_json, "cpu_model");
}

std::optional<std::string> TelemetryDeviceRecord::gpuName() const {
    return telemetryTextAt(*m_json, "gpu_name");
}

// A missing name and an empty one both mean that there is no GPU.
bool TelemetryDeviceRecord::hasGpu() const {
    return !gpuName().value_or(std::string()).empty();
}

std::optional<std::string> TelemetryDeviceRecord::gpuBackend() const {
    return telemetryTextAt(*m_json, "gpu_backend");
}

// The size texts take an optional double, so byte counts are read as one; whole numbers stay exact
// up to 2^53.
std::optional<double> TelemetryDeviceRecord::ramBytes() const {
    return json_member::doubleAt(*m_json, "ram_bytes");
}

std::optional<double> TelemetryDeviceRecord::modelRamBytes() const {
    return json_member::doubleAt(*m_json, "model_ram_bytes");
}

std::optional<double> TelemetryDeviceRecord::entityBytes() const {
    return json_member::doubleAt(*m_json, "entity_bytes");
}

std::optional<double> TelemetryDeviceRecord::webgpuInitMs() const {
    return json_member::doubleAt(*m_json, "webgpu_init_ms");
}

// enrichDevice takes the presence of this value as the sign that the device already has its
// averages.
std::optional<double> TelemetryDeviceRecord::avgCpuMs() const {
    return json_member::doubleAt(*m_json, "avg_cpu_ms");
}

std::optional<double> TelemetryDeviceRecord::speedup() const {
    return json_member::doubleAt(*m_json, "speedup");
}

std::optional<std::string> TelemetryDeviceRecord::state() const {
    return telemetryTextAt(*m_json, "state");
}

std::optional<double> TelemetryDeviceRecord::progress() const {
    return json_member::doubleAt(*m_json, "progress");
}

std::optional<std::string> TelemetryDeviceRecord::detail() const {
    return telemetryTextAt(*m_json, "detail");
}

std::optional<std::string> TelemetryDeviceRecord::startedAt() const {
    return telemetryTextAt(*m_json, "started_at");
}

std::optional<std::string> TelemetryDeviceRecord::completedAt() const {
    return telemetryTextAt(*m_json, "completed_at");
}

// The completion time is used only when the start is absent; a start that is an empty text still
// wins.
std::optional<std::string> TelemetryDeviceRecord::startedOrCompletedAt() const {
    auto started = startedAt();
    return started ? started : completedAt();
}

// Returns a reference, so it must not be used after the JSON it points into is gone or changed.
const TelemetryJson& TelemetryDeviceRecord::runsJson() const {
    return json_member::listAt(*m_json, "runs");
}

// Gives one record per list entry in list order. Entries are not checked for being objects.
std::vector<TelemetryRunRecord> TelemetryDeviceRecord::runs() const {
    const TelemetryJson& list = runsJson();
    std::vector<TelemetryRunRecord> records;
    records.reserve(list.size());
    for (const TelemetryJson& run : list) {
        records.emplace_back(run);
    }
    return records;
}

// ---- Model architecture record ----

std::optional<std::string> TelemetryModelArchRecord::kind() const {
    return telemetryTextAt(*m_json, "kind");
}

std::optional<std::string> TelemetryModelArchRecord::entityId() const {
    return telemetryTextAt(*m_json, "entity_id");
}

std::optional<std::int64_t> TelemetryModelArchRecord::depth() const {
    return json_member::int64At(*m_json, "depth", json_member::IntRule::Truncate);
}

std::optional<std::int64_t> TelemetryModelArchRecord::rows() const {
    return json_member::int64At(*m_json, "rows", json_member::IntRule::Truncate);
}

std::optional<std::int64_t> TelemetryModelArchRecord::cols() const {
    return json_member::int64At(*m_json, "cols", json_member::IntRule::Truncate);
}

// A missing or non-array shape gives none, while an empty array gives an empty shape.
std::optional<std::vector<std::int64_t>> TelemetryModelArchRecord::inputShape() const {
    const TelemetryJson* list = json_member::at(*m_json, "input_shape");
    if (list == nullptr || !list->is_array()) {
        return std::nullopt;
    }
    std::vector<std::int64_t> shape;
    for (const TelemetryJson& item : *list) {
        // Entries that are not numbers are dropped and the later ones move up: [null, 28, 3] gives
        // {28, 3}. A number that cannot be converted stays as 0, so its dimension is not lost.
        if (item.is_number()) {
            shape.push_back(json_member::toInt64(item, json_member::IntRule::Truncate).value_or(0));
        }
    }
    return shape;
}

std::optional<double> TelemetryModelArchRecord::paramCount() const {
    return json_member::doubleAt(*m_json, "param_count");
}

std::optional<std::string> TelemetryModelArchRecord::architecture() const {
    return telemetryTextAt(*m_json, "architecture");
}

std::optional<std::int64_t> TelemetryModelArchRecord::hiddenSize() const {
    return json_member::int64At(*m_json, "hidden_size", json_member::IntRule::Truncate);
}

// A missing catalog and one without strings look the same to the caller: an empty list.
std::vector<std::string> TelemetryModelArchRecord::layerCatalog() const {
    std::vector<std::string> names;
    for (const TelemetryJson& item : json_member::listAt(*m_json, "layer_catalog")) {
        if (item.is_string()) {
            names.push_back(item.get<std::string>());
        }
    }
    return names;
}

std::vector<std::pair<std::string, std::int64_t>> TelemetryModelArchRecord::layerTypeCounts() const {
    std::vector<std::pair<std::string, std::int64_t>> counts;
    const TelemetryJson* object = json_member::objectAt(*m_json, "layer_type_counts");
    // Unlike inputShape, a missing object is not told apart from an empty one.
    if (object == nullptr) {
        return counts;
    }
    for (const auto& [name, count] : object->items()) {
        // A count that is not a number drops its layer type: {"dense": 3, "norm": "2"} gives only
        // dense with 3.
        if (count.is_number()) {
            counts.emplace_back(name, json_member::toInt64(count, json_member::IntRule::Truncate).value_or(0));
        }
    }
    return counts;
}

// ---- Enrichment ----

namespace {

// The mean of the values, added in ascending order; 0 for none.
double ascendingMean(std::vector<double>& values) {
    // Guards the division by the count below.
    if (values.empty()) {
        return 0.0;
    }
    // Floating-point sums depend on the order of adding, so sorting makes the mean independent of
    // the order of the runs. It also reorders the caller's vector, whose order must not matter
    // afterwards.
    std::sort(values.begin(), values.end());
    double sum = 0.0;
    for (const double value : values) {
        sum += value;
    }
    return sum / static_cast<double>(values.size());
}

// Adds mean timings and the speedup to a copy of the device. CPU times of 8 and 12 ms with a
// single available GPU time of 4 ms give means of 10 and 4 and a speedup of 2.5.
TelemetryJson enrichDevice(const TelemetryJson& device) {
    TelemetryJson copy = device;
    const TelemetryDeviceRecord record(device);
    const std::vector<TelemetryRunRecord> runs = record.runs();
    // A device that already has its CPU mean is passed on unchanged, even when its GPU mean or
    // speedup is missing.
    if (runs.empty() || record.avgCpuMs()) {
        return copy;
    }
    std::vector<double> cpu;
    std::vector<double> gpu;
    for (const TelemetryRunRecord& run : runs) {
        // A missing CPU time counts as 0 and lowers the mean, while a missing GPU time is left
        // out: CPU times of 10 and none average 5.
        cpu.push_back(run.cpuMs().value_or(0.0));
        const std::optional<double> gpuMs = run.gpuMs();
        if (run.gpuAvailable() && gpuMs) {
            gpu.push_back(*gpuMs);
        }
    }
    const double avgCpu = ascendingMean(cpu);
    const double avgGpu = ascendingMean(gpu);
    copy["avg_cpu_ms"] = avgCpu;
    // Written as 0 when no run had a usable GPU time.
    copy["avg_gpu_ms"] = avgGpu;
    // Avoids a division by zero. Without a positive GPU mean no speedup is computed, and one
    // already in the device stays.
    if (avgGpu > 0.0) {
        copy["speedup"] = avgCpu / avgGpu;
    }
    return copy;
}

}  // namespace

// The result is always an array. For an array input it has the same length and order, so an index
// means the same device in both.
TelemetryJson enrichDevicesForExport(const TelemetryJson& devices) {
    TelemetryJson enriched = TelemetryJson::array();
    if (!devices.is_array()) {
        return enriched;
    }
    for (const TelemetryJson& device : devices) {
        enriched.push_back(enrichDevice(device));
    }
    return enriched;
}
