/*
 * Feeds JSON payloads to the report builder and checks what comes out, mostly without making a
 * PDF. A payload is recorded as a list of drawn items, which the helpers group into the blocks of
 * the page flow and reduce to one label per block. The tests then compare those labels, the
 * recorded texts and the page of each item with what the payload should give. One test goes on to
 * the finished PDF bytes and hands them to PDF tools, and the last two cover the text replacement
 * and the loading of the fonts. The theme test changes the assets' root and must put it back
 * before it ends.
 */
#include "infer_report/report_document.h"

#include <algorithm>
#include <string>
#include <utility>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "report_recording.h"
#include "support/pdf_tools.h"
#include "telemetry_test_json.h"

namespace {

using pdf_kit::RecordedItem;
using pdf_kit::RecordedKind;

// Passed to the builder as the time to print when the payload has no "generated_at". Being fixed,
// it lets a test compare the "Generated on" line word for word.
const QString kFallbackTime = QStringLiteral("2026-12-15T21:00:00.000");

// The helper returns a value, so it can't use ASSERT_TRUE, which needs a void function. If the
// file doesn't open, the failure is recorded and parse gets an empty string.
TelemetryJson twoDevicePayload() {
    QFile file(QStringLiteral(ZZ_INFER_REPORT_TEST_DATA "/two_device_payload.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return TelemetryJson::parse(file.readAll().toStdString());
}

// With neither "summary" nor "devices", each section has to fall back to its empty form.
const char* const kProjectOnly = R"({"project": {"id": "ir_0001", "title": "Draft", "business_name": "Acme Labs"}})";

// The second run leaves out "gpu_available", "agreement" and both drifts, although it has a
// "gpu_ms", so its row shows the defaults. The RAM is 16 x 2^30 bytes, which the device line
// prints as 16.00 GB.
const char* const kOneDevice = R"({
    "project": {"business_name": "Acme Labs", "entity_file": "tiny.entity", "entity_bytes": 2048},
    "summary": {"device_count": 1, "sample_count": 2, "all_agree": true, "max_drift_overall": 2e-7},
    "devices": [
        {"device_id": "lab-1", "device_name": "Lab PC", "os": "linux", "arch": "x86_64", "cpu_model": "Ryzen 9",
         "gpu_name": "Arc A770", "gpu_vendor": "Intel", "gpu_backend": "vulkan", "ram_bytes": 17179869184,
         "webgpu_init_ms": 40.5, "speedup": 2.5, "state": "complete",
         "runs": [
            {"sample_id": "s1", "sample_name": "Cat", "cpu_ms": 10, "gpu_ms": 4, "gpu_available": true,
             "agreement": true, "max_drift_cpu_gpu": 2e-7, "drift_mae": 1e-7},
            {"sample_id": "s2", "sample_name": "Dog", "cpu_ms": 12, "gpu_ms": 5}
         ]}
    ]
})";

// Stops at the recorded layout, so texts, depths, gaps and pages can be read directly instead of
// being extracted from a PDF.
pdf_kit::Recording recordReport(const TelemetryJson& payload) {
    return buildBenchReportDocument(payload, benchPdfTheme(), kFallbackTime).record();
}

// The items of each block of the page flow: the block's own item, then those inside it.
std::vector<std::vector<RecordedItem>> flowBlocks(const pdf_kit::Recording& recording) {
    // Relies on the recording's order: an item of depth 0 opens a block, and the deeper items
    // after it belong to that block until the next item of depth 0.
    std::vector<std::vector<RecordedItem>> blocks;
    for (const RecordedItem& item : recording.items) {
        if (item.depth == 0) {
            blocks.emplace_back();
        }
        // An item recorded before the first one of depth 0 has no block to join and is dropped;
        // back() on an empty vector would be undefined.
        if (!blocks.empty()) {
            blocks.back().push_back(item);
        }
    }
    return blocks;
}

// Each block of the page flow by its height when it is a gap ("gap 14"), else by its first text.
QStringList flowLabels(const pdf_kit::Recording& recording) {
    QStringList labels;
    for (const std::vector<RecordedItem>& block : flowBlocks(recording)) {
        // front() is valid here because flowBlocks creates a block only together with its item of
        // depth 0.
        if (block.front().kind == RecordedKind::Gap) {
            // QString::number keeps up to six significant digits and no trailing zeros, so a
            // height of 14.0 gives "gap 14" and 5.67 gives "gap 5.67".
            labels.push_back(QStringLiteral("gap ") + QString::number(block.front().rect.height()));
            continue;
        }
        // A block that is no gap and holds no text still takes its place in the list as "?", so it
        // can't go unnoticed when the lists are compared.
        QString label = QStringLiteral("?");
        for (const RecordedItem& item : block) {
            // Only the first text names the block. A table thus appears as its first header cell,
            // such as "Machine" or "Sample", and the rest of its content needs a check of its own.
            if (item.kind == RecordedKind::Text) {
                label = item.text;
                break;
            }
        }
        labels.push_back(label);
    }
    return labels;
}

// Gives two labels per text, because a gap follows each bullet, the last one too. The six summary
// bullets become twelve labels, and the gap before the next section comes on top of the final "gap
// 5.67".
QStringList bullets(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts) {
        out << QString::fromUtf8(text) << QStringLiteral("gap 5.67");
    }
    return out;
}

