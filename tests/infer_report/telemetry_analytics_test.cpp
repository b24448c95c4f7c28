/*
 * Checks how an aggregate telemetry payload becomes the labels, series, heatmaps and table rows of
 * the report. Most tests start from one shared payload of two devices, build the analytics object
 * from it and compare its accessors with hand-worked values. The static helpers, which take
 * devices or runs directly, are tested on their own small JSON. Runs are tied together by a sample
 * key, and the key decides which run supplies a figure when a device has several runs of one
 * sample or none.
 */
#include "infer_report/telemetry_analytics.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json_member.h"
#include "telemetry_test_json.h"

namespace {

// Two devices over three samples; "beta" did not run s2, and its first s1 run wins over the repeat.
const char* const kFleet = R"({
    "project": {"entity_bytes": 600000},
    "devices": [
        {"device_name": "alpha", "os": "linux", "webgpu_init_ms": 40, "gpu_name": "Arc",
         "runs": [
            {"sample_id": "s1", "sample_name": "One", "cpu_ms": 10, "gpu_ms": 5, "gpu_available": true,
             "agreement": true, "max_drift_cpu_gpu": 2e-7, "drift_mae": 1e-7, "drift_elements": 64,
             "drift_above_epsilon": true, "drift_first_diff_idx": 3},
            {"sample_id": "s2", "cpu_ms": 8, "gpu_ms": 0, "max_drift_cpu_gpu": 0.5},
            {"sample_id": "", "sample_name": "Nameless", "cpu_ms": 1}
         ]},
        {"device_name": "beta", "os": "windows", "arch": "x64",
         "runs": [
            {"sample_id": "s1", "sample_name": "One again", "cpu_ms": 12, "gpu_ms": 3, "gpu_available": true,
             "max_drift_cpu_gpu": 4e-7, "output_len": 32},
            {"sample_id": "s1", "cpu_ms": 99, "gpu_ms": 99, "agreement": true},
            {"sample_name": "s3", "cpu_ms": 0, "gpu_ms": 0, "gpu_available": true}
         ]}
    ]
})";

