/*
 * Checks how telemetry JSON is read through record types and how missing averages are added before
 * an export. The readers treat absent, null and mistyped values as missing and do not throw, so
 * one odd field does not spoil a record. The enrichment takes a list of devices and returns a new
 * list, leaving its input alone. Both parts are driven by small JSON texts, mostly in tables with
 * the expected value beside the input.
 */
#include "infer_report/telemetry_records.h"

#include <gtest/gtest.h>

#include "telemetry_test_json.h"

namespace {

TEST(TelemetryRecords, ReadersAreLenientAboutMissingNullAndMistypedValues) {
    const TelemetryJson device = json(R"({
        "device_id": "d1", "device_name": null, "os": 7, "arch": "",
        "ram_bytes": 17179869184, "entity_bytes": 2.5e6, "webgpu_init_ms": "12",
        "progress": 0.5, "os_version": 22.04, "gpu_name": "",
        "completed_at": "2025-03-01T08:00:00Z",
        "runs": [{"sample_id": "", "sample_name": "Sample A", "gpu_available": 1, "agreement": true,
                  "output_len": -3.9, "drift_first_diff_idx": 1e300, "gpu_ms": null}]
    })");
    const TelemetryDeviceRecord record(device);
    EXPECT_EQ(record.deviceId(), "d1");
    EXPECT_EQ(record.deviceName(), std::nullopt) << "null counts as missing";
    EXPECT_EQ(record.os(), "7") << "a value shown as text is its plain text";
    EXPECT_EQ(record.arch(), "");
    EXPECT_EQ(record.osVersion(), "22.04");
    // Sizes are read as reals: this one is far above the 32-bit range and still exact in a double.
    EXPECT_EQ(record.ramBytes(), 17179869184.0);
    EXPECT_EQ(record.entityBytes(), 2.5e6);
    EXPECT_EQ(record.webgpuInitMs(), std::nullopt) << "a text is no number";
    EXPECT_FALSE(record.hasGpu()) << "an empty GPU name is no GPU";
    // The device has no start time, so the completion time is returned.
    EXPECT_EQ(record.startedOrCompletedAt(), "2025-03-01T08:00:00Z");
    ASSERT_EQ(record.runs().size(), 1u);

    const TelemetryRunRecord run = record.runs().front();
    EXPECT_EQ(run.sampleKey(), "") << "a present sample id wins even when empty";
    EXPECT_EQ(run.displayName(), "Sample A");
    EXPECT_FALSE(run.gpuAvailable()) << "only the literal true sets a flag";
    EXPECT_TRUE(run.agreement());
    EXPECT_EQ(run.outputLen(), -3) << "integers truncate toward zero";
    // 1e300 is far outside the 64-bit range, where a plain cast would be undefined; the reader has
    // to clamp before it converts.
    EXPECT_EQ(run.driftFirstDiffIdx(), INT64_MAX) << "and saturate";
    EXPECT_EQ(run.gpuMs(), std::nullopt);
    EXPECT_EQ(run.cpuMs(), std::nullopt);

    // A record over something that is no object behaves like an empty one: its fields are missing
    // and its run list is empty.
    const TelemetryJson notAnObject = json("[1, 2]");
    const TelemetryDeviceRecord odd(notAnObject);
    EXPECT_EQ(odd.deviceId(), std::nullopt);
    EXPECT_TRUE(odd.runs().empty());
}

