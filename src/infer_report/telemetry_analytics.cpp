#include "infer_report/telemetry_analytics.h"

#include <algorithm>

#include <QString>

#include "engine/json_member.h"
#include "engine/kessal_json.h"

namespace {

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
    analytics.m_devices = std::make_shared<const TelemetryJson>(json_member::listAt(payload, "devices"));
    for (const TelemetryJson& device : *analytics.m_devices) {
        for (const TelemetryRunRecord& run : TelemetryDeviceRecord(device).runs()) {
            const std::string key = run.sampleKey();
            if (key.empty() || std::find(analytics.m_sampleIds.begin(), analytics.m_sampleIds.end(), key) !=
                                   analytics.m_sampleIds.end()) {
                continue;
            }
            analytics.m_sampleIds.push_back(key);
            analytics.m_sampleNames.push_back(run.sampleName().value_or(key));
        }
    }
    std::int64_t entityBytes = 0;
    const TelemetryJson* project = json_member::objectAt(payload, "project");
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
    if (name.isEmpty() || name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        label = !platform.empty() ? QString::fromStdString(platform)
                                  : QString::fromStdString(record.deviceId().value_or("device"));
    } else {
        label = name;
        const std::string os = record.os().value_or(std::string());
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
            if (v > 0.0) {
                kept.push_back({&device, v});
            }
        }
    }
    if (kept.empty()) {
        return TelemetryJson::object();
    }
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

namespace {

double runNumber(const TelemetryJson& device, std::string_view sampleKey, std::string_view key) {
    const TelemetryJson* run = TelemetryAnalytics::runFor(device, sampleKey);
    return run != nullptr ? json_member::doubleAt(*run, key).value_or(0.0) : 0.0;
}

}  // namespace

double TelemetryAnalytics::cpuMs(const TelemetryJson& device, std::string_view sampleKey) {
    return runNumber(device, sampleKey, "cpu_ms");
}

double TelemetryAnalytics::gpuMs(const TelemetryJson& device, std::string_view sampleKey) {
    return runNumber(device, sampleKey, "gpu_ms");
}

double TelemetryAnalytics::driftMaxAbs(const TelemetryJson& device, std::string_view sampleKey) {
    return runNumber(device, sampleKey, "max_drift_cpu_gpu");
}

double TelemetryAnalytics::driftMae(const TelemetryJson& device, std::string_view sampleKey) {
    const TelemetryJson* run = runFor(device, sampleKey);
    const std::optional<double> mae = run != nullptr ? json_member::doubleAt(*run, "drift_mae") : std::nullopt;
    return mae ? *mae : driftMaxAbs(device, sampleKey);
}

double TelemetryAnalytics::agreeScore(const TelemetryJson& device, std::string_view sampleKey) {
    const TelemetryJson* run = runFor(device, sampleKey);
    return run != nullptr && json_member::boolAt(*run, "agreement").value_or(false) ? 1.0 : 0.0;
}

double TelemetryAnalytics::speedup(const TelemetryJson& device, std::string_view sampleKey) {
    const double gpu = gpuMs(device, sampleKey);
    return gpu > 0.0 ? cpuMs(device, sampleKey) / gpu : 0.0;
}

double TelemetryAnalytics::throughput(const TelemetryJson& device, std::string_view sampleKey) {
    const double gpu = gpuMs(device, sampleKey);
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

std::vector<ChartSeries> TelemetryAnalytics::deviceOnXSeries(const DeviceSampleValue& value) const {
    std::vector<ChartSeries> series;
    for (std::size_t i = 0; i < m_sampleIds.size(); ++i) {
        ChartSeries one{m_sampleNames[i], {}};
        for (const TelemetryJson& device : *m_devices) {
            one.values.push_back(value(device, m_sampleIds[i]));
        }
        series.push_back(std::move(one));
    }
    return series;
}

std::vector<std::vector<double>> TelemetryAnalytics::heatmap(const DeviceSampleValue& value) const {
    std::vector<std::vector<double>> rows;
    for (const TelemetryJson& device : *m_devices) {
        std::vector<double> row;
        for (const std::string& key : m_sampleIds) {
            row.push_back(value(device, key));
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
    for (const TelemetryJson& device : *m_devices) {
        for (const std::string& key : m_sampleIds) {
            const double cpu = cpuMs(device, key);
            const double gpu = gpuMs(device, key);
            if (cpu > 0.0 || gpu > 0.0) {
                points.push_back({cpu, gpu});
            }
        }
    }
    return points;
}

TelemetryJson TelemetryAnalytics::summaryRows() const {
    TelemetryJson rows = TelemetryJson::array();
    for (const TelemetryJson& device : *m_devices) {
        const std::string machine = deviceLabel(device);
        for (const TelemetryRunRecord& run : TelemetryDeviceRecord(device).runs()) {
            const std::string key = run.sampleKey();
            const double agree = run.agreement() ? 1.0 : 0.0;
            TelemetryJson row = TelemetryJson::object();
            row["machine"] = machine;
            row["sample"] = run.displayName();
            row["size"] = m_sizeLabel;
            row["cpu_agree"] = agree;
            row["gpu_agree"] = agree;
            row["drift"] = driftMaxAbs(device, key);
            row["drift_mae"] = driftMae(device, key);
            copyMember(row, "init_ms", device, "webgpu_init_ms");
            row["speedup"] = speedup(device, key);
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
            row["first_diff_idx"] = firstDiff != nullptr ? *firstDiff : TelemetryJson(-1);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

double TelemetryAnalytics::maxDriftOverall() const {
    double largest = 0.0;
    for (const TelemetryJson& device : *m_devices) {
        for (const std::string& key : m_sampleIds) {
            largest = std::max(largest, driftMaxAbs(device, key));
        }
    }
    return largest;
}
