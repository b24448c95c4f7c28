// The virtual LAN that the four LAN services share: scans find sim-desk once the scan time has passed, joins
// reach sim-desk or (while this process hosts the service) this process, anything else is refused, and the
// "lan" switch takes the network away.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/lan_fixture.h"
#include "support/standin_control.h"

namespace {

// Each LAN service's scan, join and host calls, for the rules that all of them share.
struct LanService {
    // Doubles as a switch: joinError compares it with "model sharing" to decide where the error is
    // read, so the text must stay the same in both places. Elsewhere it only labels failures.
    const char* name;
    // The port a join dials and a scan hit must report. The host lambdas in services() repeat it
    // as a literal, so the two have to change together.
    int32_t port;
    std::function<int32_t()> scanStart;
    std::function<nlohmann::json()> status;
    // The status key of the hit list differs by service: "peers", "scan_peers" or "scan_hits".
    const char* scanHitsKey;
    // Returns 0 when the join was accepted. For model sharing that only means the fetch has
    // started, so tests go through joinError instead of calling this directly.
    std::function<int32_t(const char* host, int32_t port)> join;
    std::function<void()> host;
    std::function<void()> stopHosting;
    // Whether the status shows this device linked (joined) to a host.
    std::function<bool(const nlohmann::json& status)> linked;
};

// Each test loops over the table from services() and applies one rule to every entry, so a service
// added there is covered by those loops without further code.
class VirtualLan : public LanStandinTest {
protected:
    // "" for a join that reached its peer, else the error: the start's, or for model sharing the fetch task's.
    static std::string joinError(const LanService& service, const char* host, int32_t port) {
        // A nonzero return is a refusal at the start, and its text is in globalError(). Only a
        // start that succeeded leaves a background task whose error is worth waiting for.
        if (service.join(host, port) != 0) {
            return globalError();
        }
        // A catalog fetch starts and reaches the peer in the background.
        return std::string(service.name) == "model sharing" ? waitIdle().value("error", "") : std::string();
    }