// The key takes the id first and the name second; the display name does the reverse. Null counts
// as absent, both end as an empty text when neither is there, and a numeric id 4 becomes "4".
TEST(TelemetryRecords, SampleKeyAndDisplayNameFallBackInOppositeOrders) {
    const struct {
        const char* run;
        const char* key;
        const char* name;
    } cases[] = {
        {R"({"sample_id": "s1", "sample_name": "One"})", "s1", "One"},
        {R"({"sample_name": "One"})", "One", "One"},
        {R"({"sample_id": "s1"})", "s1", "s1"},
        {R"({"sample_id": null, "sample_name": null})", "", ""},
        {R"({"sample_id": 4})", "4", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        const TelemetryJson value = json(c.run);
        const TelemetryRunRecord run(value);
        EXPECT_EQ(run.sampleKey(), c.key);
        EXPECT_EQ(run.displayName(), c.name);
    }
}

// Strings lose their quotes, null becomes an empty text, and lists and objects are written as
// compact JSON. 50.0 keeps its fraction, and 18446744073709551615, the largest unsigned 64-bit
// value, survives only if it does not pass through a double.
TEST(TelemetryRecords, PlainTextKeepsTheJsonNumberForm) {
    const struct {
        const char* value;
        const char* text;
    } cases[] = {
        {"28", "28"},
        {"2.5", "2.5"},
        {"50.0", "50.0"},
        {"-7", "-7"},
        {"18446744073709551615", "18446744073709551615"},
        {"\"x\"", "x"},
        {"true", "true"},
        {"null", ""},
        {"[1,\"a\"]", "[1,\"a\"]"},
        {"{\"k\":1}", "{\"k\":1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(telemetryPlainText(json(c.value)), c.text);
    }
}

TEST(TelemetryRecords, ModelArchitectureReadsListsAndCounts) {
    const TelemetryJson value = json(R"({
        "kind": "grid", "entity_id": 12, "depth": 3.7, "input_shape": [1, "x", 28.9, 28],
        "param_count": 2500, "architecture": "llama", "hidden_size": 64,
        "layer_catalog": ["dense", 5, "conv"], "layer_type_counts": {"dense": 4, "conv": 2.9, "bad": "x"}
    })");
    const TelemetryModelArchRecord arch(value);
    EXPECT_EQ(arch.kind(), "grid");
    EXPECT_EQ(arch.entityId(), "12");
    EXPECT_EQ(arch.depth(), 3);
    EXPECT_EQ(arch.rows(), std::nullopt);
    // The text "x" is left out and 28.9 is cut to 28, so four entries give three numbers.
    EXPECT_EQ(arch.inputShape(), (std::vector<std::int64_t>{1, 28, 28}));
    EXPECT_EQ(arch.paramCount(), 2500.0);
    EXPECT_EQ(arch.architecture(), "llama");
    EXPECT_EQ(arch.hiddenSize(), 64);
    EXPECT_EQ(arch.layerCatalog(), (std::vector<std::string>{"dense", "conv"}));
    // The pairs must keep the order of the JSON text: dense stands before conv, which sorting by
    // name would reverse. The entry "bad" has no number and is dropped, and 2.9 becomes 2.
    const std::vector<std::pair<std::string, std::int64_t>> counts{{"dense", 4}, {"conv", 2}};
    EXPECT_EQ(arch.layerTypeCounts(), counts);

    const TelemetryJson empty = json("{}");
    // An absent shape is told apart from a list by having no value at all.
    EXPECT_EQ(TelemetryModelArchRecord(empty).inputShape(), std::nullopt);
}

// In the first case the CPU mean is (4 + 2 + 3) / 3 = 3, the GPU mean is (1 + 3) / 2 = 2, and the
// speedup is 3 / 2 = 1.5. A run counts for the GPU only with the literal true and a GPU time.
// Without such a run the GPU mean is 0 and no speedup is computed, so an existing 9 stays. A
// numeric avg_cpu_ms, even 0, leaves the whole device as it was.
TEST(TelemetryEnrichment, MeansAreFilledFromTheRuns) {
    const struct {
        const char* name;
        const char* device;
        const char* expected;
    } cases[] = {
        {"sorted means and their ratio",
         R"({"id": 1, "runs": [{"cpu_ms": 4, "gpu_available": true, "gpu_ms": 1}, {"cpu_ms": 2},
                               {"cpu_ms": 3, "gpu_available": true, "gpu_ms": 3}]})",
         R"({"id": 1, "runs": [{"cpu_ms": 4, "gpu_available": true, "gpu_ms": 1}, {"cpu_ms": 2},
                               {"cpu_ms": 3, "gpu_available": true, "gpu_ms": 3}],
             "avg_cpu_ms": 3.0, "avg_gpu_ms": 2.0, "speedup": 1.5})"},
        {"runs without a CPU time count 0", R"({"runs": [{"gpu_available": true, "gpu_ms": 2}, {"cpu_ms": null}]})",
         R"({"runs": [{"gpu_available": true, "gpu_ms": 2}, {"cpu_ms": null}],
             "avg_cpu_ms": 0.0, "avg_gpu_ms": 2.0, "speedup": 0.0})"},
        {"no GPU run keeps the engine's speedup",
         R"({"speedup": 9, "runs": [{"cpu_ms": 5, "gpu_available": true}, {"cpu_ms": 7, "gpu_ms": 1},
                                    {"cpu_ms": 6, "gpu_available": "true", "gpu_ms": 1}]})",
         R"({"speedup": 9, "runs": [{"cpu_ms": 5, "gpu_available": true}, {"cpu_ms": 7, "gpu_ms": 1},
                                    {"cpu_ms": 6, "gpu_available": "true", "gpu_ms": 1}],
             "avg_cpu_ms": 6.0, "avg_gpu_ms": 0.0})"},
        {"the engine's statistics stay, even a 0", R"({"avg_cpu_ms": 0, "runs": [{"cpu_ms": 5}]})",
         R"({"avg_cpu_ms": 0, "runs": [{"cpu_ms": 5}]})"},
        {"a non-number mean is recomputed", R"({"avg_cpu_ms": "fast", "runs": [{"cpu_ms": 5}]})",
         R"({"avg_cpu_ms": 5.0, "runs": [{"cpu_ms": 5}], "avg_gpu_ms": 0.0})"},
        {"no runs", R"({"runs": [], "avg_gpu_ms": 1})", R"({"runs": [], "avg_gpu_ms": 1})"},
        {"runs missing", R"({"device_id": "d"})", R"({"device_id": "d"})"},
        {"not an object", "42", "42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TelemetryJson input = TelemetryJson::array({json(c.device)});
        // A copy taken before the call, so that a change made to the input in place would show.
        const TelemetryJson before = input;
        const TelemetryJson enriched = enrichDevicesForExport(input);
        ASSERT_EQ(enriched.size(), 1u);
        // JSON equality treats 3 and 3.0 as equal, so this does not check the number type; the
        // next test does that for the CPU mean.
        EXPECT_EQ(enriched[0], json(c.expected));
        EXPECT_EQ(input, before) << "the input is not changed";
    }
}

