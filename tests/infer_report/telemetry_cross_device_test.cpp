/*
 * Checks the comparison of one sample's output across devices. A JSON device list goes through
 * computeCrossDeviceAggregate, and the tests look at the overall flags, the per-sample summaries
 * and the JSON written from them. Runs are grouped by sample id, and within a group the digest and
 * the output length decide whether results match, separately for CPU and GPU. The last test takes
 * a single summary through its JSON and back.
 */
#include "infer_report/telemetry_cross_device.h"

#include <gtest/gtest.h>

#include "telemetry_test_json.h"

namespace {

CrossDeviceAggregate aggregateOf(const char* devices) {
    return computeCrossDeviceAggregate(json(devices));
}

// The third list has three devices, but one has an empty runs array and one has none, so a single
// device counts. An object instead of an array is treated as an empty list. The result equals a
// default aggregate, and its four summary fields are written all the same.
TEST(CrossDevice, FewerThanTwoDevicesWithRunsAreNotReady) {
    for (const char* devices : {"[]", "{}", R"([{"runs": [{"sample_id": "s1"}]}, {"runs": []}, {}])"}) {
        SCOPED_TRACE(devices);
        const CrossDeviceAggregate aggregate = aggregateOf(devices);
        EXPECT_EQ(aggregate, CrossDeviceAggregate{});
        EXPECT_EQ(aggregate.summaryFields(), json(R"({"cross_device_ready": false, "all_cpu_cross_agree": false,
                                                     "all_gpu_cross_agree": false, "cross_device_samples": []})"));
    }
}

// Being ready depends on two devices having runs, not on usable ids. A sample name does not stand
// in for a missing id here, so no sample is left, and with nothing compared neither flag may claim
// agreement.
TEST(CrossDevice, ReadyWithoutSampleIdsAgreesOnNothing) {
    const CrossDeviceAggregate aggregate =
        aggregateOf(R"([{"runs": [{"sample_name": "a"}]}, {"runs": [{"sample_id": ""}, {"sample_id": null}]}])");
    EXPECT_TRUE(aggregate.crossDeviceReady);
    EXPECT_FALSE(aggregate.allCpuCrossAgree);
    EXPECT_FALSE(aggregate.allGpuCrossAgree);
    EXPECT_TRUE(aggregate.crossDeviceSamples.empty());
}

// The first result in a group is the reference, and the devices that differ from it are listed. If
// A differs from B and C, it is B and C that appear, although they agree with each other. A lone
// result is no match but lists no device, since there is nothing to differ from it.
TEST(CrossDevice, SamplesAreComparedByDigestAndLength) {
    // CPU results count even without a digest, and two missing digests match. GPU results need
    // gpu_available and a digest that is not empty; with none at all the sample counts as a GPU
    // match and does not spoil the overall flag. Lengths are cut to whole numbers, so 4.7 matches
    // 4. Counts go by run: s2 reaches 3 with two devices because B ran it twice. Sorting by UTF-16
    // puts the emoji, which starts with the unit D83D, before FFFF, whereas UTF-8 bytes would
    // reverse them.
    const struct {
        const char* name;
        const char* devices;
        bool allCpu;
        bool allGpu;
        const char* samples;
    } cases[] = {
        {"all agree",
         R"([{"device_name": "A", "runs": [{"sample_id": "s1", "sample_name": "One", "output_len": 4,
                "output_sha256_cpu": "c", "gpu_available": true, "output_sha256_gpu": "g"}]},
             {"device_name": "B", "runs": [{"sample_id": "s1", "output_len": 4.7, "output_sha256_cpu": "c",
                "gpu_available": true, "output_sha256_gpu": "g"}]}])",
         true, true,
         R"([{"sample_id": "s1", "sample_name": "One", "cpu_device_count": 2, "cpu_match": true,
              "gpu_device_count": 2, "gpu_match": true}])"},
        {"a sample one device did not run",
         R"([{"device_name": "A", "runs": [{"sample_id": "s1"}, {"sample_id": "s2"}]},
             {"device_name": "B", "runs": [{"sample_id": "s1"}]}])",
         false, true,
         R"([{"sample_id": "s1", "cpu_device_count": 2, "cpu_match": true, "gpu_device_count": 0, "gpu_match": true},
             {"sample_id": "s2", "cpu_device_count": 1, "cpu_match": false, "gpu_device_count": 0,
              "gpu_match": true}])"},
        {"equal digests of other lengths",
         R"([{"device_name": "A", "runs": [{"sample_id": "s", "output_len": 4, "output_sha256_cpu": "c"}]},
             {"device_name": "B", "runs": [{"sample_id": "s", "output_len": 5, "output_sha256_cpu": "c"}]}])",
         false, true,
         R"([{"sample_id": "s", "cpu_device_count": 2, "cpu_match": false, "gpu_device_count": 0, "gpu_match": true,
              "cpu_mismatch_devices": ["B"]}])"},
        {"the first device is the odd one out",
         R"([{"device_name": "A", "runs": [{"sample_id": "s", "output_sha256_cpu": "x", "gpu_available": true,
                "output_sha256_gpu": "gx"}]},
             {"device_name": "B", "runs": [{"sample_id": "s", "output_sha256_cpu": "c", "gpu_available": true,
                "output_sha256_gpu": "g"}]},
             {"device_name": "C", "runs": [{"sample_id": "s", "output_sha256_cpu": "c", "gpu_available": true,
                "output_sha256_gpu": "g"}]}])",
         false, false,
         R"([{"sample_id": "s", "cpu_device_count": 3, "cpu_match": false, "gpu_device_count": 3, "gpu_match": false,
              "cpu_mismatch_devices": ["B", "C"], "gpu_mismatch_devices": ["B", "C"]}])"},
        {"a single GPU result is a mismatch; an empty digest does not compare",
         R"([{"device_name": "A", "runs": [{"sample_id": "s", "gpu_available": true, "output_sha256_gpu": "g"}]},
             {"device_name": "B", "runs": [{"sample_id": "s", "gpu_available": true, "output_sha256_gpu": ""}]},
             {"device_name": "C", "runs": [{"sample_id": "s", "gpu_available": true}]},
             {"device_name": "D", "runs": [{"sample_id": "s", "output_sha256_gpu": "h"}]}])",
         true, false,
         R"([{"sample_id": "s", "cpu_device_count": 4, "cpu_match": true, "gpu_device_count": 1,
              "gpu_match": false}])"},
        {"ids in code-unit order, the last name wins",
         R"([{"device_name": "A", "runs": [{"sample_id": "s2", "sample_name": "Two"}, {"sample_id": "s10"}]},
             {"device_name": "B", "runs": [{"sample_id": "s10", "sample_name": "Ten"}, {"sample_id": "s2",
                "sample_name": "Deux"}, {"sample_id": "s2", "sample_name": ""}]}])",
         true, true,
         R"([{"sample_id": "s10", "sample_name": "Ten", "cpu_device_count": 2, "cpu_match": true,
              "gpu_device_count": 0, "gpu_match": true},
             {"sample_id": "s2", "sample_name": "Deux", "cpu_device_count": 3, "cpu_match": true,
              "gpu_device_count": 0, "gpu_match": true}])"},
        {"a character beyond the basic plane sorts by its UTF-16 units",
         R"([{"device_name": "A", "runs": [{"sample_id": "\ud83d\ude00"}, {"sample_id": "\uffff"}]},
             {"device_name": "B", "runs": [{"sample_id": "\ud83d\ude00"}, {"sample_id": "\uffff"}]}])",
         true, true,
         R"([{"sample_id": "\ud83d\ude00", "cpu_device_count": 2, "cpu_match": true, "gpu_device_count": 0,
              "gpu_match": true},
             {"sample_id": "\uffff", "cpu_device_count": 2, "cpu_match": true, "gpu_device_count": 0,
              "gpu_match": true}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CrossDeviceAggregate aggregate = aggregateOf(c.devices);
        EXPECT_TRUE(aggregate.crossDeviceReady);
        EXPECT_EQ(aggregate.allCpuCrossAgree, c.allCpu);
        EXPECT_EQ(aggregate.allGpuCrossAgree, c.allGpu);
        // Comparing the whole array also proves which keys are absent: a sample without a name has
        // no sample_name, and empty mismatch lists are not written.
        EXPECT_EQ(aggregate.summaryFields()["cross_device_samples"], json(c.samples));
    }
}