    // The order matters: the LAN-off test picks mesh as services()[1]. An ASSERT inside a host
    // lambda leaves only that lambda, so after a failed host start the test records the failure
    // and still runs its joins.
    std::vector<LanService> services() {
        return {
            {"model sharing", 17482, [] { return call<KessalExport::KessalAIEntityShareScanStart>(); }, shareStatus,
             "peers",
             [](const char* host, int32_t port) {
                 return call<KessalExport::KessalAIEntityShareFetchCatalogStart>(host, port);
             },
             [] { ASSERT_EQ(call<KessalExport::KessalAIEntityShareStart>(17482), 0); },
             [] { call<KessalExport::KessalAIEntityShareStop>(); }, nullptr},
            {"mesh", 17483, [] { return call<KessalExport::KessalZarnikMeshScanStart>(); }, meshStatus, "scan_peers",
             [](const char* host, int32_t port) { return call<KessalExport::KessalZarnikMeshJoin>(host, port); },
             [] { ASSERT_EQ(call<KessalExport::KessalZarnikMeshHostStart>(17483), 0); },
             [] { call<KessalExport::KessalZarnikMeshHostStop>(); },
             [](const nlohmann::json& status) { return status["connected"] == true; }},
            {"multiplex", 17485,
             [] {
                 // The result of this call is not used; the 0 only fits the scanStart signature,
                 // so for multiplex the proof that a scan began is the "scanning" status.
                 call<KessalExport::KessalPlexScanStart>();
                 return 0;
             },
             plexStatus, "scan_hits",
             [](const char* host, int32_t port) { return call<KessalExport::KessalPlexJoin>(host, port, ""); },
             [] {
                 // The model is installed before the host start that names it.
                 installModel(kSmallModel);
                 ASSERT_EQ(call<KessalExport::KessalPlexHostStart>(kSmallModel, 0, 4, 17485), 0);
             },
             [] { call<KessalExport::KessalPlexHostStop>(); },
             [](const nlohmann::json& status) { return status["connected"] == true; }},
            {"telemetry", 17484, [] { return call<KessalExport::KessalInferReportScanStart>(); }, telemetryStatus,
             "scan_peers",
             [](const char* host, int32_t port) { return call<KessalExport::KessalInferReportJoin>(host, port); },
             [] { ASSERT_EQ(call<KessalExport::KessalInferReportHostStart>(17484), 0); },
             [] { call<KessalExport::KessalInferReportHostStop>(); },
             [](const nlohmann::json& status) { return status["role"] == "worker"; }},
        };
    }
};

TEST_F(VirtualLan, ScanFindsSimDeskOnlyOnceTheScanTimeHasPassed) {
    // The clock is frozen before the first scan starts, so all four scans begin at the same
    // instant and one advance moves them equally.
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    for (const LanService& service : services()) {
        SCOPED_TRACE(service.name);
        ASSERT_EQ(service.scanStart(), 0);
        const nlohmann::json status = service.status();
        EXPECT_EQ(status["scanning"], true);
        EXPECT_EQ(status[service.scanHitsKey], nlohmann::json::array());
        EXPECT_NE(status["scan_detail"].get<std::string>().find("Scanning"), std::string::npos);
    }

    ASSERT_EQ(control(R"({"advance_ms": 1000})"), 0);  // half of the 2 s scan
    for (const LanService& service : services()) {
        SCOPED_TRACE(service.name);
        const nlohmann::json status = service.status();
        EXPECT_EQ(status["scanning"], true);
        // 1000 ms of 2000 ms gives 0.5, and no hit may show yet: hits come at the end of the scan,
        // not gradually.
        EXPECT_NEAR(status["scan_progress"].get<double>(), 0.5, 1e-9);
        EXPECT_EQ(status[service.scanHitsKey], nlohmann::json::array());
    }

    // 1000 + 1500 = 2500 ms, past the 2000 ms scan. Progress must then read exactly 1.0, not 2500
    // / 2000 = 1.25.
    ASSERT_EQ(control(R"({"advance_ms": 1500})"), 0);
    for (const LanService& service : services()) {
        SCOPED_TRACE(service.name);
        const nlohmann::json status = service.status();
        EXPECT_EQ(status["scanning"], false);
        // Asserted rather than expected, because the next line indexes the first hit.
        ASSERT_EQ(status[service.scanHitsKey].size(), 1u);
        const nlohmann::json& hit = status[service.scanHitsKey][0];
        EXPECT_EQ(hit["ip"], "192.0.2.42");
        EXPECT_EQ(hit["device"], "sim-desk");
        EXPECT_EQ(hit["port"], service.port);
        EXPECT_EQ(status["scan_progress"], 1.0);
        // This process's own LAN address, the one the join tests dial to reach a service hosted
        // here.
        EXPECT_EQ(status["local_ips"], nlohmann::json::array({"192.0.2.23"}));
    }
}

// The manual clock itself, seen through a scan: it stands still until advanced, real time goes on from where it
// stood, an advance also moves the real clock, and a reset returns to real time.
TEST_F(VirtualLan, TheManualClockMovesOnlyWhenAdvancedAndNeverGoesBack) {
    const auto progress = [] { return plexStatus()["scan_progress"].get<double>(); };
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    call<KessalExport::KessalPlexScanStart>();
    EXPECT_EQ(progress(), 0.0) << "no time passes while manual";
    // 500 ms of the 2000 ms scan is 0.25; the next 500 ms bring it to 0.5.
    ASSERT_EQ(control(R"({"advance_ms": 500})"), 0);
    EXPECT_NEAR(progress(), 0.25, 1e-9);
    ASSERT_EQ(control(R"({"clock": "manual", "advance_ms": 500})"), 0) << "manual again keeps the time";
    EXPECT_NEAR(progress(), 0.5, 1e-9);

    ASSERT_EQ(control(R"({"clock": "real"})"), 0);
    // Some real time may pass between the switch and this read, so only a lower bound holds. A
    // clock that jumped back would fall below it.
    EXPECT_GE(progress(), 0.5 - 1e-9) << "real time goes on from the manual time";
    // Half of the scan is still to run, now on the real clock, so the end has to be polled for.
    EXPECT_TRUE(waitFor([] { return plexStatus()["scanning"] == false; }));

    ASSERT_EQ(control(R"({"time_scale": 1000})"), 0);
    call<KessalExport::KessalPlexScanStart>();
    // 2500 ms exceeds the whole 2 s scan, so the status is checked at once, without polling.
    ASSERT_EQ(control(R"({"advance_ms": 2500})"), 0);
    EXPECT_EQ(plexStatus()["scanning"], false) << "an advance moves the real clock too";

    // Going manual right before the reset makes the last check meaningful: if the reset kept the
    // manual clock, the scan would stand still and waitFor would run out.
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    standin::reset();
    call<KessalExport::KessalPlexScanStart>();
    EXPECT_TRUE(waitFor([] { return plexStatus()["scanning"] == false; })) << "a reset returns to real time";
}

TEST_F(VirtualLan, JoinsReachSimDeskAndThisProcessOnlyWhileItHosts) {
    for (const LanService& service : services()) {
        SCOPED_TRACE(service.name);
        EXPECT_EQ(joinError(service, "192.0.2.42", service.port), "");
        // Model sharing has no linked state and leaves this function empty.
        if (service.linked) {
            EXPECT_TRUE(service.linked(service.status()));
        }
        // Loopback and this process's own address fail here because nothing is hosted yet; the
        // others are an unknown host, sim-desk's neighbour address and an empty one. Only some
        // error is required, not its wording.
        for (const char* host : {"127.0.0.1", "192.0.2.23", "10.0.0.5", "192.0.2.43", ""}) {
            SCOPED_TRACE(host);
            EXPECT_NE(joinError(service, host, service.port), "");
        }
        // The right address with a wrong port: for mesh 17483 + 100 = 17583, which is no service's
        // port.
        EXPECT_EQ(joinError(service, "192.0.2.42", service.port + 100), "Connection refused");

        // Hosting opens both the loopback and the LAN address of this process, but makes no
        // foreign address answer.
        service.host();
        EXPECT_EQ(joinError(service, "127.0.0.1", service.port), "");
        EXPECT_EQ(joinError(service, "192.0.2.23", service.port), "");
        EXPECT_EQ(joinError(service, "10.0.0.5", service.port), "Connection refused");
        service.stopHosting();
        EXPECT_EQ(joinError(service, "127.0.0.1", service.port), "Connection refused");
    }
}

TEST_F(VirtualLan, WithTheLanOffOnlyTheLoopbackOfAHostingProcessAnswers) {
    ASSERT_EQ(control(R"({"lan": "off"})"), 0);
    for (const LanService& service : services()) {
        SCOPED_TRACE(service.name);
        ASSERT_EQ(service.scanStart(), 0);
        // The clock is real in this test, so the scan's end is polled for.
        ASSERT_TRUE(waitFor([&] { return service.status()["scanning"] == false; }));
        const nlohmann::json status = service.status();
        EXPECT_EQ(status[service.scanHitsKey], nlohmann::json::array());
        EXPECT_EQ(status["scan_detail"], "No devices found");
        EXPECT_EQ(status["local_ips"], nlohmann::json::array());
        EXPECT_EQ(joinError(service, "192.0.2.42", service.port), "Connection refused");

        service.host();
        // With the network away, this process's LAN address is refused even while it hosts; only
        // the loopback still reaches the service.
        EXPECT_EQ(joinError(service, "192.0.2.23", service.port), "Connection refused");
        EXPECT_EQ(joinError(service, "127.0.0.1", service.port), "");
        service.stopHosting();
    }

    // Switching the network back on makes sim-desk reachable again without a reset. Index 1 is
    // mesh, hence port 17483.
    ASSERT_EQ(control(R"({"lan": "on"})"), 0);
    EXPECT_EQ(joinError(services()[1], "192.0.2.42", 17483), "");
    // A value other than the known switch positions is refused with a nonzero result.
    EXPECT_NE(control(R"({"lan": "down"})"), 0);
}

}  // namespace
