#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/kessal_engine.h"
#include "infer_report/telemetry_status.h"
#include "support/standin_control.h"
#include "telemetry_page_fixture.h"

using telemetry_status::Status;

namespace {

// The status as the page reads it when the engine replies `reply` (a JSON text or "absent").
Status statusFromEngine(const std::string& reply) {
    telemetry_fixture::control({{"reply", {{"KessalInferReportStatusJSON", reply}}}});
    return telemetry_status::statusFromJson(KessalEngine::instance().inferReportStatus());
}

}  // namespace

class TelemetryStatusTest : public ::testing::Test {
protected:
    // The engine is one instance for the whole process, so a reply left over from another test
    // would leak in. Resetting on both sides protects this test and the next one.
    void SetUp() override { standin::reset(); }
    void TearDown() override { standin::reset(); }
};

TEST_F(TelemetryStatusTest, MissingNullAndOddValuesTakeTheDefaults) {
    // The last reply has a wrong type in nearly every field: hosting is 1 and running is the text
    // "true", and neither counts as true. A project given as text is no project, and list entries
    // that are no objects are skipped.
    for (const std::string reply : {"absent", "null", "{}",
                                    R"({"port": null, "role": null, "device_name": 3, "hosting": 1,
                                        "running": "true", "scanning": null, "error": null, "project": "p",
                                        "scan_peers": {}, "devices": [1, "x"]})"}) {
        SCOPED_TRACE(reply);
        const Status status = statusFromEngine(reply);
        EXPECT_EQ(status.port, 17484);
        EXPECT_EQ(status.role, "idle");
        EXPECT_EQ(status.deviceName, "This device");
        EXPECT_FALSE(status.hosting || status.running || status.scanning);
        EXPECT_FALSE(status.error);
        EXPECT_FALSE(status.hasProject());
        EXPECT_FALSE(status.hasActiveProject());
        EXPECT_TRUE(status.scanPeers.empty());
        EXPECT_TRUE(status.devices.empty());
    }
}

TEST_F(TelemetryStatusTest, ListEntriesTakeTheirOwnDefaults) {
    const Status status = statusFromEngine(R"({
        "port": 18000.9, "samples_count": 4.7, "active_project_id": "ir_0001", "project": {"id": "ir_0001"},
        "scan_peers": [{"ip": "10.0.0.5"}, {"ip": "10.0.0.6", "device": "desk", "title": "T", "port": 17999}, 7],
        "connected_workers": [{}, {"device_name": "phone", "device_id": "p-1"},
                              {"device_name": "tab", "remote_addr": "10.0.0.9", "device_id": "t-1"}],
        "local_ips": ["10.0.0.2", 5, "10.0.0.3"]})");
    // Numbers with a fraction are cut, not rounded: 18000.9 gives 18000 and 4.7 samples give 4.
    EXPECT_EQ(status.port, 18000);
    EXPECT_EQ(status.samplesCount, 4);
    EXPECT_TRUE(status.hasActiveProject());
    // The bare 7 is dropped, while a peer with nothing but an address stays and gets the default
    // name and port.
    ASSERT_EQ(status.scanPeers.size(), 2u);
    EXPECT_EQ(status.scanPeers[0].device, "Host");
    EXPECT_EQ(status.scanPeers[0].port, 17484);
    EXPECT_EQ(status.scanPeers[1].device, "desk");
    EXPECT_EQ(status.scanPeers[1].port, 17999);
    ASSERT_EQ(status.connectedWorkers.size(), 3u);
    // An empty object still counts as a worker. Its address is the remote address if there is one,
    // else the device id, else empty.
    EXPECT_EQ(status.connectedWorkers[0].deviceName, "Worker");
    EXPECT_EQ(status.connectedWorkers[0].address, "");
    EXPECT_EQ(status.connectedWorkers[1].address, "p-1");
    EXPECT_EQ(status.connectedWorkers[2].address, "10.0.0.9");
    EXPECT_EQ(status.localIps, (QStringList{"10.0.0.2", "10.0.0.3"}));
}

TEST_F(TelemetryStatusTest, ProjectEntriesShowTheirIdWithoutATitle) {
    const auto projects = telemetry_status::projectsFromJson(nlohmann::ordered_json::parse(
        R"([{"id": "ir_0001", "state": "ready"}, {"id": "ir_0002", "title": "Named"}, 3, {"title": "no id"}])"));
    // The 3 is skipped, but the entry without an id is kept with an empty id.
    ASSERT_EQ(projects.size(), 3u);
    EXPECT_EQ(projects[0].title, "ir_0001");
    EXPECT_EQ(projects[0].state, "ready");
    EXPECT_EQ(projects[1].title, "Named");
    EXPECT_EQ(projects[2].id, "");
    EXPECT_TRUE(telemetry_status::projectsFromJson(nlohmann::ordered_json::object()).empty());
}