const QString kHeading = QStringLiteral("Distributed ML Infrastructure Testing Framework - Telemetry Report");
const QString kCredit = QStringLiteral("ZoziZadivo ISO Telemetry \u2014 inference benchmark report");
const QString kCrossDeviceIntro = QStringLiteral(
    "Compares output hashes per sample: every CPU path should match every other CPU; every GPU path should match "
    "every other GPU.");
// Stands in for the cross-device table as long as the summary isn't marked ready, even when it
// lists samples.
const QString kNotReady = QStringLiteral("Run the benchmark on at least two devices to enable cross-device checks.");

// The fourteen blocks of "Performance Comparisons"; the untitled agreement chart starts with its top tick.
const QStringList kComparisons{"Average CPU Inference Time per Sample (ms)",
                               "Average GPU Inference Time per Sample (ms)",
                               "CPU<->GPU Agreement per Sample (1.000 = agree)",
                               "CPU<->GPU Drift (MAE) per Sample",
                               "CPU<->GPU Drift (Max abs) per Sample",
                               "1.0",
                               "CPU-GPU Agreement per Sample per Device (1 = agree)",
                               "WebGPU Init Time per Machine (ms)",
                               "GPU/CPU Speedup (\u00d7) per Sample",
                               "GPU Throughput (samples/sec) per Sample",
                               "Latency: CPU ms vs GPU ms (per device x sample)",
                               "CPU Elapsed Time Heatmap per Sample",
                               "Max Abs Drift Heatmap per Sample",
                               "Summary Performance Table",
                               "Machine"};

// The whole list of labels is compared, so a missing, additional or moved block fails the test.
// Here the specifications and the runs shrink to one line each, and the micro-drift and
// performance sections don't appear at all.
TEST(ReportDocument, ProjectOnlyPayloadGivesTheDraftReport) {
    QStringList expected{"ACME LABS",
                         "gap 14",
                         "Model Architecture",
                         "Model architecture: n/a (upload .entity before benchmark)",
                         "gap 12",
                         "Machine Specifications",
                         "No devices",
                         "gap 12",
                         "Summary"};
    // The defaults of a missing summary: no devices, drifts of plain "0" instead of an exponent
    // form, and a local agreement of NO, since an absent "all_agree" doesn't count as agreement.
    expected << bullets({"Devices: 0", "Entity: \u2014", "All CPUs match across devices: n/a (need 2+ devices)",
                         "All GPUs match across devices: n/a (need 2+ devices)",
                         "Float32 epsilon: 1.192e-7 \u00b7 avg drift MAE: 0 \u00b7 max drift (abs): 0",
                         "Local CPU<->GPU agree (<=1e-6): NO"});
    expected << "gap 16"
             << "Cross-device outputs" << kCrossDeviceIntro << "gap 8" << kNotReady << "gap 16"
             << "Per-device runs"
             << "No device results yet - run a benchmark or export a draft with project metadata only."
             << "gap 20" << kCredit;
    EXPECT_EQ(flowLabels(recordReport(json(kProjectOnly))), expected);
}