// A run's key is its sample_id, or its sample_name when the id is missing, which is how s3 gets
// in. An id that is present but empty does not fall back, so the run called Nameless adds no
// sample. The display name comes from the first run seen with the key, hence One rather than One
// again, and s2 shows its key because it has no name. The 600000 bytes lie between 524288 and
// 4194304, which is size M.
TEST(TelemetryAnalytics, SamplesAreTheDistinctKeysInFirstSeenOrder) {
    const TelemetryJson payload = json(kFleet);
    const TelemetryAnalytics analytics = TelemetryAnalytics::fromAggregate(payload);
    EXPECT_EQ(analytics.sampleIds(), (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(analytics.sampleNames(), (std::vector<std::string>{"One", "s2", "s3"}));
    EXPECT_EQ(analytics.sizeLabel(), "M");
    EXPECT_EQ(analytics.deviceLabels(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(analytics.devices(), payload["devices"]);
}

// A number in the project settles the size even if it is 0, so the 9e9 on the device is ignored
// and the label is a dash. A null or a string counts as no number, and the devices are asked
// instead. There the first value need not decide: 100 alone would give S, but 5e6 further down the
// list gives L. The fraction in 4194303.9 is not rounded up, which would reach the bound of L.
TEST(TelemetryAnalytics, TheModelSizeComesFromTheProjectFirst) {
    const struct {
        const char* payload;
        const char* label;
    } cases[] = {
        {"{}", "\u2014"},
        {R"({"project": {}})", "\u2014"},
        {R"({"project": {"entity_bytes": 0}, "devices": [{"entity_bytes": 9e9}]})", "\u2014"},
        {R"({"project": {"entity_bytes": null}, "devices": [{"entity_bytes": 100}, {}, {"entity_bytes": 5e6}]})", "L"},
        {R"({"project": {"entity_bytes": "big"}, "devices": [{"entity_bytes": 4194303.9}]})", "M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        const TelemetryJson payload = json(c.payload);
        const TelemetryAnalytics analytics = TelemetryAnalytics::fromAggregate(payload);
        EXPECT_EQ(analytics.sizeLabel(), c.label);
        // A payload without a devices member has to give empty lists rather than fail.
        if (!payload.contains("devices")) {
            EXPECT_TRUE(analytics.devices().empty());
            EXPECT_TRUE(analytics.sampleIds().empty());
        }
    }
}

// Each bound belongs to the larger class: 524288 bytes (512 times 1024) are already M, 4194304 are
// L and 33554432 are XL. Zero and negative sizes have no class.
TEST(TelemetryAnalytics, SizeClassesSplitAtTheirBounds) {
    const struct {
        std::int64_t bytes;
        const char* label;
    } cases[] = {{-1, "\u2014"}, {0, "\u2014"},  {1, "S"},        {524287, "S"},   {524288, "M"},
                 {4194303, "M"}, {4194304, "L"}, {33554431, "L"}, {33554432, "XL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(TelemetryAnalytics::entitySizeLabel(c.bytes), c.label);
    }
}

// A name is followed by the platform when another device has the same one, even if both platforms
// are equal and the labels still match. The suffix is left out when the name already contains the
// OS or no platform is known. Padding is trimmed for display, but a padded name does not count as
// a duplicate of the bare one. A blank name, or localhost in any letter case, gives way to the OS,
// then the device id, then the word device.
TEST(TelemetryAnalytics, FleetLabelsNameThePlatformWhereNeeded) {
    // Labels may have up to 22 UTF-16 units; longer ones are cut to 20 and an ellipsis is added.
    // The 22 letters up to v stay whole, while the 23 up to w end after t. In the last case 18
    // letters, a surrogate pair and 3 letters make 23 units, and the pair just fits into the 20.
    const struct {
        const char* devices;
        std::size_t index;
        const char* label;
    } cases[] = {
        {R"([{"device_name": "Lab PC", "os": "linux", "arch": "x86_64"}, {"device_name": "Lab PC", "os": "macos"}])", 0,
         "Lab PC (linux/x86_64)"},
        {R"([{"device_name": "Lab PC", "os": "linux", "arch": "x86_64"}, {"device_name": "Lab PC", "os": "macos"}])", 1,
         "Lab PC (macos)"},
        {R"([{"device_name": " Lab PC ", "os": "linux"}, {"device_name": "Lab PC", "os": "linux"}])", 0, "Lab PC"},
        {R"([{"device_name": "Lab PC", "os": "linux"}, {"device_name": "Lab PC", "os": "linux"}])", 0,
         "Lab PC (linux)"},
        {R"([{"device_name": "linux box", "os": "linux"}, {"device_name": "linux box", "os": "linux"}])", 0,
         "linux box"},
        {R"([{"device_name": "Lab PC"}, {"device_name": "Lab PC"}])", 0, "Lab PC"},
        {R"([{"device_name": "Lab PC", "os": "linux", "arch": "arm64"}])", 0, "Lab PC"},
        {R"([{"device_name": "LocalHost", "os": "windows"}])", 0, "windows"},
        {R"([{"device_name": "localhost", "device_id": "id-7"}])", 0, "id-7"},
        {R"([{"device_name": "  ", "os": "", "arch": "x64", "device_id": "id-8"}])", 0, "id-8"},
        {R"([{}])", 0, "device"},
        {R"([{"device_name": "abcdefghijklmnopqrstuvw"}])", 0, "abcdefghijklmnopqrst\u2026"},
        {R"([{"device_name": "abcdefghijklmnopqrstuv"}])", 0, "abcdefghijklmnopqrstuv"},
        // A surrogate pair across the cut is not split: the cut keeps 19 units instead of 20.
        {R"([{"device_name": "abcdefghijklmnopqrs\ud83d\ude00xyz"}])", 0, "abcdefghijklmnopqrs\u2026"},
        {R"([{"device_name": "abcdefghijklmnopqr\ud83d\ude00xyz"}])", 0, "abcdefghijklmnopqr\U0001F600\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devices);
        const TelemetryJson devices = json(c.devices);
        // The whole device list goes in along with the device, because duplicates can only be
        // found by looking at the others.
        EXPECT_EQ(TelemetryAnalytics::fleetDeviceLabel(devices[c.index], devices), c.label);
    }
}

TEST(TelemetryAnalytics, PerDeviceValuesComeFromTheFirstRunOfTheSample) {
    const TelemetryJson payload = json(kFleet);
    const TelemetryJson& alpha = payload["devices"][0];
    const TelemetryJson& beta = payload["devices"][1];
    // The results are compared by address: runFor points into the payload, which must therefore
    // outlive the pointer. Beta has two s1 runs and the first is returned. An empty key does find
    // alpha's third run, although sampleIds leaves it out.
    EXPECT_EQ(TelemetryAnalytics::runFor(beta, "s1"), &beta["runs"][0]);
    EXPECT_EQ(TelemetryAnalytics::runFor(beta, "s2"), nullptr);
    EXPECT_EQ(TelemetryAnalytics::runFor(alpha, ""), &alpha["runs"][2]);

    // Speedup is cpu_ms over gpu_ms, 10 / 5 = 2 for alpha, and throughput is 1000 over gpu_ms,
    // 1000 / 5 = 200. Both are 0 when gpu_ms is 0, as for alpha's s2. That run also lacks
    // drift_mae, so driftMae falls back to the maximum drift of 0.5. A missing agreement scores 0.
    const struct {
        const char* name;
        TelemetryAnalytics::RunValue value;
        double alphaS1;
        double alphaS2;
        double betaS1;
        double betaS2;
    } cases[] = {
        {"cpuMs", &TelemetryAnalytics::cpuMs, 10, 8, 12, 0},
        {"gpuMs", &TelemetryAnalytics::gpuMs, 5, 0, 3, 0},
        {"driftMaxAbs", &TelemetryAnalytics::driftMaxAbs, 2e-7, 0.5, 4e-7, 0},
        {"driftMae", &TelemetryAnalytics::driftMae, 1e-7, 0.5, 4e-7, 0},
        {"agreeScore", &TelemetryAnalytics::agreeScore, 1, 0, 0, 0},
        {"speedup", &TelemetryAnalytics::speedup, 2, 0, 4, 0},
        {"throughput", &TelemetryAnalytics::throughput, 200, 0, 1000.0 / 3.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.value(TelemetryAnalytics::runFor(alpha, "s1")), c.alphaS1);
        EXPECT_DOUBLE_EQ(c.value(TelemetryAnalytics::runFor(alpha, "s2")), c.alphaS2);
        EXPECT_DOUBLE_EQ(c.value(TelemetryAnalytics::runFor(beta, "s1")), c.betaS1);
        // Beta never ran s2, so runFor gives null here and each of these functions has to answer 0
        // for it.
        EXPECT_DOUBLE_EQ(c.value(TelemetryAnalytics::runFor(beta, "s2")), c.betaS2);
    }
}

// A series holds one sample with a value per device, while a heatmap row holds one device with a
// value per sample, so the two are transposed: One is {10, 12} as a series and the first column of
// the heatmap. Combinations without a run are filled with 0 to keep the positions aligned.
TEST(TelemetryAnalytics, SeriesHeatmapsAndPointsPutDevicesOnXAndSamplesInOrder) {
    // The payload is a temporary, so the calls below rely on the analytics object holding nothing
    // that points into it.
    const TelemetryAnalytics analytics = TelemetryAnalytics::fromAggregate(json(kFleet));
    const std::vector<ChartSeries> cpu = analytics.deviceOnXSeries(&TelemetryAnalytics::cpuMs);
    const std::vector<ChartSeries> expected{{"One", {10, 12}}, {"s2", {8, 0}}, {"s3", {0, 0}}};
    EXPECT_EQ(cpu, expected);
    EXPECT_EQ(analytics.heatmapCpuMs(), (std::vector<std::vector<double>>{{10, 8, 0}, {12, 0, 0}}));
    EXPECT_EQ(analytics.heatmapDriftMaxAbs(), (std::vector<std::vector<double>>{{2e-7, 0.5, 0}, {4e-7, 0, 0}}));
    // Points are cpu_ms against gpu_ms, device by device. One positive value is enough, so {8, 0}
    // stays, while beta's s3 with two zeros is dropped. The repeated s1 run with 99 and 99 gives
    // no point.
    EXPECT_EQ(analytics.latencyScatterPoints(), (std::vector<ScatterPoint>{{10, 5}, {8, 0}, {12, 3}}));
    EXPECT_DOUBLE_EQ(analytics.maxDriftOverall(), 0.5);

    const TelemetryAnalytics negative = TelemetryAnalytics::fromAggregate(
        json(R"({"devices": [{"runs": [{"sample_id": "a", "max_drift_cpu_gpu": -3, "cpu_ms": -1, "gpu_ms": -2}]}]})"));
    // The search for the largest drift starts from 0, so a payload with just a negative drift
    // reports 0.
    EXPECT_EQ(negative.maxDriftOverall(), 0.0);
    EXPECT_TRUE(negative.latencyScatterPoints().empty());
}

TEST(TelemetryAnalytics, SummaryRowsCoverEveryRunAndMicroDriftRowsTheGpuRuns) {
    const TelemetryAnalytics analytics = TelemetryAnalytics::fromAggregate(json(kFleet));
    // There is a row for each run, repeats included, but drift and speedup come from the first run
    // with the same key. Beta's second s1 row therefore shows a speedup of 4.0, although its own
    // 99 / 99 would give 1, while the agreement is its own. Both agree columns come from the
    // single agreement field. Beta has no webgpu_init_ms, so init_ms is left out of its rows.
    const TelemetryJson expectedSummary = json(R"([
        {"machine": "alpha", "sample": "One", "size": "M", "cpu_agree": 1.0, "gpu_agree": 1.0,
         "drift": 2e-7, "drift_mae": 1e-7, "init_ms": 40, "speedup": 2.0},
        {"machine": "alpha", "sample": "s2", "size": "M", "cpu_agree": 0.0, "gpu_agree": 0.0,
         "drift": 0.5, "drift_mae": 0.5, "init_ms": 40, "speedup": 0.0},
        {"machine": "alpha", "sample": "Nameless", "size": "M", "cpu_agree": 0.0, "gpu_agree": 0.0,
         "drift": 0.0, "drift_mae": 0.0, "init_ms": 40, "speedup": 0.0},
        {"machine": "beta", "sample": "One again", "size": "M", "cpu_agree": 0.0, "gpu_agree": 0.0,
         "drift": 4e-7, "drift_mae": 4e-7, "speedup": 4.0},
        {"machine": "beta", "sample": "s1", "size": "M", "cpu_agree": 1.0, "gpu_agree": 1.0,
         "drift": 4e-7, "drift_mae": 4e-7, "speedup": 4.0},
        {"machine": "beta", "sample": "s3", "size": "M", "cpu_agree": 0.0, "gpu_agree": 0.0,
         "drift": 0.0, "drift_mae": 0.0, "speedup": 0.0}
    ])");
    EXPECT_EQ(analytics.summaryRows(), expectedSummary);

    // Runs not marked gpu_available are skipped, even alpha's s2 with its drift of 0.5. A missing
    // drift_elements falls back to output_len, which gives the 32. Without drift figures, mae and
    // max_abs are left out, and a missing index becomes -1.
    const TelemetryJson expectedDrift = json(R"([
        {"machine": "alpha", "sample": "One", "elements": 64, "mae": 1e-7, "max_abs": 2e-7,
         "above_epsilon": true, "first_diff_idx": 3},
        {"machine": "beta", "sample": "One again", "elements": 32, "mae": 4e-7, "max_abs": 4e-7,
         "above_epsilon": false, "first_diff_idx": -1},
        {"machine": "beta", "sample": "s3", "elements": 0, "above_epsilon": false, "first_diff_idx": -1}
    ])");
    EXPECT_EQ(analytics.microDriftRows(), expectedDrift);
}

TEST(TelemetryAnalytics, PerfCompareRanksTheDevicesWithAValue) {
    const TelemetryJson devices = json(R"([
        {"device_name": "a", "v": 10, "gpu_name": "G1"},
        {"device_id": "b", "v": 0},
        {"device_id": "c", "v": 30},
        {"device_name": "d", "v": 20},
        {"v": 10}
    ])");
    // A missing value reads as 0, and values that are not positive take no part in the ranking.
    const auto byV = [](const TelemetryJson& device) { return json_member::doubleAt(device, "v").value_or(0.0); };
    // Four of the five devices have a value, from 10 to 30, so the ratio is 30 / 10 = 3 and the
    // spread 20. Device c goes by its id for want of a name, and slowest_gpu_name is absent
    // because c has no GPU name.
    EXPECT_EQ(TelemetryAnalytics::computePerfCompare(devices, "cpu_avg", byV), json(R"({
        "metric": "cpu_avg", "device_count": 4, "fastest_device_name": "a", "fastest_ms": 10.0,
        "fastest_gpu_name": "G1", "slowest_device_name": "c", "slowest_ms": 30.0,
        "slowdown_ratio": 3.0, "spread_ms": 20.0})"))
        << "equal values keep the device order";

    const TelemetryJson one = json(R"([{"v": 4}])");
    // A lone device is both fastest and slowest, giving a ratio of 1 and no spread. It has neither
    // name nor id, so the name fields are left out.
    EXPECT_EQ(TelemetryAnalytics::computePerfCompare(one, "gpu_avg", byV), json(R"({
        "metric": "gpu_avg", "device_count": 1, "fastest_ms": 4.0, "slowest_ms": 4.0,
        "slowdown_ratio": 1.0, "spread_ms": 0.0})"));

    const TelemetryJson none = json(R"([{"v": 0}, {"v": -2}, {}])");
    EXPECT_EQ(TelemetryAnalytics::computePerfCompare(none, "x", byV), json("{}"));
    EXPECT_EQ(TelemetryAnalytics::computePerfCompare(json("[]"), "x", byV), json("{}"));
}

TEST(TelemetryAnalytics, PerfCompareAndModelArchLookUpsWantNonEmptyObjects) {
    const TelemetryJson summary = json(R"({"full": {"metric": "cpu_avg"}, "empty": {}, "list": [1], "text": "x"})");
    // Compared by address, so the look-up must return the object inside the summary and not a
    // copy. Values of another type and empty objects give null, like a missing key.
    EXPECT_EQ(TelemetryAnalytics::perfCompareFrom(summary, "full"), &summary["full"]);
    for (const char* key : {"empty", "list", "text", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(TelemetryAnalytics::perfCompareFrom(summary, key), nullptr);
    }

    const TelemetryJson both =
        json(R"({"summary": {"model_arch": {"kind": "s"}}, "project": {"model_arch": {"kind": "p"}}})");
    // The summary takes precedence over the project. An empty object there counts as missing, so
    // the next case falls through to the project.
    EXPECT_EQ(TelemetryAnalytics::modelArchFrom(both), &both["summary"]["model_arch"]);
    const TelemetryJson emptySummary =
        json(R"({"summary": {"model_arch": {}}, "project": {"model_arch": {"kind": "p"}}})");
    EXPECT_EQ(TelemetryAnalytics::modelArchFrom(emptySummary), &emptySummary["project"]["model_arch"]);
    EXPECT_EQ(TelemetryAnalytics::modelArchFrom(json(R"({"summary": {}, "project": {}})")), nullptr);
    EXPECT_EQ(TelemetryAnalytics::modelArchFrom(json("{}")), nullptr);
}

}  // namespace
