/*
 * Turns a benchmark payload in JSON into a PDF report. buildBenchReportDocument picks the project,
 * summary and device list out of the payload, computes from the devices what the summary does not
 * carry, and puts the results with the theme into one read-only ReportState. It then walks a
 * ReportFlow down the sections, so the order of the calls is the order on the pages. Short blocks
 * are built during that walk, while long tables and charts are queued as builders that share the
 * state and run at layout. buildBenchReportPdfBytes wraps this in a thread pool job and hands back
 * the bytes, or the exception, through a future.
 */
#include "infer_report/report_document.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

#include <QPromise>
#include <QThreadPool>

#include "app/number_text.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/qt_text.h"
#include "infer_report/report_charts.h"
#include "infer_report/report_tables.h"
#include "infer_report/report_text.h"
#include "infer_report/report_theme.h"
#include "infer_report/telemetry_analytics.h"
#include "infer_report/telemetry_cross_device.h"
#include "infer_report/telemetry_format.h"
#include "infer_report/telemetry_time.h"

namespace {

using pdf_kit::Block;
using pdf_kit::TextStyle;
using report_text::joined;
using report_text::textOr;

// Separator between facts on one line. It stays a middle dot in bullets, which skip pdfSafeText,
// but becomes " | " in text passed through safe(), such as the device spec line.
const std::string kDot = " \u00b7 ";

// Converts and applies pdfSafeText in one step, for text from the payload that goes into headings
// and table cells.
QString safe(const std::string& text) {
    return pdfSafeText(toQString(text));
}

// Falls back to one shared empty object, so callers can look up members without a null check.
// Otherwise the reference points into payload, which must outlive its use.
const TelemetryJson& objectAt(const TelemetryJson& payload, std::string_view key) {
    static const TelemetryJson empty = TelemetryJson::object();
    const TelemetryJson* object = json_member::objectAt(payload, key);
    return object != nullptr ? *object : empty;
}

// The summary's own cross-device result when it carries the samples list, else one computed over the devices.
CrossDeviceAggregate crossDeviceResult(const TelemetryJson& summary, const TelemetryJson& devices) {
    const TelemetryJson* samples = json_member::at(summary, "cross_device_samples");
    // An empty list still counts as given: nothing is computed then, and the result simply has no
    // samples.
    if (samples == nullptr || !samples->is_array()) {
        return computeCrossDeviceAggregate(devices);
    }
    CrossDeviceAggregate result;
    // A flag missing from the summary reads as false. Without cross_device_ready the report
    // therefore prints "n/a" for both matches and leaves out the cross-device table, even if
    // samples were listed.
    result.crossDeviceReady = json_member::boolAt(summary, "cross_device_ready").value_or(false);
    result.allCpuCrossAgree = json_member::boolAt(summary, "all_cpu_cross_agree").value_or(false);
    result.allGpuCrossAgree = json_member::boolAt(summary, "all_gpu_cross_agree").value_or(false);
    for (const TelemetryJson& sample : *samples) {
        result.crossDeviceSamples.push_back(CrossDeviceSampleSummary::fromJson(sample));
    }
    return result;
}

// The summary's comparison under key, else one computed over the devices' value under deviceKey.
TelemetryJson perfCompare(const TelemetryJson& summary, const TelemetryJson& devices, std::string_view key,
                          std::string_view metric, std::string_view deviceKey) {
    if (const TelemetryJson* given = TelemetryAnalytics::perfCompareFrom(summary, key)) {
        return *given;
    }
    // A device without the value enters the comparison as 0 rather than being skipped.
    return TelemetryAnalytics::computePerfCompare(devices, metric, [deviceKey](const TelemetryJson& device) {
        return json_member::doubleAt(device, deviceKey).value_or(0.0);
    });
}

// The project's own size wins whenever it is present, even if it is 0. Otherwise the largest
// device value is taken, with missing ones as 0: devices with 100, none and 250 bytes give 250,
// and no devices give 0.
double modelFileBytes(const TelemetryJson& project, const TelemetryJson& devices) {
    if (const std::optional<double> bytes = json_member::doubleAt(project, "entity_bytes")) {
        return *bytes;
    }
    double largest = 0;
    for (const TelemetryJson& device : devices) {
        largest = std::max(largest, json_member::doubleAt(device, "entity_bytes").value_or(0.0));
    }
    return largest;
}

// What the report's sections read, shared by the parts of the flow that are built only when the flow reaches them.
struct ReportState {
    // A copy of the caller's theme, so builders that run later do not depend on the caller keeping
    // its own.
    ReportTheme theme;
    // Holds the payload's devices.
    TelemetryAnalytics analytics;
    // Either read from the summary or computed from the devices, see crossDeviceResult. The
    // summary bullets and the cross-device section both read this one result, so they cannot
    // disagree.
    CrossDeviceAggregate cross;