// One device is enough for the micro-drift and performance sections, but not for the fleet
// section, which would stand between the bullets and "Micro-drift".
TEST(ReportDocument, OneDeviceShowsTheChartsButNoFleetComparison) {
    QStringList expected{"ACME LABS",
                         "gap 14",
                         "Model Architecture",
                         "Model architecture: n/a (upload .entity before benchmark)",
                         "gap 12",
                         "Machine Specifications",
                         "Machine",
                         "gap 12",
                         "Summary"};
    // The maximum comes from "max_drift_overall", 2e-7. The average stays 0 although one run has a
    // "drift_mae" of 1e-7: it isn't worked out from the runs.
    expected << bullets({"Devices: 1", "Entity: tiny.entity", "All CPUs match across devices: n/a (need 2+ devices)",
                         "All GPUs match across devices: n/a (need 2+ devices)",
                         "Float32 epsilon: 1.192e-7 \u00b7 avg drift MAE: 0 \u00b7 max drift (abs): 2.000e-7",
                         "Local CPU<->GPU agree (<=1e-6): YES"});
    expected << "gap 14"
             << "Micro-drift (per output element)"
             << "Every output element compared (float32). MAE = mean |cpu-gpu|; Max abs = worst element. Epsilon = "
                "1.192e-7."
             << "gap 14"
             << "Performance Comparisons" << kComparisons;
    // A single device keeps the cross-device section in its "not ready" form but gets its own
    // block group: name, specifications, state and run table. "Model RAM" shows "-" because the
    // payload has no figure for it.
    expected << "gap 16"
             << "Cross-device outputs" << kCrossDeviceIntro << "gap 8" << kNotReady << "gap 16"
             << "Per-device runs"
             << "gap 10"
             << "Lab PC (linux/x86_64)"
             << "CPU: Ryzen 9 | GPU: Arc A770 | Backend: vulkan | RAM: 16.00 GB | Model RAM: - | Init: 40.5 ms | "
                "Speedup: 2.50\u00d7"
             << "State: complete"
             << "Sample"
             << "gap 20" << kCredit;
    const pdf_kit::Recording recording = recordReport(json(kOneDevice));
    EXPECT_EQ(flowLabels(recording), expected);

    // The run rows: a run without the GPU path shows "-" for its GPU time.
    const QStringList texts = recordedTexts(recording);
    // The cells run sample, CPU time, GPU time, MAE, maximum drift, agreement. Dog's "gpu_ms" of 5
    // isn't shown, because "gpu_available" decides whether the GPU time counts.
    const QStringList runRows{"Cat", "10.00", "4.00", "1.000e-7", "2.000e-7", "Y", "Dog", "12.00", "-", "0", "0", "N"};
    // std::search finds the texts only as one unbroken sequence, so this checks the order of the
    // columns and that the two rows follow each other, not just that the values occur somewhere.
    const auto found = std::search(texts.begin(), texts.end(), runRows.begin(), runRows.end());
    EXPECT_NE(found, texts.end()) << texts.join(" / ").toStdString();
}