TEST(TelemetryEnrichment, TheListKeepsItsOrderAndLengthAndTheRealsAreExact) {
    EXPECT_EQ(enrichDevicesForExport(json("[]")), json("[]"));
    // Anything that is no list of devices gives an empty list, not an error.
    EXPECT_EQ(enrichDevicesForExport(json("{}")), json("[]"));

    // In the engine's order 1e16 + 1 + 1 loses both ones; sorted, the small values are added first.
    const TelemetryJson devices = json(R"([{"device_id": "a", "runs": [{"cpu_ms": 1e16}, {"cpu_ms": 1}, {"cpu_ms": 1}]},
                                           {"device_id": "b"}])");
    const TelemetryJson enriched = enrichDevicesForExport(devices);
    ASSERT_EQ(enriched.size(), 2u);
    EXPECT_EQ(enriched[0]["device_id"], "a");
    // Doubles near 1e16 lie 2 apart, so 1e16 + 1 rounds back to 1e16. Adding 1 + 1 first gives 2,
    // which then fits exactly. The expected value is summed in that same order because the
    // comparison is exact.
    EXPECT_EQ(enriched[0]["avg_cpu_ms"].get<double>(), (1.0 + 1.0 + 1e16) / 3.0);
    EXPECT_TRUE(enriched[0]["avg_cpu_ms"].is_number_float());
    // A device without runs passes through unchanged and keeps its place.
    EXPECT_EQ(enriched[1], devices[1]);
}

}  // namespace
