/*
 * Turns one export payload into the numbers, labels and rows behind the report's charts and
 * tables. fromAggregate copies the device list, numbers the distinct samples in order of first
 * appearance, and builds a grid of devices by samples whose cells point to runs in that copy, null
 * where a device lacks the sample. The chart methods walk this grid, while the row builders walk
 * the devices' runs. The metric functions accept a null run and return 0, so gaps need no special
 * handling. The per-object methods read what fromAggregate filled in, so it comes first.
 */
#include "infer_report/telemetry_analytics.h"

#include <algorithm>

#include <QString>

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace {

// A label may have up to 22 UTF-16 units; a longer one is cut to 20 and gets an ellipsis, so it
// ends at 21, or at 20 where a surrogate pair would have been split.
constexpr qsizetype kLabelMaxUnits = 22;
constexpr qsizetype kLabelCutUnits = 20;

// The first `units` UTF-16 units of the text, one fewer when the cut would split a surrogate pair.
QString cutOnCodePoint(const QString& text, qsizetype units) {
    if (units > 0 && units < text.size() && text.at(units - 1).isHighSurrogate() && text.at(units).isLowSurrogate()) {
        --units;
    }
    return text.left(units);
}

std::string platformOf(const TelemetryDeviceRecord& device) {
    const std::string os = device.os().value_or(std::string());
    if (os.empty()) {
        return {};
    }
    const std::string arch = device.arch().value_or(std::string());
    return arch.empty() ? os : os + "/" + arch;
}

std::int64_t sameNameCount(const TelemetryJson& devices, const std::string& name) {
    std::int64_t count = 0;
    for (const TelemetryJson& other : devices) {
        if (TelemetryDeviceRecord(other).deviceName() == name) {
            ++count;
        }
    }
    return count;
}

// The JSON value under key as it comes, into target under targetKey; nothing when it is missing or null.
void copyMember(TelemetryJson& target, const char* targetKey, const TelemetryJson& source, std::string_view key) {
    if (const TelemetryJson* value = json_member::at(source, key)) {
        target[targetKey] = *value;
    }
}

const TelemetryJson* nameOrId(const TelemetryJson& device) {
    const TelemetryJson* name = json_member::at(device, "device_name");
    return name != nullptr ? name : json_member::at(device, "device_id");
}

}  // namespace

TelemetryAnalytics TelemetryAnalytics::fromAggregate(const TelemetryJson& payload) {
    TelemetryAnalytics analytics;
    // The run pointers in m_runs lead into this list, so it is held by a shared pointer to const:
    // the list stays at one address even when the analytics object is copied or moved.
    analytics.m_devices = std::make_shared<const TelemetryJson>(json_member::listAt(payload, "devices"));
    for (const TelemetryJson& device : *analytics.m_devices) {
        for (const TelemetryRunRecord& run : TelemetryDeviceRecord(device).runs()) {
            std::string key = run.sampleKey();
            // The index stored is the size of m_sampleIds before the push, so it is the position
            // the key gets below. Runs keyed a, b, a give a=0 and b=1; the third insert fails and
            // is skipped, as are runs with an empty key.
            if (key.empty() || !analytics.m_sampleIndex.try_emplace(key, analytics.m_sampleIds.size()).second) {
                continue;
            }
            // Must come before the push below, which moves the key away; the key also serves as
            // the name when there is none.
            analytics.m_sampleNames.push_back(run.sampleName().value_or(key));
            analytics.m_sampleIds.push_back(std::move(key));
        }
    }
    for (const TelemetryJson& device : *analytics.m_devices) {
        // A second pass is needed because the row width is the number of samples over all devices,
        // known only now. The row starts as nulls, and the null test below lets the first run of a
        // repeated key win.
        std::vector<const TelemetryJson*>& runs = analytics.m_runs.emplace_back(analytics.m_sampleIds.size(), nullptr);
        for (const TelemetryJson& run : json_member::listAt(device, "runs")) {
            const auto sample = analytics.m_sampleIndex.find(TelemetryRunRecord(run).sampleKey());
            if (sample != analytics.m_sampleIndex.end() && runs[sample->second] == nullptr) {
                runs[sample->second] = &run;
            }
        }
    }
    std::int64_t entityBytes = 0;
    const TelemetryJson* project = json_member::objectAt(payload, "project");
    // A project size wins whenever it is present, even 0. Otherwise the largest device size
    // counts: 1000 and 600000 give 600000, which entitySizeLabel turns into "M"; no size at all
    // leaves 0 and so the dash.
    if (const std::optional<std::int64_t> projectBytes =
            project != nullptr ? json_member::int64At(*project, "entity_bytes", json_member::IntRule::Truncate)
                               : std::nullopt) {
        entityBytes = *projectBytes;
    } else {
        for (const TelemetryJson& device : *analytics.m_devices) {
            entityBytes = std::max(
                entityBytes, json_member::int64At(device, "entity_bytes", json_member::IntRule::Truncate).value_or(0));
        }
    }
    analytics.m_sizeLabel = entitySizeLabel(entityBytes);
    return analytics;
}