// With two devices the fleet table appears after the bullets, the cross-device table takes the
// place of the "not ready" line, and the group of device blocks is repeated, each time behind a
// gap of 10.
TEST(ReportDocument, TwoDevicesCompareTheFleetAndTheOutputs) {
    QStringList expected{"NORDLICHT ROBOTICS",
                         "gap 14",
                         "Model Architecture",
                         "Kind: vision_cnn \u00b7 id: vision_tiny_v3",
                         "gap 12",
                         "Machine Specifications",
                         "Machine",
                         "gap 12",
                         "Summary"};
    expected << bullets({"Devices: 2", "Entity: vision_tiny_v3.entity", "All CPUs match across devices: NO",
                         "All GPUs match across devices: NO",
                         "Float32 epsilon: 1.192e-7 \u00b7 avg drift MAE: 8.892e-8 \u00b7 max drift (abs): 2.400e-6",
                         "Local CPU<->GPU agree (<=1e-6): NO"});
    expected << "gap 10"
             << "Fleet Performance (fastest vs slowest)"
             << "Metric"
             << "gap 14"
             << "Micro-drift (per output element)"
             << "Every output element compared (float32). MAE = mean |cpu-gpu|; Max abs = worst element. Epsilon = "
                "1.192e-7."
             << "gap 14"
             << "Performance Comparisons" << kComparisons;
    expected << "gap 16"
             << "Cross-device outputs" << kCrossDeviceIntro << "gap 8"
             << "Sample"
             << "gap 16"
             << "Per-device runs";
    expected << "gap 10"
             << "Lab Workstation (linux/x86_64)"
             << "CPU: AMD Ryzen 9 7950X 16-Core Processor | GPU: GeForce RTX 4070 | Backend: vulkan | RAM: 64.00 GB | "
                "Model RAM: 9.0 MB | Init: 38.4 ms | Speedup: 5.70\u00d7"
             << "State: complete"
             << "Sample";
    expected << "gap 10"
             << "MacBook Pro (macos/arm64)"
             << "CPU: Apple M2 Pro | GPU: Apple M2 Pro | Backend: metal | RAM: 32.00 GB | Model RAM: 9.0 MB | Init: "
                "61.7 ms | Speedup: 4.16\u00d7"
             << "State: complete"
             << "Sample"
             << "gap 20" << kCredit;
    const pdf_kit::Recording recording = recordReport(twoDevicePayload());
    EXPECT_EQ(flowLabels(recording), expected);

    const QStringList texts = recordedTexts(recording);
    // The cross-device rows: safe names, "-" without mismatches, the odd device named.
    const QStringList forkliftRow{"Forklift path", "2", "N", "MacBook Pro", "2", "Y", "-"};
    // After the sample name come two groups of three cells: the number of devices, whether they
    // match, and the devices that differ.
    EXPECT_NE(std::search(texts.begin(), texts.end(), forkliftRow.begin(), forkliftRow.end()), texts.end());
    const QStringList shelfRow{"Shelf scan - aisle 3", "2", "Y", "-", "2", "Y", "-"};
    EXPECT_NE(std::search(texts.begin(), texts.end(), shelfRow.begin(), shelfRow.end()), texts.end());
    // Only the heat maps use the safe sample names; the chart legends keep theirs.
    EXPECT_TRUE(texts.contains("Pallet label \u00b7 close-up"));
    // contains() on a list compares whole entries, so both spellings must have been recorded as
    // texts of their own. This one is the result of pdfSafeText, which turns the middle dot into a
    // bar.
    EXPECT_TRUE(texts.contains("Pallet label | close-up"));
    EXPECT_TRUE(texts.contains("Dock camera at night\u2026"));
    EXPECT_TRUE(texts.contains("Dock camera at night..."));
    // The payload's own time is printed as it stands, which also shows that the fallback time
    // isn't used when there is one.
    EXPECT_TRUE(texts.contains("Generated on 2026-12-15T20:45:02.417Z"));
    EXPECT_TRUE(
        texts.contains("Layer types: Conv2D\u00d78, BatchNorm\u00d78, ReLU\u00d79, MaxPool\u00d73, Dense\u00d72, "
                       "Softmax\u00d71"));
    // The check below would prove nothing about page breaks if the whole report fitted on one
    // page.
    EXPECT_GT(recording.pageCount, 3);

    // A bar chart or the scatter plot is never split over two pages (the heat maps and tables may be).
    int charts = 0;
    for (const std::vector<RecordedItem>& block : flowBlocks(recording)) {
        const auto title = std::find_if(block.begin(), block.end(),
                                        [](const RecordedItem& item) { return item.kind == RecordedKind::Text; });
        // The end check has to come first, since a gap block has no text to dereference. mid(0,
        // 11) takes the titles up to the latency plot, and the "CPU-GPU" prefix removes one of
        // them; the "CPU<->GPU" titles don't match it.
        if (title == block.end() || !kComparisons.mid(0, 11).contains(title->text) ||
            title->text.startsWith("CPU-GPU")) {
            continue;
        }
        ++charts;
        for (const RecordedItem& item : block) {
            // Items inside the block are compared with the block's own page, so a single label or
            // bar carried over to the next page is enough to fail.
            EXPECT_EQ(item.page, block.front().page) << title->text.toStdString();
        }
    }
    // Eleven titles less the one left out. Without this count the loop would also pass if a title
    // changed and its chart were never looked at.
    EXPECT_EQ(charts, 10);
}

// The texts of the report of a payload.
QStringList reportTexts(const char* payload) {
    return recordedTexts(recordReport(json(payload)));
}