    const TelemetryJson& devices() const { return analytics.devices(); }
};

// The blocks of the page flow, in order: small ones as they are, the long charts and tables as builders run when
// the document is laid out, so no more than one of them is held at a time.
class ReportFlow {
public:
    using Builder = std::function<std::vector<Block>(const ReportState&)>;

    // The document is held by reference and must outlive the flow. The state is shared, because
    // queued builders need it after the flow is gone.
    ReportFlow(pdf_kit::PdfDocument& document, std::shared_ptr<const ReportState> state)
        : m_document(document), m_state(std::move(state)) {}

    const ReportState& state() const { return *m_state; }
    void add(Block block) { m_document.add(std::move(block)); }
    // The wrapper copies the shared pointer, not the flow, so a builder can still run after
    // buildBenchReportDocument has returned. For the same reason a builder must capture its own
    // data by value and take everything else from the state passed to it.
    void later(Builder build) {
        m_document.addSource([state = m_state, build = std::move(build)] { return build(*state); });
    }
    void gap(double height) { add(pdf_kit::gap(height)); }
    void section(const QString& title) { add(telemetrySectionTitle(title)); }
    void text(const QString& text, const TextStyle& style) { add(pdf_kit::text(text, style)); }
    // The text is converted without pdfSafeText, so dashes and middle dots reach the block
    // unchanged.
    void bullet(const std::string& text) {
        add(pdf_kit::bullet(pdf_kit::text(toQString(text), m_state->theme.bullet)));
        gap(5.67);
    }

private:
    pdf_kit::PdfDocument& m_document;
    std::shared_ptr<const ReportState> m_state;
};

// Gathers the heading lines into a single column block. An empty business name leaves out both its
// line and the gap below it, so the report title moves to the top.
Block titleBlock(const QString& businessName, const QString& generatedAt, std::size_t deviceCount,
                 const std::string& sampleCount) {
    const TextStyle text;
    std::vector<Block> parts;
    if (!businessName.isEmpty()) {
        parts.push_back(
            pdf_kit::text(businessName.toUpper(), text.withSize(24).withBold(), {.align = pdf_kit::HAlign::Center}));
        parts.push_back(pdf_kit::gap(10));
    }
    // The dash in this title goes through pdfSafeText and is drawn as a plain hyphen.
    parts.push_back(pdf_kit::column(
        {pdf_kit::text(
             pdfSafeText(QStringLiteral("Distributed ML Infrastructure Testing Framework \u2014 Telemetry Report")),
             text.withSize(14).withBold()),
         pdf_kit::gap(2.83), pdf_kit::rule(1), pdf_kit::gap(14.17)}));
    parts.push_back(pdf_kit::text(QStringLiteral("Generated on ") + generatedAt, text));
    parts.push_back(pdf_kit::text(
        toQString("Analyzed " + std::to_string(deviceCount) + " device(s). Total sample runs: " + sampleCount), text));
    parts.push_back(pdf_kit::text(QStringLiteral("Prepared with ZoziZadivo ISO Telemetry."), text));
    return pdf_kit::column(std::move(parts));
}

// Adds its blocks at once and queues no builder, so project and summary need to live only for the
// duration of the call. A builder added here must not capture them by reference.
void addSummary(ReportFlow& flow, const TelemetryJson& project, const TelemetryJson& summary) {
    const TelemetryJson& devices = flow.state().devices();
    const TelemetryAnalytics& analytics = flow.state().analytics;
    const CrossDeviceAggregate& cross = flow.state().cross;
    flow.gap(12);
    flow.section(QStringLiteral("Summary"));
    flow.bullet("Devices: " + textOr(summary, "device_count", std::to_string(devices.size())));
    // The fallbacks nest from the inside out: entity_file is preferred, then entity_kind, then the
    // size label from the analytics.
    flow.bullet("Entity: " + textOr(project, "entity_file", textOr(project, "entity_kind", analytics.sizeLabel())));
    // Readiness is tested before the flag. With fewer devices than a comparison needs, the line
    // reads "n/a (need 2+ devices)" whatever the flag says, so a default false is not shown as a
    // real mismatch.
    const auto agreeLine = [&](const std::string& what, bool agree) {
        return "All " + what + " match across devices: " +
               (cross.crossDeviceReady ? std::string(agree ? "YES" : "NO") : std::string("n/a (need 2+ devices)"));
    };
    flow.bullet(agreeLine("CPUs", cross.allCpuCrossAgree));
    flow.bullet(agreeLine("GPUs", cross.allGpuCrossAgree));
    const std::optional<double> maxDrift = json_member::doubleAt(summary, "max_drift_overall");
    // The maximum drift falls back to the value found by the analytics when the summary has none.
    // The average has no such fallback, and its missing value goes to the formatter as it is.
    flow.bullet("Float32 epsilon: " + exponentialText(kFloat32Epsilon, 3) + kDot +
                "avg drift MAE: " + fmtDriftShort(json_member::doubleAt(summary, "avg_drift_mae_overall")) + kDot +
                "max drift (abs): " + fmtDriftShort(maxDrift ? maxDrift : analytics.maxDriftOverall()));
    // A summary without all_agree is reported as NO, and the note below is then left out too.
    const bool allAgree = json_member::boolAt(summary, "all_agree").value_or(false);
    flow.bullet(std::string("Local CPU<->GPU agree (<=1e-6): ") + (allAgree ? "YES" : "NO"));
    // Explains what looks like a contradiction: YES for local agreement next to NO for the CPUs
    // across devices. A mismatch among the GPUs alone does not bring up the note.
    if (cross.crossDeviceReady && !cross.allCpuCrossAgree && allAgree) {
        flow.bullet(
            "Note: local drift is 0 on each device, but output hashes differ across OSes on some samples (see "
            "Cross-device outputs). CPU/GPU agree locally; cross-platform bytes do not.");
    }
}

void addPerformanceComparisons(ReportFlow& flow) {
    using A = TelemetryAnalytics;
    // The outer lambda may capture by reference because it is called only within this function.
    // The one it queues copies its arguments. For title and unit that copies just the pointers, so
    // pass string literals, which last for the whole program, and not the buffer of a temporary
    // string.
    const auto sampleChart = [&](const A::RunValue& metric, const char* title, const char* unit, double height,
                                 PerDeviceSampleChartOptions options = {}) {
        flow.later([=](const ReportState& state) {
            return std::vector<Block>{buildPerDeviceSampleChart(state.analytics, metric, title, unit, height, options)};
        });
    };
    sampleChart(&A::cpuMs, "Average CPU Inference Time per Sample (ms)", "ms", 155);
    sampleChart(&A::gpuMs, "Average GPU Inference Time per Sample (ms)", "ms", 155);
    // The fixed maximum of 1 pins the axis to the full score, so a bar of 0.5 reaches half the
    // height whatever the other values are.
    sampleChart(&A::agreeScore, "CPU<->GPU Agreement per Sample (1.000 = agree)", "score", 140, {.fixedMax = 1.0});
    sampleChart(&A::driftMae, "CPU<->GPU Drift (MAE) per Sample", "drift", 150, {.scientific = true});
    sampleChart(&A::driftMaxAbs, "CPU<->GPU Drift (Max abs) per Sample", "drift", 150, {.scientific = true});
    // Unlike the sample charts this one is built without a title. Its caption is the text line
    // added right after it, so the two calls must stay together. With default options the legend
    // stops after 12 series, though all bars are drawn.
    flow.later([](const ReportState& state) {
        const A& analytics = state.analytics;
        return std::vector<Block>{buildGroupedBarChart(analytics.deviceLabels(), 1.0,
                                                       analytics.deviceOnXSeries(&A::agreeScore), "agree", 140)};
    });
    flow.text(QStringLiteral("CPU-GPU Agreement per Sample per Device (1 = agree)"),
              TextStyle{}.withSize(8).withColor(reportNoteGrey()));
    flow.later([](const ReportState& state) {
        std::vector<double> initMs;
        for (const TelemetryJson& device : state.devices()) {
            // A missing time becomes 0 instead of being skipped, since a skipped entry would shift
            // the later values against the device labels. Times of 12, none and 30 give 12, 0, 30.
            initMs.push_back(json_member::doubleAt(device, "webgpu_init_ms").value_or(0.0));
        }
        return std::vector<Block>{buildDeviceScalarChart(state.analytics.deviceLabels(), initMs)};
    });
    sampleChart(&A::speedup, "GPU/CPU Speedup (\u00d7) per Sample", "\u00d7", 150);
    sampleChart(&A::throughput, "GPU Throughput (samples/sec) per Sample", "samples/sec", 150);
    flow.later([](const ReportState& state) {
        return std::vector<Block>{buildP90ScatterPlot(state.analytics.latencyScatterPoints())};
    });
    const auto heatmap = [&](bool drift) {
        // Captures drift by value, because the parameter is gone by the time the builder runs.
        flow.later([drift](const ReportState& state) {
            const A& analytics = state.analytics;
            // The sample names come from the payload and become column headings, so they are
            // cleaned first. Their order is kept, as each heading is matched to its matrix column
            // by position.
            std::vector<std::string> safeNames;
            for (const std::string& name : analytics.sampleNames()) {
                safeNames.push_back(safe(name).toStdString());
            }
            return std::vector<Block>{
                drift ? buildHeatmap(safeNames, "drift", analytics.heatmapDriftMaxAbs(), analytics.deviceLabels(),
                                     "Max Abs Drift Heatmap per Sample", true)
                      : buildHeatmap(safeNames, "ms", analytics.heatmapCpuMs(), analytics.deviceLabels(),
                                     "CPU Elapsed Time Heatmap per Sample")};
        });
    };
    heatmap(false);
    heatmap(true);
    flow.section(QStringLiteral("Summary Performance Table"));
    flow.later([](const ReportState& state) {
        return std::vector<Block>{
            buildSummaryPerfTable(state.theme.cell, state.theme.header, state.analytics.summaryRows())};
    });
}

// The dash for an empty list turns into "-" when the caller passes the result through safe().
std::string mismatchText(const std::vector<std::string>& labels) {
    return labels.empty() ? "\u2014" : joined(labels, ", ");
}

// Ends in one of three ways: a hint to run on more devices, a line saying there is nothing to
// compare, or the table. Both checks are made here, while the flow is being put together, so the
// queued builder can count on having at least one sample.
void addCrossDevice(ReportFlow& flow) {
    const ReportTheme& theme = flow.state().theme;
    const CrossDeviceAggregate& cross = flow.state().cross;
    flow.gap(16);
    flow.section(QStringLiteral("Cross-device outputs"));
    flow.add(pdf_kit::keepWithNext(
        pdf_kit::text(QStringLiteral("Compares output hashes per sample: every CPU path should match every other CPU; "
                                     "every GPU path should match every other GPU."),
                      TextStyle{}.withSize(9))));
    flow.gap(8);
    if (!cross.crossDeviceReady) {
        flow.text(QStringLiteral("Run the benchmark on at least two devices to enable cross-device checks."),
                  theme.text);
        return;
    }
    if (cross.crossDeviceSamples.empty()) {
        flow.text(QStringLiteral("No sample outputs to compare yet."), theme.text);
        return;
    }
    flow.later([](const ReportState& state) {
        std::vector<QStringList> rows;
        for (const CrossDeviceSampleSummary& sample : state.cross.crossDeviceSamples) {
            // The id stands in when the name is missing and also when it is present but empty, so
            // such a row can still be told apart.
            const std::string name =
                sample.sampleName && !sample.sampleName->empty() ? *sample.sampleName : sample.sampleId;
            // The seven cells must keep the order of the seven headings below: the sample, then
            // count, match and mismatches for the CPU, and the same three for the GPU.
            rows.push_back({safe(name), QString::number(sample.cpuDeviceCount), sample.cpuMatch ? "Y" : "N",
                            safe(mismatchText(sample.cpuMismatchDevices)), QString::number(sample.gpuDeviceCount),
                            sample.gpuMatch ? "Y" : "N", safe(mismatchText(sample.gpuMismatchDevices))});
        }
        return std::vector<Block>{
            reportTextTable({"Sample", "CPU devs", "CPU", "CPU mismatches", "GPU devs", "GPU", "GPU mismatches"},
                            std::move(rows), state.theme.cell, state.theme.header)};
    });
}

// The brackets appear as soon as one of the two parts is known, with "n/a" for the other: a device
// "A" with os "Linux" and no arch gives "A (Linux/n/a)". With neither known, the name stands
// alone.
std::string deviceHeading(const TelemetryDeviceRecord& device) {
    const std::string name = device.deviceName().value_or(device.deviceId().value_or("Unnamed device"));
    const std::optional<std::string> os = device.os();
    const std::optional<std::string> arch = device.arch();
    if (!os && !arch) {
        return name;
    }
    return name + " (" + os.value_or("n/a") + "/" + arch.value_or("n/a") + ")";
}

// Absent names print as "n/a", so the line has the same fields in the same order for each device.
// The caller passes it through safe(), which gives "CPU: n/a | GPU: n/a | ..." and leaves the
// multiplication sign as it is.
std::string deviceSpecLine(const TelemetryDeviceRecord& device) {
    return "CPU: " + device.cpuModel().value_or("n/a") + kDot + "GPU: " + device.gpuName().value_or("n/a") + kDot +
           "Backend: " + device.gpuBackend().value_or("n/a") + kDot + "RAM: " + fmtRamGB(device.ramBytes()) + " GB" +
           kDot + "Model RAM: " + fmtBytes(device.modelRamBytes()) + kDot + "Init: " + fmtMs1(device.webgpuInitMs()) +
           " ms" + kDot + "Speedup: " + fmtMs2(device.speedup()) + "\u00d7";
}

Block runsTable(const TelemetryDeviceRecord& device, const ReportTheme& theme) {
    std::vector<QStringList> rows;
    for (const TelemetryRunRecord& run : device.runs()) {
        const std::optional<double> maxDrift = run.maxDriftCpuGpu();
        const std::optional<double> mae = run.driftMae();
        // Without a mean error the MAE column repeats the maximum: a run with only a maximum of
        // 0.002 shows that drift in both columns. A run without a GPU gets "-" for its time, so
        // that it is not read as a measured value.
        rows.push_back({safe(run.displayName()), toQString(fmtMs2(run.cpuMs())),
                        run.gpuAvailable() ? toQString(fmtMs2(run.gpuMs())) : QStringLiteral("-"),
                        toQString(fmtDriftShort(mae ? mae : maxDrift)), toQString(fmtDriftShort(maxDrift)),
                        run.agreement() ? "Y" : "N"});
    }
    return reportTextTable({"Sample", "CPU ms", "GPU ms", "MAE", "Max abs", "CPU<->GPU"}, std::move(rows), theme.cell,
                           theme.header);
}

void addDevices(ReportFlow& flow) {
    const ReportTheme& theme = flow.state().theme;
    flow.gap(16);
    flow.section(QStringLiteral("Per-device runs"));
    // The count is taken now and each index is used later, which holds because the state is const
    // once it is shared.
    const std::size_t count = flow.state().devices().size();
    if (count == 0) {
        flow.text(QStringLiteral("No device results yet - run a benchmark or export a draft with project metadata "
                                 "only."),
                  theme.text);
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Each device gets its own builder, so a long fleet is built one device at a time. The
        // index is captured by value, and the record is made inside the builder from the state's
        // devices.
        flow.later([i](const ReportState& state) {
            const TelemetryDeviceRecord device(state.devices()[i]);
            // The device's heading lines stay with the start of its runs.
            std::vector<Block> blocks{
                pdf_kit::gap(10),
                pdf_kit::keepWithNext(pdf_kit::text(safe(deviceHeading(device)), TextStyle{}.withSize(10).withBold())),
                pdf_kit::keepWithNext(pdf_kit::text(safe(deviceSpecLine(device)), TextStyle{}.withSize(8))),
                pdf_kit::keepWithNext(
                    pdf_kit::text(safe("State: " + device.state().value_or("n/a")), state.theme.text))};
            if (device.runsJson().empty()) {
                blocks.push_back(pdf_kit::text(QStringLiteral("No sample runs recorded yet."), state.theme.text));
            } else {
                blocks.push_back(runsTable(device, state.theme));
            }
            return blocks;
        });
    }
}

}  // namespace

