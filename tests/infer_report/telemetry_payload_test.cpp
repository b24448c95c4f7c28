/*
 * Checks how buildTelemetryExportPayload chooses and builds the JSON for an export. An aggregate
 * with a project is passed through; otherwise the payload is assembled from the status, with
 * enriched devices, a timestamp and a computed summary. If neither holds a project, the result is
 * an empty object. The time is passed in as kNow, so the expected payloads can be written out in
 * full.
 */
#include "infer_report/telemetry_payload.h"

#include <gtest/gtest.h>

#include "telemetry_test_json.h"

namespace {

using namespace std::chrono;

// The 250 ms are there to show that generated_at keeps its milliseconds, written as .250Z.
const TelemetryInstant kNow(sys_days(year{2025} / 3 / 1) + hours(8) + milliseconds(250));

TEST(TelemetryPayload, AnAggregateWithAProjectIsThePayload) {
    // The aggregate comes back unchanged: its own summary stays as it is, no generated_at is
    // added, and the status with another project is ignored.
    const TelemetryJson aggregate = json(R"({"project": {"id": "p"}, "devices": [{"x": 1}], "summary": {"k": 2}})");
    const TelemetryJson status = json(R"({"project": {"id": "other"}, "devices": []})");
    EXPECT_EQ(buildTelemetryExportPayload(aggregate, status, kNow), aggregate);
    const TelemetryJson bare = json(R"({"project": {}})");
    EXPECT_EQ(buildTelemetryExportPayload(bare, json("{}"), kNow), bare) << "an empty project is still a project";
}

TEST(TelemetryPayload, WithoutAProjectAnywhereThereIsNothingToExport) {
    // A project must be an object: the string "p" does not count, and neither do devices without a
    // project. An aggregate that is null or an array is treated as having none, not as an error.
    const struct {
        const char* aggregate;
        const char* status;
    } cases[] = {
        {"{}", "{}"},
        {R"({"project": null, "devices": [{}]})", R"({"devices": [{}]})"},
        {"null", R"({"project": "p"})"},
        {"[]", R"({"project": null})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(buildTelemetryExportPayload(json(c.aggregate), json(c.status), kNow), json("{}"));
    }
}

TEST(TelemetryPayload, AStatusWithoutDevicesGivesAnEmptySummary) {
    // The null model_arch stays in the project but gets no summary entry, and with no timings
    // there are no perf blocks either. With no devices at all, all_agree is false.
    const TelemetryJson status = json(R"({"project": {"id": "p", "model_arch": null}})");
    EXPECT_EQ(buildTelemetryExportPayload(json(R"({"project": null})"), status, kNow), json(R"({
        "project": {"id": "p", "model_arch": null},
        "devices": [],
        "generated_at": "2025-03-01T08:00:00.250Z",
        "summary": {"device_count": 0, "sample_count": 0, "max_drift_overall": 0.0, "all_agree": false,
                    "cross_device_ready": false, "all_cpu_cross_agree": false, "all_gpu_cross_agree": false,
                    "cross_device_samples": []}
    })"));
}

TEST(TelemetryPayload, TheStatusPayloadSummarisesTheFleet) {
    // The two devices differ on purpose. A has no average, so it is computed from its runs: (4 + 2
    // + 6) / 3 = 4. B brings 9, which is kept although its runs average 8. One run has GPU data,
    // and B's last run lacks agreement, which turns all_agree false.
    const TelemetryJson status = json(R"({
        "project": {"id": "p", "model_arch": {"kind": "grid"}},
        "devices": [
            {"device_name": "A", "webgpu_init_ms": 30, "runs": [
                {"sample_id": "s1", "cpu_ms": 4, "gpu_available": true, "gpu_ms": 2, "agreement": true,
                 "max_drift_cpu_gpu": 1e-7, "output_sha256_cpu": "c", "output_sha256_gpu": "g"},
                {"sample_id": "s2", "cpu_ms": 2, "agreement": true, "max_drift_cpu_gpu": 3e-7},
                {"sample_id": "s3", "cpu_ms": 6, "agreement": true}]},
            {"device_name": "B", "avg_cpu_ms": 9, "runs": [
                {"sample_id": "s1", "cpu_ms": 8, "agreement": true, "output_sha256_cpu": "c"},
                {"sample_id": "s2", "cpu_ms": 8, "agreement": true},
                {"sample_id": "s3", "cpu_ms": 8}]}
        ]
    })");
    const TelemetryJson payload = buildTelemetryExportPayload(json("{}"), status, kNow);

    const TelemetryJson expectedKeys = json(R"(["project", "devices", "generated_at", "summary"])");
    // Gathering the keys into an array pins their order, since arrays compare element by element.
    TelemetryJson keys = TelemetryJson::array();
    for (const auto& [key, value] : payload.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(payload["project"], status["project"]);
    EXPECT_EQ(payload["devices"][0]["avg_cpu_ms"], 4.0) << "the devices are enriched";
    EXPECT_EQ(payload["devices"][1]["avg_cpu_ms"], 9);

    // CPU figures follow from averages 4 and 9: ratio 9 / 4 = 2.25 and spread 9 - 4 = 5. With a
    // single GPU device, A is both fastest and slowest, so the ratio is 1. For s1 one GPU device
    // has nothing to match against, so gpu_match is false and all_gpu_cross_agree with it; zero
    // GPU devices count as a match. s2 and s3 carry no hashes and still count as CPU matches.
    const TelemetryJson expectedSummary = json(R"({
        "device_count": 2, "sample_count": 6, "max_drift_overall": 3e-7, "all_agree": false,
        "model_arch": {"kind": "grid"},
        "perf_cpu": {"metric": "cpu_avg", "device_count": 2, "fastest_device_name": "A", "fastest_ms": 4.0,
                     "slowest_device_name": "B", "slowest_ms": 9.0, "slowdown_ratio": 2.25, "spread_ms": 5.0},
        "perf_gpu": {"metric": "gpu_avg", "device_count": 1, "fastest_device_name": "A", "fastest_ms": 2.0,
                     "slowest_device_name": "A", "slowest_ms": 2.0, "slowdown_ratio": 1.0, "spread_ms": 0.0},
        "perf_webgpu_init": {"metric": "webgpu_init", "device_count": 1, "fastest_device_name": "A",
                             "fastest_ms": 30.0, "slowest_device_name": "A", "slowest_ms": 30.0,
                             "slowdown_ratio": 1.0, "spread_ms": 0.0},
        "cross_device_ready": true, "all_cpu_cross_agree": true, "all_gpu_cross_agree": false,
        "cross_device_samples": [
            {"sample_id": "s1", "cpu_device_count": 2, "cpu_match": true, "gpu_device_count": 1, "gpu_match": false},
            {"sample_id": "s2", "cpu_device_count": 2, "cpu_match": true, "gpu_device_count": 0, "gpu_match": true},
            {"sample_id": "s3", "cpu_device_count": 2, "cpu_match": true, "gpu_device_count": 0, "gpu_match": true}
        ]
    })");
    EXPECT_EQ(payload["summary"], expectedSummary);
}

TEST(TelemetryPayload, AgreementNeedsEveryRunToSayTrue) {
    // The number 1 and a missing key both break agreement. Devices without runs have nothing that
    // disagrees, so they give true, unlike an empty device list.
    const struct {
        const char* devices;
        bool allAgree;
    } cases[] = {
        {R"([{"runs": [{"agreement": true}]}, {"runs": [{"agreement": true}]}])", true},
        {R"([{"runs": [{"agreement": true}, {}]}])", false},
        {R"([{"runs": [{"agreement": 1}]}])", false},
        {R"([{}, {"runs": []}])", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devices);
        TelemetryJson status = json(R"({"project": {}})");
        status["devices"] = json(c.devices);
        EXPECT_EQ(buildTelemetryExportPayload(json("{}"), status, kNow)["summary"]["all_agree"], c.allAgree);
    }
}

}  // namespace