// An empty name must leave out the name line and any space belonging to it, so that the title
// block starts with the heading.
TEST(ReportDocument, TitleBlockFollowsTheBusinessName) {
    const std::vector<std::vector<RecordedItem>> blocks =
        flowBlocks(recordReport(json(R"({"project": {"business_name": ""}})")));
    ASSERT_FALSE(blocks.empty());
    QStringList titleTexts;
    std::vector<double> titleGaps;
    // Only gaps nested in the title block are collected here; a gap of depth 0 would have opened a
    // block of its own. The heights are later compared exactly, without a tolerance.
    for (const RecordedItem& item : blocks.front()) {
        if (item.kind == RecordedKind::Text) {
            titleTexts << item.text;
        }
        if (item.kind == RecordedKind::Gap) {
            titleGaps.push_back(item.rect.height());
        }
    }
    EXPECT_EQ(titleTexts,
              (QStringList{kHeading, "Generated on " + kFallbackTime, "Analyzed 0 device(s). Total sample runs: 0",
                           "Prepared with ZoziZadivo ISO Telemetry."}));
    // Only the heading's own spaces around its rule.
    EXPECT_EQ(titleGaps, (std::vector<double>{2.83, 14.17}));

    const QStringList named = reportTexts(R"({"project": {"business_name": "Nordlicht · Robotik"},
        "generated_at": "2026-12-15 21:00 — local"})");
    // The name is put in capitals and passes through the same replacements as other texts: the
    // middle dot becomes "|" and the long dash in the time becomes "-".
    EXPECT_EQ(named.mid(0, 3), (QStringList{"NORDLICHT | ROBOTIK", kHeading, "Generated on 2026-12-15 21:00 - local"}));
}

// Shows which field wins. "all_cpu_cross_agree" counts only together with "cross_device_ready";
// without it the bullet says n/a even when the value is true. The entity line takes the file, then
// the kind, then a size class, for which 600000 bytes give "M". Without a summary the maximum
// drift is the largest of the runs: 4e-7 and 1e-7 give 4.000e-7.
TEST(ReportDocument, SummaryAndCrossDeviceTextsFollowThePayload) {
    const struct {
        const char* name;
        const char* payload;
        // Both lists hold complete texts, as they are compared with whole entries. An entry in
        // "absent" therefore rules out just that exact text, not a longer one that contains it.
        QStringList shown;
        QStringList absent;
    } cases[] = {
        {"ready from the summary without samples",
         R"({"summary": {"cross_device_ready": true, "all_cpu_cross_agree": true, "cross_device_samples": []}})",
         {"All CPUs match across devices: YES", "All GPUs match across devices: NO",
          "No sample outputs to compare yet."},
         {kNotReady}},
        {"samples without the ready flag",
         R"({"summary": {"all_cpu_cross_agree": true, "cross_device_samples": [{"sample_id": "s1"}]}})",
         {"All CPUs match across devices: n/a (need 2+ devices)", kNotReady},
         {"All CPUs match across devices: YES"}},
        {"differing outputs that agree locally",
         R"({"summary": {"cross_device_ready": true, "all_agree": true, "cross_device_samples": [
             {"sample_id": "s1", "cpu_device_count": 2, "cpu_mismatch_devices": ["B", "C"]}]}})",
         {"Note: local drift is 0 on each device, but output hashes differ across OSes on some samples (see "
          "Cross-device outputs). CPU/GPU agree locally; cross-platform bytes do not.",
          "Local CPU<->GPU agree (<=1e-6): YES", "B, C"},
         {}},
        {"the largest run drift without the summary's",
         R"({"devices": [{"runs": [{"sample_id": "a", "max_drift_cpu_gpu": 4e-7}]},
                         {"runs": [{"sample_id": "b", "max_drift_cpu_gpu": 1e-7}]}]})",
         {"Float32 epsilon: 1.192e-7 \u00b7 avg drift MAE: 0 \u00b7 max drift (abs): 4.000e-7", "Devices: 2"},
         {}},
        {"a device without its figures",
         R"({"devices": [{"device_id": "phone-2", "runs": []}]})",
         {"phone-2",
          "CPU: n/a | GPU: n/a | Backend: n/a | RAM: - GB | Model RAM: - | Init: 0.0 ms | Speedup: 0.00\u00d7",
          "State: n/a", "No sample runs recorded yet."},
         {}},
        {"the entity's kind without its file",
         R"({"project": {"entity_kind": "vision", "entity_bytes": 600000}})",
         {"Entity: vision"},
         {}},
        {"the size class without either", R"({"project": {"entity_bytes": 600000}})", {"Entity: M"}, {}},
    };
    for (const auto& c : cases) {
        const QStringList texts = reportTexts(c.payload);
        for (const QString& text : c.shown) {
            EXPECT_TRUE(texts.contains(text)) << c.name << ": " << text.toStdString();
        }
        for (const QString& text : c.absent) {
            EXPECT_FALSE(texts.contains(text)) << c.name << ": " << text.toStdString();
        }
    }
}

