/*
 * Checks the report's table and section builders by the text they paint. Each case parses a small
 * telemetry JSON, hands it to a builder with a cell style and, for the tables, a header style, and
 * lays the returned block out in a PDF document whose recording gives the texts back in painting
 * order. A table therefore compares as one flat list: a note if it has one, the header cells, then
 * the cells row by row. The paging test looks at the recorded tables and rows instead of the
 * texts.
 */
#include "infer_report/report_tables.h"

#include <optional>

#include <gtest/gtest.h>

#include "report_recording.h"
#include "telemetry_test_json.h"

namespace {

// The recorded texts carry no size or weight, so these styles affect the layout of the blocks but
// not the expected strings below.
const pdf_kit::TextStyle kCell = pdf_kit::TextStyle{}.withSize(7);
const pdf_kit::TextStyle kHeader = pdf_kit::TextStyle{}.withSize(8).withBold();

// The block is taken by value and moved on, because laying it out hands it over to the document.
QStringList textsOf(pdf_kit::Block block) {
    return recordedTexts(recordReportBlock(std::move(block)));
}

// A null counts as absent here, so a device with both fields null gets the same dash as an empty
// object. An empty name with a vendor gives the vendor alone, with no trailing space, and an empty
// vendor adds no leading space to the name.
TEST(ReportGpuLabel, PutsTheVendorInFrontOnlyWhenTheNameLacksIt) {
    const struct {
        const char* device;
        const char* label;
    } cases[] = {
        {R"({"gpu_name": "GeForce RTX 4070", "gpu_vendor": "NVIDIA"})", "NVIDIA GeForce RTX 4070"},
        {R"({"gpu_name": "NVIDIA GeForce RTX 4070", "gpu_vendor": "NVIDIA"})", "NVIDIA GeForce RTX 4070"},
        // The test for the vendor in the name is case-sensitive.
        {R"({"gpu_name": "NVIDIA GeForce RTX 4070", "gpu_vendor": "nvidia"})", "nvidia NVIDIA GeForce RTX 4070"},
        {R"({"gpu_name": "Arc A770", "gpu_vendor": ""})", "Arc A770"},
        {R"({})", "\u2014"},
        {R"({"gpu_name": "", "gpu_vendor": "Intel"})", "Intel"},
        {R"({"gpu_vendor": "Intel"})", "Intel"},
        // A vendor that is there but empty is what the label shows, without a name.
        {R"({"gpu_vendor": ""})", ""},
        {R"({"gpu_name": null, "gpu_vendor": null})", "\u2014"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reportGpuLabel(json(c.device)), c.label) << c.device;
    }
}

// Byte sizes are divided by 1024 and parameter counts by 1000: 1536 bytes become 1.5 KB, 3145728
// bytes 3.0 MB, and 2500 parameters 2.5K. The first case also passes a file size of 1000, which
// must not show because weight_bytes is present. A missing input_shape prints a dash inside the
// brackets, while an empty array leaves the brackets empty. A grid number need not be whole, as
// the depth of 1.5 shows.
TEST(ReportModelArchSection, WritesTheRecordLineByLine) {
    const char* const transformer = R"({"kind": "llm", "entity_id": "tiny", "depth": 2, "rows": 3, "cols": 4,
        "layers_per_cell": 5, "stack_layer_count": 24, "input_shape": [1, 128], "param_count": 2500,
        "weight_bytes": 1536, "ram_bytes_est": 3145728, "architecture": "transformer", "hidden_size": 128,
        "vocab_size": 512, "num_layers": 6, "num_heads": 4})";
    const struct {
        const char* arch;
        std::optional<double> fileBytes;
        QStringList lines;
    } cases[] = {
        {transformer,
         1000,
         {"Kind: llm \u00b7 id: tiny", "Grid: 2\u00d73\u00d74 \u00b7 5 layers/cell \u00b7 24 stack layers",
          "Input shape: [1\u00d7128]", "Params: 2.5K \u00b7 weights: 1.5 KB \u00b7 RAM est: 3.0 MB",
          "Transformer: transformer \u00b7 hidden 128 \u00b7 vocab 512 \u00b7 layers 6 \u00b7 heads 4"}},
        // Without "architecture" four lines; the layer types follow the catalog, those without a count left out.
        {R"({"kind": "cnn", "depth": 1.5, "layer_catalog": ["Dense", "Conv2D", "Softmax"],
             "layer_type_counts": {"Conv2D": 1, "Dense": 3}})",
         std::nullopt,
         {"Kind: cnn", "Grid: 1.5\u00d7\u2014\u00d7\u2014 \u00b7 \u2014 layers/cell \u00b7 \u2014 stack layers",
          "Input shape: [\u2014]", "Params: \u2014 \u00b7 weights: \u2014 \u00b7 RAM est: \u2014",
          "Layer types: Dense\u00d73, Conv2D\u00d71"}},
        // The document's model file size stands in for missing weights.
        {R"({"kind": "cnn", "input_shape": []})",
         3145728,
         {"Kind: cnn", "Grid: \u2014\u00d7\u2014\u00d7\u2014 \u00b7 \u2014 layers/cell \u00b7 \u2014 stack layers",
          "Input shape: []", "Params: \u2014 \u00b7 weights: 3.0 MB \u00b7 RAM est: \u2014"}},
        {R"({})", 1000, {"Model architecture: n/a (upload .entity before benchmark)"}},
    };
    for (const auto& c : cases) {
        const TelemetryJson arch = json(c.arch);
        EXPECT_EQ(textsOf(buildModelArchSection(&arch, kCell, c.fileBytes)), c.lines) << c.arch;
    }
    // A null pointer gives the same single line as an empty object, and the file size passed along
    // does not turn it into a section with figures.
    EXPECT_EQ(textsOf(buildModelArchSection(nullptr, kCell, 1000)),
              QStringList{"Model architecture: n/a (upload .entity before benchmark)"});
}

