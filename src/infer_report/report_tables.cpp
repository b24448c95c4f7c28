/*
 * Turns telemetry JSON into the report's text tables and short text sections, handing back blocks
 * for the document's flow. The table builders first check that there is something to show and
 * otherwise return one line of text; then they format the values row by row and pass them with the
 * headings to reportTextTable, which sets borders, padding and the repeated header. Missing values
 * become a dash or a blank cell instead of an error. The order of cells must match the order of
 * headings, because nothing here checks it.
 */
#include "infer_report/report_tables.h"

#include "app/number_text.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/qt_text.h"
#include "infer_report/report_text.h"
#include "infer_report/report_theme.h"
#include "infer_report/telemetry_format.h"

namespace {

using pdf_kit::Block;
using pdf_kit::TextStyle;
using report_text::joined;
using report_text::textOr;

const std::string kDash = "\u2014";

// An array [3, 224, 224] gives "3×224×224". A missing or non-array shape gives the dash, while an
// empty array gives an empty text, so the caller then prints "Input shape: []".
std::string inputShapeText(const TelemetryJson& arch) {
    const TelemetryJson* shape = json_member::at(arch, "input_shape");
    if (shape == nullptr || !shape->is_array()) {
        return kDash;
    }
    std::vector<std::string> items;
    for (const TelemetryJson& item : *shape) {
        items.push_back(telemetryPlainText(item));
    }
    return joined(items, "\u00d7");
}

// Walks the catalog, not the counts, so the text follows the catalog's order and a counted type
// outside the catalog is left out. With catalog ["a", "b", "c"] and counts {"c": 2, "a": 4} the
// result is "a×4, c×2"; an empty result makes the caller drop its line.
std::string layerTypesText(const TelemetryJson& arch) {
    const TelemetryJson& catalog = json_member::listAt(arch, "layer_catalog");
    const TelemetryJson* counts = json_member::objectAt(arch, "layer_type_counts");
    std::vector<std::string> entries;
    if (counts == nullptr) {
        return {};
    }
    for (const TelemetryJson& type : catalog) {
        if (!type.is_string()) {
            continue;
        }
        const std::string name = type.get<std::string>();
        if (const std::optional<std::string> count = telemetryTextAt(*counts, name)) {
            entries.push_back(name + "\u00d7" + *count);
        }
    }
    return joined(entries, ", ");
}

// One comparison as a table row, or none when it covers fewer than two devices.
std::optional<QStringList> compareRow(const QString& label, const TelemetryJson* compare) {
    // computePerfCompare also returns a record for a single device, with that device at both ends,
    // so the count decides here whether there is anything to compare. A record without
    // "device_count" counts as 0 and is refused.
    if (compare == nullptr || !compare->is_object() || compare->empty() ||
        json_member::doubleAt(*compare, "device_count").value_or(0.0) < 2.0) {
        return std::nullopt;
    }
    const TelemetryJson& c = *compare;
    const auto end = [&](const char* name, const char* ms) {
        return toQString(textOr(c, name, kDash) + " (" + fmtMs2(json_member::doubleAt(c, ms)) + " ms)");
    };
    // Seven cells in the order of the headings in buildPerfCompareSection; a column added or moved
    // must change in both places.
    return QStringList{label,
                       end("fastest_device_name", "fastest_ms"),
                       toQString(textOr(c, "fastest_gpu_name", kDash)),
                       end("slowest_device_name", "slowest_ms"),
                       toQString(textOr(c, "slowest_gpu_name", kDash)),
                       toQString(fmtMs2(json_member::doubleAt(c, "slowdown_ratio"))),
                       toQString(fmtMs2(json_member::doubleAt(c, "spread_ms")))};
}

}  // namespace

Block telemetrySectionTitle(const QString& text) {
    // The padding sits inside the kept block, so the title and the space around it move together
    // to the page of the block that follows, and the title does not end a page alone.
    return pdf_kit::keepWithNext(
        pdf_kit::padded(pdf_kit::text(text, TextStyle{}.withBold()), pdf_kit::Insets{0, 14, 0, 6}));
}

std::string reportGpuLabel(const TelemetryJson& device) {
    const std::optional<std::string> name = telemetryTextAt(device, "gpu_name");
    const std::optional<std::string> vendor = telemetryTextAt(device, "gpu_vendor");
    if (!name || name->empty()) {
        return vendor.value_or(kDash);
    }
    // The search is case-sensitive: vendor "Abc" with name "Abc 100" returns "Abc 100", with name
    // "X 100" it returns "Abc X 100", and vendor "abc" with name "Abc 100" returns "abc Abc 100".
    if (vendor && !vendor->empty() && name->find(*vendor) == std::string::npos) {
        return *vendor + " " + *name;
    }
    return *name;
}

