/*
 * Composes the display texts of a device card and of the cross-device check. deviceCardLines reads
 * one device record and fills Lines from top to bottom, leaving an optional line unset when the
 * record lacks the value it depends on, and runRow makes the row for each run. Missing texts
 * inside a line that is shown become a dash or another fallback. The functions keep no state, so
 * the same record gives the same texts.
 */
#include "infer_report/telemetry_device_card.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "app/number_text.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/qt_text.h"
#include "infer_report/telemetry_cross_device.h"
#include "infer_report/telemetry_format.h"
#include "infer_report/telemetry_records.h"

namespace telemetry_device_card {
namespace {

QString textOr(const KessalJson& object, const char* key, const char* fallback) {
    return toQString(telemetryTextAt(object, key).value_or(fallback));
}

// The progress × 100 as the plain number: an integer stays an integer, a real stays a real.
QString percentText(const KessalJson& device) {
    const KessalJson* progress = json_member::at(device, "progress");
    // A missing or non-numeric progress reads as 0, so the platform line still ends in a
    // percentage.
    if (progress == nullptr || !progress->is_number()) {
        return QStringLiteral("0");
    }
    constexpr std::int64_t kExactLimit = std::int64_t{1} << 53;
    if (progress->is_number_integer()) {
        const double value = progress->get<double>();
        // The size is tested as a real before the integer product is formed, so that product
        // cannot overflow. An integer progress of 3 gives 300 here; one whose product would reach
        // 2^53 falls through to the real multiplication below.
        if (std::fabs(value) * 100.0 < static_cast<double>(kExactLimit)) {
            return toQString(plainNumberText(static_cast<std::int64_t>(value) * 100));
        }
    }
    return toQString(plainNumberText(progress->get<double>() * 100.0));
}

RunRow runRow(const KessalJson& json) {
    const TelemetryRunRecord run(json);
    const std::optional<double> maxDrift = run.maxDriftCpuGpu();
    // Without a mean drift the maximum stands in for it, so both figures in the subtitle are then
    // the same.
    const std::optional<double> mae = run.driftMae() ? run.driftMae() : maxDrift;
    const QString cpu = textOr(json, "cpu_ms", "—");
    const QString gpu = textOr(json, "gpu_ms", "—");
    return RunRow{toQString(run.displayName()),
                  QStringLiteral("MAE %1 · max %2 · CPU %3ms · GPU %4ms")
                      .arg(toQString(fmtDriftShort(mae)), toQString(fmtDriftShort(maxDrift)), cpu, gpu),
                  run.agreement()};
}

}  // namespace

Lines deviceCardLines(const KessalJson& device) {
    Lines lines;
    const std::optional<std::string> name = telemetryTextAt(device, "device_name");
    lines.title = toQString(name ? *name : telemetryTextAt(device, "device_id").value_or("Device"));
    // All four texts go into a single arg call, which replaces the markers in one pass; with
    // chained calls, a "%2" inside a device's own text would be taken for a marker. The last
    // percent sign is printed as it is.
    lines.platform = QStringLiteral("%1/%2 · %3 · %4%")
                         .arg(textOr(device, "os", "—"), textOr(device, "arch", "—"), textOr(device, "state", "—"),
                              percentText(device));
    // The CPU model decides whether the whole line appears: without it the GPU and RAM are not
    // shown either, while with it a missing GPU name reads "n/a".
    if (const std::optional<std::string> cpu = telemetryTextAt(device, "cpu_model")) {
        QString hardware =
            QStringLiteral("CPU: ") + toQString(*cpu) + QStringLiteral(" · GPU: ") + textOr(device, "gpu_name", "n/a");
        if (const std::optional<std::string> backend = telemetryTextAt(device, "gpu_backend")) {
            hardware += QStringLiteral(" (") + toQString(*backend) + QLatin1Char(')');
        }
        hardware += QStringLiteral(" · RAM: ") + toQString(fmtRamGB(json_member::doubleAt(device, "ram_bytes"))) +
                    QStringLiteral(" GB");
        lines.hardware = hardware;
    }
    if (json_member::doubleAt(device, "model_ram_bytes").value_or(0.0) > 0.0) {
        lines.model = QStringLiteral("Model: %1 RAM est · entity %2")
                          .arg(toQString(fmtBytes(json_member::doubleAt(device, "model_ram_bytes"))),
                               toQString(fmtBytes(json_member::doubleAt(device, "entity_bytes"))));
    }
    // An absent time counts as 0 and hides the line. When the time is there but the speedup is
    // not, the speedup prints as 0.00.
    if (json_member::doubleAt(device, "webgpu_init_ms").value_or(0.0) > 0.0) {
        lines.webgpu = QStringLiteral("WebGPU init %1 ms · speedup %2×")
                           .arg(toQString(fmtMs1(json_member::doubleAt(device, "webgpu_init_ms"))),
                                toQString(fmtMs2(json_member::doubleAt(device, "speedup"))));
    }
    if (const std::optional<std::string> detail = telemetryTextAt(device, "detail")) {
        lines.detail = toQString(*detail);
    }
    for (const KessalJson& run : json_member::listAt(device, "runs")) {
        // Entries that are not objects are skipped, so there can be fewer rows than list items.
        if (run.is_object()) {
            lines.runs.push_back(runRow(run));
        }
    }
    return lines;
}

QString verdictText(const QString& label, bool ok) {
    return label + (ok ? QStringLiteral(": YES") : QStringLiteral(": NO"));
}

QString crossSampleCounts(const CrossDeviceSampleSummary& sample) {
    return QStringLiteral("CPU %1 devices · GPU %2 devices").arg(sample.cpuDeviceCount).arg(sample.gpuDeviceCount);
}

QString crossSampleTitle(const CrossDeviceSampleSummary& sample) {
    return toQString(sample.sampleName ? *sample.sampleName : sample.sampleId);
}

}  // namespace telemetry_device_card