// The first device has all its fields, the second needs the fallbacks and the third is empty.
// Without device_name the machine cell shows device_id, and without started_at the last column
// takes completed_at. Times are converted to UTC, so 10:00 at +02:00 is written as 08:00Z. RAM is
// divided by 1024 three times: 17179869184 bytes give 16.00.
TEST(ReportMachineSpecsTable, OneRowPerDeviceWithItsFallbacks) {
    const TelemetryJson devices = json(R"([
        {"device_name": "Lab PC", "device_id": "lab-1", "arch": "x86_64", "os": "linux", "os_version": 6.1,
         "cpu_model": "Ryzen 9", "gpu_name": "GeForce RTX 4070", "gpu_vendor": "NVIDIA", "gpu_backend": "vulkan",
         "ram_bytes": 17179869184, "started_at": "2025-03-01T10:00:00+02:00", "completed_at": "2025-03-01T11:00:00Z"},
        {"device_id": "phone-2", "completed_at": "2025-03-01T10:00:00+02:00"},
        {}
    ])");
    // Nine columns mean nine texts per row. A cell with empty text is still recorded, so the
    // blanks below must stay in the list or the later cells would no longer line up. Missing
    // machine, arch and OS values are blank, while the other columns show a dash.
    const QStringList headers{"Machine", "Arch", "OS", "OS Version", "CPU", "GPU", "Backend", "RAM (GB)", "Started"};
    QStringList expected = headers;
    expected << "Lab PC"
             << "x86_64"
             << "linux"
             << "6.1"
             << "Ryzen 9"
             << "NVIDIA GeForce RTX 4070"
             << "vulkan"
             << "16.00"
             << "2025-03-01T08:00:00.000Z";
    expected << "phone-2"
             << ""
             << ""
             << "\u2014"
             << "\u2014"
             << "\u2014"
             << "\u2014"
             << "\u2014"
             << "2025-03-01T08:00:00.000Z";
    expected << ""
             << ""
             << ""
             << "\u2014"
             << "\u2014"
             << "\u2014"
             << "\u2014"
             << "\u2014"
             << "\u2014";
    EXPECT_EQ(textsOf(buildMachineSpecsTable(kCell, devices, kHeader)), expected);
    // Without devices the builder returns just the note, with no header row above it.
    EXPECT_EQ(textsOf(buildMachineSpecsTable(kCell, json("[]"), kHeader)), QStringList{"No devices"});
}

// Eighty rows are enough to run past one page, which the first assertion confirms before the
// header check can mean anything.
TEST(ReportMachineSpecsTable, IsATableAcrossTheContentWidthWithTheHeaderOnEveryPage) {
    TelemetryJson devices = TelemetryJson::array();
    for (int i = 0; i < 80; ++i) {
        devices.push_back({{"device_name", "Device " + std::to_string(i)}, {"os", "linux"}});
    }
    const pdf_kit::Recording recording = recordReportBlock(buildMachineSpecsTable(kCell, devices, kHeader));
    ASSERT_GT(recording.pageCount, 1);
    const std::vector<pdf_kit::RecordedItem> tables = recording.ofKind(pdf_kit::RecordedKind::Table);
    // A table broken over several pages is still recorded as one item. The size has to be asserted
    // before the first element is read.
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_NEAR(tables[0].rect.width(), pdf_kit::PageSetup{}.contentWidth(), 0.01);
    std::vector<int> headerPages;
    for (const pdf_kit::RecordedItem& row : recording.ofKind(pdf_kit::RecordedKind::TableRow)) {
        if (row.header) {
            headerPages.push_back(row.page);
        }
    }
    // One header per page is required before the loop, which indexes headerPages by page number.
    // Pages count from 0, so the header found at position 2 has to be on page 2.
    ASSERT_EQ(static_cast<int>(headerPages.size()), recording.pageCount);
    for (int page = 0; page < recording.pageCount; ++page) {
        EXPECT_EQ(headerPages[page], page);
    }
}