// Having two devices is enough for the section to appear, but its table also needs times. Without
// them a single line takes the table's place.
TEST(ReportDocument, FleetComparisonFallsBackToTheDevicesTimings) {
    // Two devices without any timing data: the section in its empty form.
    const QStringList untimed = reportTexts(R"({"devices": [{"device_id": "a"}, {"device_id": "b"}]})");
    EXPECT_TRUE(untimed.contains("Fleet Performance (fastest vs slowest)"));
    EXPECT_TRUE(untimed.contains("Fleet performance: need 2+ devices with timing data"));
    // Without the summary's comparisons the devices' mean times are compared.
    const QStringList timed = reportTexts(R"({"devices": [
        {"device_name": "fast", "avg_cpu_ms": 10, "runs": [{"sample_id": "s"}]},
        {"device_name": "slow", "avg_cpu_ms": 30, "runs": [{"sample_id": "s"}]}]})");
    // The last two cells are the ratio and the difference of the slowest and the fastest: 30 / 10
    // = 3.00 and 30 - 10 = 20.00. The runs have no times of their own, so these can only come from
    // "avg_cpu_ms".
    const QStringList cpuRow{"Avg CPU", "fast (10.00 ms)", "\u2014", "slow (30.00 ms)", "\u2014", "3.00", "20.00"};
    EXPECT_NE(std::search(timed.begin(), timed.end(), cpuRow.begin(), cpuRow.end()), timed.end());
}

// Every report built through the future is a PDF that other readers accept, with its headings and both fonts.
// A finished session of `deviceCount` devices that each ran `sampleCount` samples.
TelemetryJson fleetPayload(int deviceCount, int sampleCount) {
    // Starts as an array, so a count of zero gives an empty list. The payload gets no "summary",
    // which makes the report work from the devices alone.
    TelemetryJson devices = TelemetryJson::array();
    for (int d = 0; d < deviceCount; ++d) {
        TelemetryJson runs = TelemetryJson::array();
        for (int s = 0; s < sampleCount; ++s) {
            // Differs by device and sample, so there is a fastest and a slowest: sample 1 on
            // device 2 takes 5.0 + 3.7 + 2 = 10.7 ms.
            const double cpu = 5.0 + s * 3.7 + d;
            // The GPU time is a third of the CPU time, a speedup of 3. The drift expression is
            // read from left to right, ((s + d) % 3) * 1.19e-7, so it cycles through 0, 1.19e-7
            // and 2.38e-7. The hashes depend on the sample alone, so all devices have equal
            // outputs.
            runs.push_back({{"sample_id", "s" + std::to_string(s)},
                            {"sample_name", "Sample " + std::to_string(s)},
                            {"cpu_ms", cpu},
                            {"gpu_ms", cpu / 3},
                            {"gpu_available", true},
                            {"agreement", true},
                            {"max_drift_cpu_gpu", (s + d) % 3 * 1.19e-7},
                            {"drift_elements", 64},
                            {"output_len", 64},
                            {"output_sha256_cpu", "c" + std::to_string(s)},
                            {"output_sha256_gpu", "g" + std::to_string(s)}});
        }
        devices.push_back({{"device_id", "dev-" + std::to_string(d)},
                           {"device_name", "Device " + std::to_string(d)},
                           {"os", d % 2 == 0 ? "linux" : "windows"},
                           {"arch", "x86_64"},
                           {"cpu_model", "Bench CPU"},
                           {"gpu_name", "Bench GPU"},
                           {"webgpu_init_ms", 30.0 + d},
                           {"state", "complete"},
                           {"runs", runs}});
    }
    return {{"project", {{"business_name", "Bench Labs"}, {"entity_file", "bench.entity"}}}, {"devices", devices}};
}