Block reportTextTable(const QStringList& headers, std::vector<QStringList> rows, const TextStyle& cellStyle,
                      const TextStyle& headerStyle) {
    // Positions in spec.cellStyles below: the header style must stay first and the cell style
    // second, or headings and data swap their fonts and alignment.
    constexpr std::uint8_t kHeader = 0;
    constexpr std::uint8_t kCell = 1;
    pdf_kit::TableSpec spec;
    spec.cellStyles = {{headerStyle, pdf_kit::HAlign::Center}, {cellStyle, pdf_kit::HAlign::Left}};
    spec.rows.reserve(rows.size() + 1);
    pdf_kit::TableRow head;
    for (const QString& header : headers) {
        head.cells.emplace_back(header, kHeader);
    }
    spec.rows.push_back(std::move(head));
    for (QStringList& cells : rows) {
        pdf_kit::TableRow row;
        row.cells.reserve(static_cast<std::size_t>(cells.size()));
        // Looping over the non-const list detaches it from any copy that shares its data, so
        // moving the strings out leaves the caller's other copies untouched.
        for (QString& cell : cells) {
            row.cells.emplace_back(std::move(cell), kCell);
        }
        spec.rows.push_back(std::move(row));
    }
    // Counts from the top of spec.rows, which is why the heading row is pushed before the data.
    spec.headerRows = 1;
    spec.border = pdf_kit::Line{Qt::black, 1};
    spec.cellPadding = pdf_kit::Insets::all(5);
    spec.fullWidth = true;
    return pdf_kit::table(std::move(spec));
}

Block buildModelArchSection(const TelemetryJson* modelArch, const TextStyle& cellStyle,
                            std::optional<double> modelFileBytes) {
    if (modelArch == nullptr || !modelArch->is_object() || modelArch->empty()) {
        return pdf_kit::text(QStringLiteral("Model architecture: n/a (upload .entity before benchmark)"), cellStyle);
    }
    const TelemetryJson& arch = *modelArch;
    const auto text = [&](const char* key) { return textOr(arch, key, kDash); };
    std::vector<std::string> lines;
    std::string kind = "Kind: " + text("kind");
    if (const std::optional<std::string> id = telemetryTextAt(arch, "entity_id")) {
        kind += " \u00b7 id: " + *id;
    }
    lines.push_back(kind);
    // The stack layer count is printed as recorded, not worked out from the grid: depth 2, rows 3
    // and cols 4 print as "2×3×4" whatever the count says.
    lines.push_back("Grid: " + text("depth") + "\u00d7" + text("rows") + "\u00d7" + text("cols") + " \u00b7 " +
                    text("layers_per_cell") + " layers/cell \u00b7 " + text("stack_layer_count") + " stack layers");
    lines.push_back("Input shape: [" + inputShapeText(arch) + "]");
    // The file size replaces the weights only when the number is absent; a recorded 0 is kept,
    // since the test is on the optional and not on its value. With neither, fmtBytes receives an
    // empty optional.
    const std::optional<double> weights = json_member::doubleAt(arch, "weight_bytes");
    lines.push_back("Params: " + fmtParams(json_member::doubleAt(arch, "param_count")) +
                    " \u00b7 weights: " + fmtBytes(weights ? weights : modelFileBytes) +
                    " \u00b7 RAM est: " + fmtBytes(json_member::doubleAt(arch, "ram_bytes_est")));
    // The presence of "architecture" alone decides on this line; the other fields print as a dash
    // when missing.
    if (const std::optional<std::string> architecture = telemetryTextAt(arch, "architecture")) {
        lines.push_back("Transformer: " + *architecture + " \u00b7 hidden " + text("hidden_size") + " \u00b7 vocab " +
                        text("vocab_size") + " \u00b7 layers " + text("num_layers") + " \u00b7 heads " +
                        text("num_heads"));
    }
    if (const std::string types = layerTypesText(arch); !types.empty()) {
        lines.push_back("Layer types: " + types);
    }
    std::vector<Block> blocks;
    for (const std::string& line : lines) {
        blocks.push_back(pdf_kit::text(toQString(line), cellStyle));
    }
    return pdf_kit::column(std::move(blocks));
}

Block buildMachineSpecsTable(const TextStyle& cellStyle, const TelemetryJson& devices, const TextStyle& headerStyle) {
    if (!devices.is_array() || devices.empty()) {
        return pdf_kit::text(QStringLiteral("No devices"));
    }
    std::vector<QStringList> rows;
    for (const TelemetryJson& device : devices) {
        const TelemetryDeviceRecord record(device);
        // Machine falls back to the device id only when there is no name. A missing arch or OS
        // leaves its cell blank, while a missing OS version, CPU or backend shows a dash.
        rows.push_back({toQString(record.deviceName().value_or(record.deviceId().value_or(""))),
                        toQString(record.arch().value_or("")), toQString(record.os().value_or("")),
                        toQString(record.osVersion().value_or(kDash)), toQString(record.cpuModel().value_or(kDash)),
                        toQString(reportGpuLabel(device)), toQString(record.gpuBackend().value_or(kDash)),
                        toQString(fmtRamGB(record.ramBytes())),
                        toQString(shortTs(record.startedOrCompletedAt().value_or("")))});
    }
    return reportTextTable({"Machine", "Arch", "OS", "OS Version", "CPU", "GPU", "Backend", "RAM (GB)", "Started"},
                           std::move(rows), cellStyle, headerStyle);
}