std::string TelemetryAnalytics::fleetDeviceLabel(const TelemetryJson& device, const TelemetryJson& devices) {
    const TelemetryDeviceRecord record(device);
    const QString name = QString::fromStdString(record.deviceName().value_or(std::string())).trimmed();
    const std::string platform = platformOf(record);
    QString label;
    // An empty name, or "localhost" in any letter case, is replaced by the platform, else by the
    // device id, else by the word "device".
    if (name.isEmpty() || name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        label = !platform.empty() ? QString::fromStdString(platform)
                                  : QString::fromStdString(record.deviceId().value_or("device"));
    } else {
        label = name;
        const std::string os = record.os().value_or(std::string());
        // The platform is added only to a name that occurs at least twice and does not already
        // contain the OS, compared with case. Two devices named "build-box" on linux/x86_64 give
        // "build-box (linux/x86_64)", 24 units, which the cut below shortens to "build-box
        // (linux/x86…".
        if (!platform.empty() && sameNameCount(devices, name.toStdString()) >= 2 &&
            !name.contains(QString::fromStdString(os))) {
            label += QStringLiteral(" (") + QString::fromStdString(platform) + QStringLiteral(")");
        }
    }
    if (label.size() > kLabelMaxUnits) {
        label = cutOnCodePoint(label, kLabelCutUnits) + QChar(0x2026);
    }
    return label.toStdString();
}

std::string TelemetryAnalytics::entitySizeLabel(std::int64_t bytes) {
    if (bytes < 1) {
        return "\u2014";
    }
    // A limit belongs to the larger class: 524287 is "S" and 524288 is "M", 4194304 is "L",
    // 33554432 is "XL".
    if (bytes < 524288) {
        return "S";
    }
    if (bytes < 4194304) {
        return "M";
    }
    return bytes < 33554432 ? "L" : "XL";
}

TelemetryJson TelemetryAnalytics::computePerfCompare(const TelemetryJson& devices, std::string_view metric,
                                                     const DeviceValue& value) {
    struct Kept {
        const TelemetryJson* device;
        double value;
    };
    std::vector<Kept> kept;
    if (devices.is_array()) {
        for (const TelemetryJson& device : devices) {
            const double v = value(device);
            // Dropping zero, negative and NaN values here also keeps the ratio below from dividing
            // by zero. Times 10, 25 and 0 give a count of 2, a ratio of 2.5 and a spread of 15; a
            // single device gives ratio 1 and spread 0.
            if (v > 0.0) {
                kept.push_back({&device, v});
            }
        }
    }
    if (kept.empty()) {
        return TelemetryJson::object();
    }
    // Among equal times the stable sort keeps list order, so with a tie at either end the fastest
    // is the first such device and the slowest the last.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.value < b.value; });
    const Kept& fastest = kept.front();
    const Kept& slowest = kept.back();
    TelemetryJson record = TelemetryJson::object();
    record["metric"] = std::string(metric);
    record["device_count"] = kept.size();
    if (const TelemetryJson* name = nameOrId(*fastest.device)) {
        record["fastest_device_name"] = *name;
    }
    record["fastest_ms"] = fastest.value;
    copyMember(record, "fastest_gpu_name", *fastest.device, "gpu_name");
    if (const TelemetryJson* name = nameOrId(*slowest.device)) {
        record["slowest_device_name"] = *name;
    }
    record["slowest_ms"] = slowest.value;
    copyMember(record, "slowest_gpu_name", *slowest.device, "gpu_name");
    record["slowdown_ratio"] = slowest.value / fastest.value;
    record["spread_ms"] = slowest.value - fastest.value;
    return record;
}