// The second comparison has no metric field and still gets the label Avg GPU. Milliseconds are
// rounded to two decimals with halves going up: 30.125 becomes 30.13 and 20.125 becomes 20.13. A
// missing GPU name shows as a dash.
TEST(ReportPerfCompareSection, ListsTheComparisonsOfTwoOrMoreDevices) {
    const TelemetryJson cpu = json(R"({"metric": "cpu_avg", "device_count": 2, "fastest_device_name": "Lab PC",
        "fastest_ms": 10, "fastest_gpu_name": "RTX", "slowest_device_name": "Laptop", "slowest_ms": 30.125,
        "slowdown_ratio": 3.5, "spread_ms": 20.125})");
    const TelemetryJson gpuWithoutNames = json(R"({"device_count": 3, "fastest_device_name": "A", "fastest_ms": 1,
        "slowest_device_name": "B", "slowest_ms": 2, "slowdown_ratio": 2, "spread_ms": 1})");
    const TelemetryJson single = json(R"({"device_count": 1, "fastest_device_name": "A", "fastest_ms": 1})");
    const TelemetryJson empty = json("{}");

    QStringList expected{"Metric", "Fastest", "Fast GPU", "Slowest", "Slow GPU", "Slowdown \u00d7", "Spread (ms)"};
    expected << "Avg CPU"
             << "Lab PC (10.00 ms)"
             << "RTX"
             << "Laptop (30.13 ms)"
             << "\u2014"
             << "3.50"
             << "20.13";
    expected << "Avg GPU"
             << "A (1.00 ms)"
             << "\u2014"
             << "B (2.00 ms)"
             << "\u2014"
             << "2.00"
             << "1.00";
    // The comparison with a device_count of 1 is passed last and adds no row, so the list ends
    // after the two rows above.
    EXPECT_EQ(textsOf(buildPerfCompareSection(kCell, &cpu, &gpuWithoutNames, kHeader, &single)), expected);

    const QStringList none{"Fleet performance: need 2+ devices with timing data"};
    // A single device, an empty object and a null pointer all count as no comparison. When none is
    // left, the note replaces the whole table, header included.
    EXPECT_EQ(textsOf(buildPerfCompareSection(kCell, &single, &empty, kHeader, nullptr)), none);
    EXPECT_EQ(textsOf(buildPerfCompareSection(kCell, nullptr, nullptr, kHeader, nullptr)), none);
}

TEST(ReportMicroDriftTable, WritesTheRowsUnderTheEpsilonNote) {
    const TelemetryJson rows = json(R"([
        {"machine": "Lab PC", "sample": "Cat", "elements": 64, "mae": 3e-7, "max_abs": 0.00012,
         "above_epsilon": true, "first_diff_idx": 3},
        {"machine": "Laptop", "sample": "Dog", "elements": 0, "first_diff_idx": -1}
    ])");
    // The note is painted above the table, so its text comes before the header cells.
    QStringList expected{
        "Every output element compared (float32). MAE = mean |cpu-gpu|; Max abs = worst element. Epsilon = "
        "1.192e-7.",
        "Machine",
        "Sample",
        "N",
        "MAE",
        "Max abs",
        "> eps",
        "1st diff"};
    expected << "Lab PC"
             << "Cat"
             << "64"
             << "3.000e-7"
             << "0.000120"
             << "Y"
             << "3";
    expected << "Laptop"
             << "Dog"
             << "0"
             << "0"
             << "0"
             << "N"
             << "-1";
    EXPECT_EQ(textsOf(buildMicroDriftTable(kCell, kHeader, rows)), expected);
    EXPECT_EQ(textsOf(buildMicroDriftTable(kCell, kHeader, json("[]"))), QStringList{"No GPU drift measurements"});
}

// The MAE column reads drift_mae and the Max abs column reads drift, so the cells stand in the
// opposite order to the JSON fields. Init has one decimal and speedup two, with halves rounded up:
// 38.25 gives 38.3 and 5.125 gives 5.13. The second run has no init_ms and shows 0.0 instead of a
// dash.
TEST(ReportSummaryPerfTable, WritesEveryRunsFigures) {
    const TelemetryJson rows = json(R"([
        {"machine": "Lab PC", "sample": "Cat", "size": "M", "cpu_agree": 1.0, "gpu_agree": 1.0, "drift": 2e-7,
         "drift_mae": 0, "init_ms": 38.25, "speedup": 5.125},
        {"machine": "Laptop", "sample": "Dog", "size": "M", "cpu_agree": 0.0, "gpu_agree": 0.0, "drift": 0.5,
         "drift_mae": 0.25, "speedup": 0}
    ])");
    QStringList expected{"Machine", "Sample",  "Size",      "CPU agree",     "GPU agree",
                         "MAE",     "Max abs", "Init (ms)", "Speedup \u00d7"};
    expected << "Lab PC"
             << "Cat"
             << "M"
             << "1.000"
             << "1.000"
             << "0"
             << "2.000e-7"
             << "38.3"
             << "5.13";
    expected << "Laptop"
             << "Dog"
             << "M"
             << "0.000"
             << "0.000"
             << "0.250000"
             << "0.500000"
             << "0.0"
             << "0.00";
    EXPECT_EQ(textsOf(buildSummaryPerfTable(kCell, kHeader, rows)), expected);
    EXPECT_EQ(textsOf(buildSummaryPerfTable(kCell, kHeader, json("[]"))), QStringList{"No runs"});
}

}  // namespace