Block buildPerfCompareSection(const TextStyle& cellStyle, const TelemetryJson* cpu, const TelemetryJson* gpu,
                              const TextStyle& headerStyle, const TelemetryJson* gpuInit) {
    std::vector<QStringList> rows;
    // std::pair is spelt out in the first entry to fix the element type of the list; the two plain
    // entries convert to it. The order here is the row order, and a comparison that compareRow
    // refuses leaves no row.
    for (const auto& [label, compare] : {std::pair{"Avg CPU", cpu}, {"Avg GPU", gpu}, {"WebGPU init", gpuInit}}) {
        if (std::optional<QStringList> row = compareRow(QString::fromLatin1(label), compare)) {
            rows.push_back(std::move(*row));
        }
    }
    if (rows.empty()) {
        return pdf_kit::text(QStringLiteral("Fleet performance: need 2+ devices with timing data"), cellStyle);
    }
    return reportTextTable(
        {"Metric", "Fastest", "Fast GPU", "Slowest", "Slow GPU", QStringLiteral("Slowdown \u00d7"), "Spread (ms)"},
        std::move(rows), cellStyle, headerStyle);
}

Block buildMicroDriftTable(const TextStyle& cellStyle, const TextStyle& headerStyle, const TelemetryJson& rows) {
    if (!rows.is_array() || rows.empty()) {
        return pdf_kit::text(QStringLiteral("No GPU drift measurements"));
    }
    std::vector<QStringList> cells;
    // These keys are the ones microDriftRows writes. A key renamed on one side still compiles but
    // loses its column's values, and a missing "above_epsilon" reads as "N".
    for (const TelemetryJson& row : rows) {
        cells.push_back({toQString(textOr(row, "machine", "")), toQString(textOr(row, "sample", "")),
                         toQString(textOr(row, "elements", "")),
                         toQString(fmtDriftShort(json_member::doubleAt(row, "mae"))),
                         toQString(fmtDriftShort(json_member::doubleAt(row, "max_abs"))),
                         json_member::boolAt(row, "above_epsilon").value_or(false) ? "Y" : "N",
                         toQString(textOr(row, "first_diff_idx", ""))});
    }
    const QString note = toQString(
        "Every output element compared (float32). MAE = mean |cpu-gpu|; Max abs = worst element. "
        "Epsilon = " +
        exponentialText(kFloat32Epsilon, 3) + ".");
    return pdf_kit::column({pdf_kit::keepWithNext(pdf_kit::text(note, reportNoteStyle())), pdf_kit::gap(6),
                            reportTextTable({"Machine", "Sample", "N", "MAE", "Max abs", "> eps", "1st diff"},
                                            std::move(cells), cellStyle, headerStyle)});
}

Block buildSummaryPerfTable(const TextStyle& cellStyle, const TextStyle& headerStyle, const TelemetryJson& rows) {
    if (!rows.is_array() || rows.empty()) {
        return pdf_kit::text(QStringLiteral("No runs"));
    }
    std::vector<QStringList> cells;
    // Keys as written by summaryRows, where "drift" is the largest absolute difference and so
    // belongs under "Max abs". "init_ms" may be absent, and then fmtMs1 is given an empty
    // optional.
    for (const TelemetryJson& row : rows) {
        cells.push_back({toQString(textOr(row, "machine", "")), toQString(textOr(row, "sample", "")),
                         toQString(textOr(row, "size", "")),
                         toQString(fmtAgree(json_member::doubleAt(row, "cpu_agree"))),
                         toQString(fmtAgree(json_member::doubleAt(row, "gpu_agree"))),
                         toQString(fmtDriftShort(json_member::doubleAt(row, "drift_mae"))),
                         toQString(fmtDriftShort(json_member::doubleAt(row, "drift"))),
                         toQString(fmtMs1(json_member::doubleAt(row, "init_ms"))),
                         toQString(fmtMs2(json_member::doubleAt(row, "speedup")))});
    }
    return reportTextTable({"Machine", "Sample", "Size", "CPU agree", "GPU agree", "MAE", "Max abs", "Init (ms)",
                            QStringLiteral("Speedup \u00d7")},
                           std::move(cells), cellStyle, headerStyle);
}