// A heading or the note or device line under one: what must not end a page.
bool isHeading(const RecordedItem& run) {
    // Matched as beginnings, because the lines go on with figures or names, as in "CPU: Bench CPU
    // | ...". A new note under a heading has to be added here to be covered.
    static const QStringList notes{"Every output element compared", "Color scale max", "All cells 0",
                                   "Compares output hashes",        "CPU: ",           "State: "};
    // Titles are recognised by style alone: bold at exactly 12 or 10. If the theme's title sizes
    // change, these must change too, or the test no longer sees the titles.
    const bool titleStyle = run.style.bold && (run.style.size == 12 || run.style.size == 10);
    return titleStyle ||
           std::any_of(notes.begin(), notes.end(), [&run](const QString& note) { return run.text.startsWith(note); });
}

TEST(ReportDocument, NoHeadingIsLeftAloneAtAPageBottom) {
    // Shapes whose reports would otherwise end a page with "Performance Comparisons", the summary table's title,
    // the cross-device description or a device's spec or state line.
    for (const auto& [devices, samples] : {std::pair{1, 2}, {2, 2}, {4, 3}, {6, 2}, {6, 4}}) {
        const pdf_kit::Recording recording = recordReport(fleetPayload(devices, samples));
        const std::vector<RecordedItem> runs = recording.ofKind(RecordedKind::TextRun);
        // Writing i + 1 < size() instead of i < size() - 1 matters for an empty list, where the
        // unsigned subtraction would wrap round. The report's very last run has no successor and
        // isn't tested.
        for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
            // Where two neighbouring runs lie on different pages, the first is the last text
            // recorded before the page break.
            if (runs[i + 1].page != runs[i].page) {
                EXPECT_FALSE(isHeading(runs[i])) << devices << " x " << samples << ": page " << runs[i].page
                                                 << " ends with " << runs[i].text.toStdString();
            }
        }
    }
}

