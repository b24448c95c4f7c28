/*
 * Feeds small JSON device objects through deviceCardLines and compares the texts it returns for a
 * card: title, platform, hardware, model, WebGPU, detail and run rows. The first four tests go
 * through linesOf, so each states its input as raw JSON and reads fields of the returned Lines.
 * Several cases leave keys out or set them to zero or null, because a line then changes to a
 * fallback or disappears. The last test builds a CrossDeviceSampleSummary by hand and checks the
 * cross-device texts.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "infer_report/telemetry_cross_device.h"
#include "infer_report/telemetry_device_card.h"

namespace card = telemetry_device_card;

namespace {

// Malformed JSON makes parse throw, so a typo in a literal fails the test instead of passing as an
// empty device.
card::Lines linesOf(const char* device) {
    return card::deviceCardLines(nlohmann::ordered_json::parse(device));
}

}  // namespace

TEST(TelemetryDeviceCard, ThePlatformLineWritesTheProgressAsThePlainNumber) {
    // The JSON number type decides the decimals: integer 1 gives 100%, while 1.0 gives 100.0% and
    // 0.5 gives 50.0%. A missing progress reads as integer zero, hence 0% without a decimal.
    const std::vector<std::pair<const char*, QString>> cases{
        {R"({"os": "linux", "arch": "x86_64", "state": "running", "progress": 0.5})", "linux/x86_64 · running · 50.0%"},
        {R"({"os": "ios", "arch": "arm64", "state": "complete", "progress": 1})", "ios/arm64 · complete · 100%"},
        {R"({"os": "ios", "arch": "arm64", "state": "complete", "progress": 1.0})", "ios/arm64 · complete · 100.0%"},
        {R"({"os": "android", "arch": "arm64", "state": "queued"})", "android/arm64 · queued · 0%"},
        {R"({"progress": 0.25})", "—/— · — · 25.0%"},
    };
    for (const auto& [device, line] : cases) {
        EXPECT_EQ(linesOf(device).platform, line) << device;
    }
}

TEST(TelemetryDeviceCard, TheTitleFallsBackToTheIdThenDevice) {
    EXPECT_EQ(linesOf(R"({"device_name": "pc", "device_id": "id-1"})").title, "pc");
    EXPECT_EQ(linesOf(R"({"device_id": "id-1"})").title, "id-1");
    // A null name counts as missing, and with no id either the fixed word is left.
    EXPECT_EQ(linesOf(R"({"device_name": null})").title, "Device");
}

TEST(TelemetryDeviceCard, HardwareModelAndGpuLinesShowOnlyWithTheirKeys) {
    // Sizes divide by powers of 1024: 17179869184 / 1024³ = 16.00 GB, 6144 / 1024 = 6.0 KB and
    // 2048 / 1024 = 2.0 KB.
    const card::Lines full = linesOf(R"({"cpu_model": "Ryzen", "gpu_name": "Radeon", "gpu_backend": "vulkan",
        "ram_bytes": 17179869184, "model_ram_bytes": 6144, "entity_bytes": 2048, "webgpu_init_ms": 42.5,
        "speedup": 4, "detail": "Done"})");
    EXPECT_EQ(full.hardware, "CPU: Ryzen · GPU: Radeon (vulkan) · RAM: 16.00 GB");
    EXPECT_EQ(full.model, "Model: 6.0 KB RAM est · entity 2.0 KB");
    EXPECT_EQ(full.webgpu, "WebGPU init 42.5 ms · speedup 4.00×");
    EXPECT_EQ(full.detail, "Done");

    // A RAM size of zero is shown as a dash, yet the hardware line stays because the CPU model is
    // there.
    const card::Lines noGpu = linesOf(R"({"cpu_model": "Cortex", "ram_bytes": 0})");
    EXPECT_EQ(noGpu.hardware, "CPU: Cortex · GPU: n/a · RAM: — GB");
    EXPECT_FALSE(noGpu.model);
    EXPECT_FALSE(noGpu.webgpu);

    // Zero hides the model and WebGPU lines just as a missing key does, and a GPU name alone does
    // not bring up the hardware line.
    const card::Lines bare = linesOf(R"({"model_ram_bytes": 0, "webgpu_init_ms": 0, "gpu_name": "X"})");
    EXPECT_FALSE(bare.hardware);
    EXPECT_FALSE(bare.model);
    EXPECT_FALSE(bare.webgpu);
    EXPECT_FALSE(bare.detail);
}

TEST(TelemetryDeviceCard, RunRowsShowDriftAndTheRecordsOwnTimes) {
    // The second run has no drift_mae, so its MAE repeats the maximum, 0.000250. The last entry is
    // not an object and gets no row, which leaves three rows from four entries.
    const card::Lines lines = linesOf(R"({"runs": [
        {"sample_id": "s0", "sample_name": "first", "drift_mae": 2e-7, "max_drift_cpu_gpu": 5e-7, "cpu_ms": 12.5,
         "gpu_ms": 3, "agreement": true},
        {"sample_id": "s1", "max_drift_cpu_gpu": 0.00025, "cpu_ms": 7},
        {"sample_name": "third", "agreement": 1},
        "not a run"]})");
    // Must be an ASSERT: the indexing below would read past the end if rows were missing.
    ASSERT_EQ(lines.runs.size(), 3u);
    EXPECT_EQ(lines.runs[0].title, "first");
    EXPECT_EQ(lines.runs[0].subtitle, "MAE 2.000e-7 · max 5.000e-7 · CPU 12.5ms · GPU 3ms");
    EXPECT_TRUE(lines.runs[0].agreement);
    EXPECT_EQ(lines.runs[1].title, "s1");
    EXPECT_EQ(lines.runs[1].subtitle, "MAE 0.000250 · max 0.000250 · CPU 7ms · GPU —ms");
    EXPECT_FALSE(lines.runs[1].agreement);
    EXPECT_EQ(lines.runs[2].subtitle, "MAE 0 · max 0 · CPU —ms · GPU —ms");
    EXPECT_FALSE(lines.runs[2].agreement) << "only the literal true agrees";
}

TEST(TelemetryDeviceCard, CrossDeviceTextsNameVerdictsAndCounts) {
    EXPECT_EQ(card::verdictText("All CPUs match", true), "All CPUs match: YES");
    EXPECT_EQ(card::verdictText("All GPUs match", false), "All GPUs match: NO");
    // No sampleName is set at first, so the title falls back to the sample id until the name is
    // assigned below.
    CrossDeviceSampleSummary sample;
    sample.sampleId = "s0";
    sample.cpuDeviceCount = 3;
    sample.gpuDeviceCount = 2;
    EXPECT_EQ(card::crossSampleCounts(sample), "CPU 3 devices · GPU 2 devices");
    EXPECT_EQ(card::crossSampleTitle(sample), "s0");
    sample.sampleName = "first";
    EXPECT_EQ(card::crossSampleTitle(sample), "first");
}