TEST(CrossDevice, MismatchesAreListedByFleetLabel) {
    // Both devices are called Lab, so the label needs the platform to tell them apart. The first
    // is the reference, which leaves the second as the one listed.
    const CrossDeviceAggregate aggregate =
        aggregateOf(R"([{"device_name": "Lab", "os": "linux", "runs": [{"sample_id": "s", "output_sha256_cpu": "a"}]},
                       {"device_name": "Lab", "os": "mac", "runs": [{"sample_id": "s", "output_sha256_cpu": "b"}]}])");
    ASSERT_EQ(aggregate.crossDeviceSamples.size(), 1u);
    EXPECT_EQ(aggregate.crossDeviceSamples[0].cpuMismatchDevices, (std::vector<std::string>{"Lab (mac)"}));
}

TEST(CrossDevice, SummariesReadBackFromTheirJson) {
    CrossDeviceSampleSummary full;
    full.sampleId = "s1";
    full.sampleName = "One";
    full.cpuDeviceCount = 3;
    full.cpuMatch = false;
    full.gpuDeviceCount = 2;
    full.gpuMatch = true;
    full.cpuMismatchDevices = {"B", "C"};
    full.gpuMismatchDevices = {"D"};
    // Every field differs from its default except gpuMatch's opposite, cpuMatch, so a field lost
    // on the way through JSON would show.
    EXPECT_EQ(CrossDeviceSampleSummary::fromJson(full.toJson()), full);

    CrossDeviceSampleSummary bare;
    bare.sampleId = "s2";
    bare.cpuMatch = true;
    // The counts and match flags are written even at their defaults, while the name and both
    // mismatch lists are left out when empty. Reading such JSON back has to restore the same
    // defaults.
    EXPECT_EQ(bare.toJson(), json(R"({"sample_id": "s2", "cpu_device_count": 0, "cpu_match": true,
                                      "gpu_device_count": 0, "gpu_match": false})"));
    EXPECT_EQ(CrossDeviceSampleSummary::fromJson(bare.toJson()), bare);

    // Wrongly typed fields fall back to their defaults instead of failing: a number is no id or
    // name, and neither 1 nor the string true is a boolean. A fractional count is cut, 2.9 to 2.
    // Entries of a list that are not strings are dropped one by one, but a plain string in place
    // of a list gives an empty list.
    const CrossDeviceSampleSummary odd = CrossDeviceSampleSummary::fromJson(
        json(R"({"sample_id": 5, "sample_name": 7, "cpu_device_count": 2.9, "cpu_match": 1, "gpu_match": "true",
                 "cpu_mismatch_devices": ["A", 3, null, "B"], "gpu_mismatch_devices": "C"})"));
    CrossDeviceSampleSummary expected;
    expected.cpuDeviceCount = 2;
    expected.cpuMismatchDevices = {"A", "B"};
    EXPECT_EQ(odd, expected);
    EXPECT_EQ(CrossDeviceSampleSummary::fromJson(json("[]")), CrossDeviceSampleSummary{});
}

}  // namespace