const TelemetryJson* TelemetryAnalytics::perfCompareFrom(const TelemetryJson& summary, std::string_view key) {
    const TelemetryJson* value = json_member::objectAt(summary, key);
    return value != nullptr && !value->empty() ? value : nullptr;
}

const TelemetryJson* TelemetryAnalytics::modelArchFrom(const TelemetryJson& payload) {
    // An empty record in the summary does not block the project's. The project's own is returned
    // even when empty, which buildModelArchSection treats as missing.
    if (const TelemetryJson* summary = json_member::objectAt(payload, "summary")) {
        const TelemetryJson* arch = json_member::objectAt(*summary, "model_arch");
        if (arch != nullptr && !arch->empty()) {
            return arch;
        }
    }
    const TelemetryJson* project = json_member::objectAt(payload, "project");
    return project != nullptr ? json_member::objectAt(*project, "model_arch") : nullptr;
}

const TelemetryJson* TelemetryAnalytics::runFor(const TelemetryJson& device, std::string_view sampleKey) {
    for (const TelemetryJson& run : json_member::listAt(device, "runs")) {
        if (TelemetryRunRecord(run).sampleKey() == sampleKey) {
            return &run;
        }
    }
    return nullptr;
}

// Empty keys are never indexed, so a run with an empty sample key is found by the linear search
// instead, which returns the device's first such run. The device number is not checked and must be
// below the device count.
const TelemetryJson* TelemetryAnalytics::runOf(std::size_t device, const std::string& sampleKey) const {
    const auto sample = m_sampleIndex.find(sampleKey);
    return sample != m_sampleIndex.end() ? runOf(device, sample->second) : runFor((*m_devices)[device], sampleKey);
}

namespace {

double runNumber(const TelemetryJson* run, std::string_view key) {
    return run != nullptr ? json_member::doubleAt(*run, key).value_or(0.0) : 0.0;
}

}  // namespace

double TelemetryAnalytics::cpuMs(const TelemetryJson* run) {
    return runNumber(run, "cpu_ms");
}

double TelemetryAnalytics::gpuMs(const TelemetryJson* run) {
    return runNumber(run, "gpu_ms");
}

double TelemetryAnalytics::driftMaxAbs(const TelemetryJson* run) {
    return runNumber(run, "max_drift_cpu_gpu");
}

double TelemetryAnalytics::driftMae(const TelemetryJson* run) {
    const std::optional<double> mae = run != nullptr ? json_member::doubleAt(*run, "drift_mae") : std::nullopt;
    return mae ? *mae : driftMaxAbs(run);
}

double TelemetryAnalytics::agreeScore(const TelemetryJson* run) {
    return run != nullptr && json_member::boolAt(*run, "agreement").value_or(false) ? 1.0 : 0.0;
}

// 30 ms on the CPU against 12 ms on the GPU gives 2.5; without a GPU time the result is 0 instead
// of an infinity.
double TelemetryAnalytics::speedup(const TelemetryJson* run) {
    const double gpu = gpuMs(run);
    return gpu > 0.0 ? cpuMs(run) / gpu : 0.0;
}

// Turns milliseconds per run into runs per second: 8 ms gives 125.
double TelemetryAnalytics::throughput(const TelemetryJson* run) {
    const double gpu = gpuMs(run);
    return gpu > 0.0 ? 1000.0 / gpu : 0.0;
}

std::string TelemetryAnalytics::deviceLabel(const TelemetryJson& device) const {
    return fleetDeviceLabel(device, *m_devices);
}

std::vector<std::string> TelemetryAnalytics::deviceLabels() const {
    std::vector<std::string> labels;
    for (const TelemetryJson& device : *m_devices) {
        labels.push_back(deviceLabel(device));
    }
    return labels;
}

// One series per sample, with one value per device in device order; heatmap is the transpose, with
// a row per device. A device without the sample still gets a value, so positions stay aligned with
// deviceLabels.
std::vector<ChartSeries> TelemetryAnalytics::deviceOnXSeries(const RunValue& value) const {
    std::vector<ChartSeries> series;
    for (std::size_t sample = 0; sample < m_sampleIds.size(); ++sample) {
        ChartSeries one{m_sampleNames[sample], {}};
        for (std::size_t device = 0; device < m_runs.size(); ++device) {
            one.values.push_back(value(runOf(device, sample)));
        }
        series.push_back(std::move(one));
    }
    return series;
}