// Every page of a report holds some of its content: none holds only a table's repeated header row (or nothing),
// the last one included.
TEST(ReportDocument, NoPageHoldsOnlyARepeatedTableHeader) {
    std::vector<std::pair<std::string, TelemetryJson>> payloads{{"two devices", twoDevicePayload()}};
    // Adds 8 x 6 = 48 reports of growing length, so that the page breaks fall at many different
    // places in the tables.
    for (int devices = 1; devices <= 8; ++devices) {
        for (int samples = 1; samples <= 6; ++samples) {
            payloads.emplace_back(std::to_string(devices) + " x " + std::to_string(samples),
                                  fleetPayload(devices, samples));
        }
    }
    for (const auto& [name, payload] : payloads) {
        const pdf_kit::Recording recording = recordReport(payload);
        std::vector<bool> content(static_cast<std::size_t>(recording.pageCount), false);
        std::vector<QRectF> headers;
        for (const RecordedItem& row : recording.ofKind(RecordedKind::TableRow)) {
            if (row.header) {
                // Rectangles are relative to their page, so each page is moved down by 10,000 to
                // keep them apart. A header at y = 50 on page 2 lies at 20,050 and can't hold a
                // text at y = 50 on page 3, which lies at 30,050. This needs pages lower than
                // 10,000 units.
                headers.push_back(row.rect.translated(0, row.page * 10'000.0));
            }
        }
        for (const RecordedItem& run : recording.ofKind(RecordedKind::TextRun)) {
            // The centre decides, so a text whose box reaches slightly over the edge of its header
            // row still counts as part of it.
            const QPointF at = run.rect.center() + QPointF(0, run.page * 10'000.0);
            const bool inHeader = std::any_of(headers.begin(), headers.end(),
                                              [&at](const QRectF& header) { return header.contains(at); });
            // A table's first header row is left out as well as the repeated ones. The range check
            // keeps a run with a page number outside the report from indexing past the vector.
            if (!inHeader && run.page >= 0 && run.page < recording.pageCount) {
                content[static_cast<std::size_t>(run.page)] = true;
            }
        }
        for (std::size_t page = 0; page < content.size(); ++page) {
            EXPECT_TRUE(content[page]) << name << ": page " << page + 1 << " of " << recording.pageCount;
        }
    }
}

TEST(ReportDocument, PdfFilesPassTheToolsChecks) {
    const struct {
        const char* name;
        TelemetryJson payload;
        QStringList headings;
    } cases[] = {
        {"project only", json(kProjectOnly), {"ACME LABS", "Model Architecture", "Per-device runs"}},
        {"one device", json(kOneDevice), {"Micro-drift (per output element)", "Summary Performance Table", "Lab PC"}},
        {"two devices",
         twoDevicePayload(),
         {"NORDLICHT ROBOTICS", "Fleet Performance (fastest vs slowest)", "Cross-device outputs",
          "Max Abs Drift Heatmap per Sample", "MacBook Pro (macos/arm64)"}},
    };
    for (const auto& c : cases) {
        // The only test here that takes the public asynchronous way to the bytes; result() blocks
        // until they are ready.
        QFuture<QByteArray> future = buildBenchReportPdfBytes(c.payload);
        const QByteArray pdf = future.result();
        // Fatal, unlike the checks on the content: there is no use in running the tools on bytes
        // that aren't a PDF.
        ASSERT_TRUE(pdf.startsWith("%PDF-")) << c.name;
        const pdf_tools::PdfReport report = pdf_tools::inspect(pdf);
        EXPECT_TRUE(report.checkPassed()) << c.name << ": " << report.check.output.toStdString();
        ASSERT_EQ(report.text.exitCode, 0) << c.name;
        // pdftotext lays a page out in columns; compare with the blanks taken out.
        QString text = report.text.output;
        // Only spaces are removed, not line breaks, so a heading still has to stand on one line of
        // the extracted text.
        text.remove(QLatin1Char(' '));
        // Taken by value because remove() changes the string in place, and the case itself is
        // const.
        for (QString heading : c.headings) {
            EXPECT_TRUE(text.contains(heading.remove(QLatin1Char(' ')))) << c.name << ": " << heading.toStdString();
        }
        bool regular = false;
        bool bold = false;
        for (const pdf_tools::PdfFont& font : report.fonts) {
            EXPECT_TRUE(font.embedded) << c.name << ": " << font.name.toStdString();
            // Compared by the end of the name, since a PDF puts a tag and a plus sign in front of
            // the name of a font embedded as a subset. The regular face may appear with or without
            // its style suffix.
            regular = regular || font.name.endsWith("OpenSans") || font.name.endsWith("OpenSans-Regular");
            bold = bold || font.name.endsWith("OpenSans-Bold");
        }
        EXPECT_TRUE(regular && bold) << c.name << ": " << report.fontList.output.toStdString();
    }
}

// Both kinds of dash become a hyphen, the middle dot a bar and the ellipsis three dots. The
// multiplication sign, curly quotes and arrow must come through unchanged, and a null string gives
// an empty one.
TEST(PdfSafeText, ReplacesTheDashesDotsAndEllipsis) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QString(), ""},
        {"", ""},
        {"a \u2014 b \u2013 c", "a - b - c"},
        {"CPU \u00b7 GPU", "CPU | GPU"},
        {"wait\u2026", "wait..."},
        {"2\u00d7 \u201cfast\u201d \u2192 ok", "2\u00d7 \u201cfast\u201d \u2192 ok"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pdfSafeText(c.in), c.out) << c.in.toStdString();
    }
}

TEST(ReportTheme, FailsOnMissingOrBrokenFonts) {
    QTemporaryDir assets;
    ASSERT_TRUE(assets.isValid());
    // Redirects the lookup of the assets to an empty directory, so the first load fails because
    // the fonts are missing.
    packaged_assets::setRootForTesting(assets.path());
    // Written out instead of using EXPECT_THROW because the message matters too: it has to name
    // the font file that couldn't be loaded.
    try {
        loadReportTheme();
        ADD_FAILURE() << "a theme without fonts";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("OpenSans-Regular.ttf"), std::string::npos) << error.what();
    }
    ASSERT_TRUE(QDir(assets.path()).mkpath("fonts"));
    // Both files now exist, so the next failure must come from their content. Each QFile is closed
    // at the end of its round, which puts the bytes on disk before the theme is loaded.
    for (const char* name : {"fonts/OpenSans-Regular.ttf", "fonts/OpenSans-Bold.ttf"}) {
        QFile font(assets.filePath(name));
        ASSERT_TRUE(font.open(QIODevice::WriteOnly));
        font.write("not a font");
    }
    EXPECT_THROW(loadReportTheme(), std::runtime_error);
    // The root outlives this test, while the temporary directory is deleted with it. The load that
    // follows shows that the usual fonts are found again and that the earlier failures left
    // nothing behind.
    packaged_assets::setRootForTesting(QString());
    EXPECT_NO_THROW(loadReportTheme());
}

}  // namespace