QString pdfSafeText(const QString& text) {
    QString out = text;
    out.replace(QChar(0x2014), QLatin1Char('-'));
    out.replace(QChar(0x2013), QLatin1Char('-'));
    out.replace(QChar(0x00B7), QLatin1Char('|'));
    out.replace(QChar(0x2026), QLatin1String("..."));
    return out;
}

pdf_kit::PdfDocument buildBenchReportDocument(const KessalJson& payload, const ReportTheme& theme,
                                              const QString& generatedAt) {
    const TelemetryJson& project = objectAt(payload, "project");
    const TelemetryJson& summary = objectAt(payload, "summary");
    const TelemetryJson& devices = json_member::listAt(payload, "devices");
    // Built once, before the flow, and const from then on: all the queued builders share it, so
    // none can change what a later one reads.
    auto state = std::make_shared<const ReportState>(
        ReportState{theme, TelemetryAnalytics::fromAggregate(payload), crossDeviceResult(summary, devices)});
    const QString businessName = safe(textOr(project, "business_name", ""));
    // A time carried by the payload wins over the caller's, so a stored payload keeps its own date
    // when it is printed again.
    const QString generated =
        json_member::at(payload, "generated_at") ? safe(textOr(payload, "generated_at", "")) : pdfSafeText(generatedAt);
    const TelemetryJson* modelArch = TelemetryAnalytics::modelArchFrom(payload);
    const double fileBytes = modelFileBytes(project, devices);
    // The three comparisons are worked out for any number of devices, but they are shown only with
    // two or more.
    const TelemetryJson perfCpu = perfCompare(summary, devices, "perf_cpu", "cpu_avg", "avg_cpu_ms");
    const TelemetryJson perfGpu = perfCompare(summary, devices, "perf_gpu", "gpu_avg", "avg_gpu_ms");
    const TelemetryJson perfInit = perfCompare(summary, devices, "perf_webgpu_init", "webgpu_init", "webgpu_init_ms");

    pdf_kit::PdfDocument document(theme.fonts);
    ReportFlow flow(document, state);
    // This count is the length of the device list, whereas the "Devices" bullet in the summary
    // prefers the payload's device_count, so the two can differ.
    flow.add(titleBlock(businessName, generated, devices.size(), textOr(summary, "sample_count", "0")));
    flow.gap(14);
    flow.section(QStringLiteral("Model Architecture"));
    flow.add(buildModelArchSection(modelArch, theme.cell, fileBytes));
    flow.gap(12);
    flow.section(QStringLiteral("Machine Specifications"));
    flow.later([](const ReportState& s) {
        return std::vector<Block>{buildMachineSpecsTable(s.theme.cell, s.devices(), s.theme.header)};
    });
    addSummary(flow, project, summary);
    if (devices.size() >= 2) {
        flow.gap(10);
        flow.section(QStringLiteral("Fleet Performance (fastest vs slowest)"));
        // Takes pointers to locals of this function, so the section is built here. Moved into a
        // later() builder, those pointers would dangle by the time of layout.
        flow.add(buildPerfCompareSection(theme.cell, &perfCpu, &perfGpu, theme.header, &perfInit));
    }
    // With an empty device list both sections are left out, headings included. The two sections
    // added after this block are not conditional and print their own hints instead.
    if (!devices.empty()) {
        flow.gap(14);
        flow.section(QStringLiteral("Micro-drift (per output element)"));
        flow.later([](const ReportState& s) {
            return std::vector<Block>{buildMicroDriftTable(s.theme.cell, s.theme.header, s.analytics.microDriftRows())};
        });
        flow.gap(14);
        flow.section(QStringLiteral("Performance Comparisons"));
        addPerformanceComparisons(flow);
    }
    addCrossDevice(flow);
    addDevices(flow);
    flow.gap(20);
    flow.add(pdf_kit::text(QStringLiteral("ZoziZadivo ISO Telemetry \u2014 inference benchmark report"),
                           TextStyle{}.withSize(9).withColor(reportNoteGrey()), {.align = pdf_kit::HAlign::Right}));
    // The document still holds builders that have not run. They keep the state alive through their
    // shared pointers, so layout can happen after this function's locals are gone.
    return document;
}

// Returns at once, while the report is built and rendered on a thread of the global pool. Failures
// while building or rendering do not surface here but through the future, when the caller asks for
// the result.
QFuture<QByteArray> buildBenchReportPdfBytes(const KessalJson& payload) {
    // A QPromise can be moved but not copied. Sharing it keeps the job's lambda copyable and the
    // promise alive until the job ends.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> future = promise->future();
    promise->start();
    // The clock is read before queuing, so the report carries the time of the request and not the
    // time when a pool thread became free.
    const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    const QString generatedAt = QString::fromStdString(isoLocalText(now));
    // The job gets its own copy of the payload, so the caller may change or destroy the original
    // straight away.
    QThreadPool::globalInstance()->start([promise, payload = std::make_shared<const KessalJson>(payload), generatedAt] {
        try {
            promise->addResult(buildBenchReportDocument(*payload, benchPdfTheme(), generatedAt).toPdf());
        } catch (...) {
            // An exception must not leave the pool thread's job, so it is stored in the promise
            // and rethrown to whoever reads the future's result.
            promise->setException(std::current_exception());
        }
        // Reached after success and after failure alike. Without it the future would not be marked
        // finished, and anyone waiting on it would be stuck.
        promise->finish();
    });
    return future;
}