std::vector<std::vector<double>> TelemetryAnalytics::heatmap(const RunValue& value) const {
    std::vector<std::vector<double>> rows;
    for (std::size_t device = 0; device < m_runs.size(); ++device) {
        std::vector<double> row;
        for (std::size_t sample = 0; sample < m_sampleIds.size(); ++sample) {
            row.push_back(value(runOf(device, sample)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::vector<double>> TelemetryAnalytics::heatmapCpuMs() const {
    return heatmap(&TelemetryAnalytics::cpuMs);
}

std::vector<std::vector<double>> TelemetryAnalytics::heatmapDriftMaxAbs() const {
    return heatmap(&TelemetryAnalytics::driftMaxAbs);
}

std::vector<ScatterPoint> TelemetryAnalytics::latencyScatterPoints() const {
    std::vector<ScatterPoint> points;
    for (std::size_t device = 0; device < m_runs.size(); ++device) {
        for (std::size_t sample = 0; sample < m_sampleIds.size(); ++sample) {
            const double cpu = cpuMs(runOf(device, sample));
            const double gpu = gpuMs(runOf(device, sample));
            if (cpu > 0.0 || gpu > 0.0) {
                points.push_back({cpu, gpu});
            }
        }
    }
    return points;
}

TelemetryJson TelemetryAnalytics::summaryRows() const {
    TelemetryJson rows = TelemetryJson::array();
    for (std::size_t index = 0; index < m_runs.size(); ++index) {
        const TelemetryJson& device = (*m_devices)[index];
        const std::string machine = deviceLabel(device);
        for (const TelemetryRunRecord& run : TelemetryDeviceRecord(device).runs()) {
            // Rows are made per run, but drift and speedup come from the grid's entry for the key,
            // so runs sharing a key on one device show the same values.
            const TelemetryJson* first = runOf(index, run.sampleKey());
            const double agree = run.agreement() ? 1.0 : 0.0;
            TelemetryJson row = TelemetryJson::object();
            row["machine"] = machine;
            row["sample"] = run.displayName();
            row["size"] = m_sizeLabel;
            row["cpu_agree"] = agree;
            row["gpu_agree"] = agree;
            row["drift"] = driftMaxAbs(first);
            row["drift_mae"] = driftMae(first);
            copyMember(row, "init_ms", device, "webgpu_init_ms");
            row["speedup"] = speedup(first);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

TelemetryJson TelemetryAnalytics::microDriftRows() const {
    TelemetryJson rows = TelemetryJson::array();
    for (const TelemetryJson& device : *m_devices) {
        const std::string machine = deviceLabel(device);
        for (const TelemetryRunRecord& run : TelemetryDeviceRecord(device).runs()) {
            if (!run.gpuAvailable()) {
                continue;
            }
            const TelemetryJson& json = run.json();
            TelemetryJson row = TelemetryJson::object();
            row["machine"] = machine;
            row["sample"] = run.displayName();
            // The element count falls back to the output length and then to 0, so the key is
            // always set. The mean below falls back to the largest difference but has no default,
            // so its key may be left out.
            const TelemetryJson* elements = json_member::at(json, "drift_elements");
            if (elements == nullptr) {
                elements = json_member::at(json, "output_len");
            }
            row["elements"] = elements != nullptr ? *elements : TelemetryJson(0);
            const TelemetryJson* mae = json_member::at(json, "drift_mae");
            if (mae == nullptr) {
                mae = json_member::at(json, "max_drift_cpu_gpu");
            }
            if (mae != nullptr) {
                row["mae"] = *mae;
            }
            copyMember(row, "max_abs", json, "max_drift_cpu_gpu");
            row["above_epsilon"] = run.driftAboveEpsilon();
            const TelemetryJson* firstDiff = json_member::at(json, "drift_first_diff_idx");
            // -1 stands for no recorded index, since 0 would read as the first element.
            row["first_diff_idx"] = firstDiff != nullptr ? *firstDiff : TelemetryJson(-1);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

double TelemetryAnalytics::maxDriftOverall() const {
    // Starting at 0 makes a payload without runs return 0. Only runs in the grid are looked at, so
    // a repeat of a sample on the same device does not count.
    double largest = 0.0;
    for (const std::vector<const TelemetryJson*>& runs : m_runs) {
        for (const TelemetryJson* run : runs) {
            largest = std::max(largest, driftMaxAbs(run));
        }
    }
    return largest;
}
