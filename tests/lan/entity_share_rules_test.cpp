/*
 * Pins down the plain functions behind the entity share page: texts for sizes, addresses, progress
 * and buttons, and the reading of JSON from the engine or another device. The table tests stream a
 * field of the row into the failure message, so a failing row names itself. The readers get both
 * good and odd JSON, which shows where a bad value falls back to a default, where an entry is
 * dropped and where an exception is thrown.
 */
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "lan/entity_share_rules.h"
#include "models/ai_task_record.h"

using namespace entity_share;

namespace entity_share_rules_test {

constexpr double kKiB = 1024.0;
constexpr double kGiB = kKiB * kKiB * kKiB;

}  // namespace entity_share_rules_test

using namespace entity_share_rules_test;

TEST(EntityShareRules, FormatBytesDividesUpToGigabytes) {
    // Missing, zero and negative sizes share the dash. The unit changes at exactly 1024, so 1023
    // stays in bytes and 1536 / 1024 gives 1.5 KB; gigabytes are the last unit, so 2048 GB is not
    // turned into a larger one.
    const struct {
        std::optional<double> bytes;
        const char* shown;
    } cases[] = {
        {std::nullopt, "—"}, {0.0, "—"},         {-5.0, "—"},
        {512.0, "512 B"},    {1023.0, "1023 B"}, {1024.0, "1.0 KB"},
        {1536.0, "1.5 KB"},  {kGiB, "1.0 GB"},   {2048.0 * kGiB, "2048.0 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatBytes(c.bytes), QString::fromUtf8(c.shown)) << c.shown;
    }
}

TEST(EntityShareRules, HostAndPortAreSplitOnlyWhereTheTextHoldsAPort) {
    // After 0, 70000 or 12ab the host is still split off, but the port stays empty. Several colons
    // without brackets mean an IPv6 address, so fe80::1 is not read as a host with port 1.
    const struct {
        const char* text;
        const char* host;
        std::optional<std::int32_t> port;
    } cases[] = {
        {"192.0.2.42", "192.0.2.42", std::nullopt},
        {"  192.0.2.42 ", "192.0.2.42", std::nullopt},
        {"192.0.2.42:17490", "192.0.2.42", 17490},
        {"sim-desk.local:17482", "sim-desk.local", 17482},
        {"192.0.2.42:", "192.0.2.42", std::nullopt},
        {"192.0.2.42:0", "192.0.2.42", std::nullopt},
        {"192.0.2.42:70000", "192.0.2.42", std::nullopt},
        {"192.0.2.42:12ab", "192.0.2.42", std::nullopt},
        {"fe80::1", "fe80::1", std::nullopt},
        {"[fe80::1]:17490", "fe80::1", 17490},
        {"[fe80::1]", "fe80::1", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const HostPort split = splitHostPort(QString::fromUtf8(c.text));
        EXPECT_EQ(split.host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(split.port, c.port) << c.text;
    }
}

TEST(EntityShareRules, OnlyRepositoryIdsAreSafeModelIds) {
    // An id may have one slash at most, and each part must be a real name: empty, . and .. parts
    // are refused, as are backslashes, colons and spaces.
    const struct {
        const char* id;
        bool safe;
    } cases[] = {
        {"Qwen/Qwen2.5-0.5B-Instruct", true},
        {"single_name", true},
        {"../escape", false},
        {"owner/..", false},
        {"./model", false},
        {"owner//name", false},
        {"/abs", false},
        {"a/b/c", false},
        {"owner\\name", false},
        {"", false},
        {"own er/name", false},
        {"owner/na:me", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSafeModelId(QString::fromUtf8(c.id)), c.safe) << c.id;
    }
}

TEST(EntityShareRules, ConnectResultKeepsSafeModelsAndTheReportedPort) {
    const ConnectResult read = readConnectResult(
        R"({"catalog": [{"repo_id": "a/one", "title": "One", "bytes": 2048},
                        {"repo_id": "../escape"},
                        {"title": "no id"},
                        {"repo_id": "b/two"}],
            "host": "192.0.2.42:17490", "port": 17490})",
        17482);
    // The ../escape entry and the one without an id are dropped, while b/two stays and shows its
    // id for want of a title.
    ASSERT_EQ(read.catalog.size(), 2u);
    EXPECT_EQ(read.catalog[0].repoId, "a/one");
    EXPECT_EQ(modelSubtitle(read.catalog[0]), "Q4 · 2.0 KB");
    EXPECT_EQ(modelTitle(read.catalog[1]), "b/two");
    EXPECT_EQ(read.port, 17490);

    // A missing port, a port given as text and numbers out of range keep the fallback 17500;
    // 17491.0 is a whole number and is accepted.
    const struct {
        const char* result;
        std::int32_t port;
    } ports[] = {
        {R"({"catalog": []})", 17500}, {R"({"port": "17490"})", 17500}, {R"({"port": 0})", 17500},
        {R"({"port": 99999})", 17500}, {R"({"port": 17491.0})", 17491},
    };
    for (const auto& c : ports) {
        EXPECT_EQ(readConnectResult(c.result, 17500).port, c.port) << c.result;
    }
    // A catalog of the wrong kind reads as empty, but a reply that is not a JSON object at all
    // throws.
    EXPECT_TRUE(readConnectResult(R"({"catalog": {"repo_id": "a/one"}})", 17482).catalog.empty());
    EXPECT_THROW(readConnectResult("not json", 17482), std::runtime_error);
    EXPECT_THROW(readConnectResult("[1, 2]", 17482), std::runtime_error);
}

TEST(EntityShareRules, DownloadPanelShowsBytesElseFilesElseThePercentageAlone) {
    // Byte counts win when their total is above zero, then file counts, then no amount. Progress
    // is limited to 0 to 1, so 1.7 shows 100% and -0.2 shows 0% with no fraction. The first row
    // needs the j delimiter because its text holds a closing parenthesis followed by a quote,
    // which would end a plain raw string.
    const struct {
        const char* task;
        const char* percent;
        const char* amount;
        std::optional<double> fraction;
        const char* detail;
    } cases[] = {
        {R"j({"progress": 0.5, "bytes_done": 1536, "bytes_total": 3072, "file_index": 1, "file_total": 2,
              "detail": "Downloading One (1/2)"})j",
         "50%", "1.5 KB / 3.0 KB", 0.5, "Downloading One (1/2)"},
        {R"({"progress": 0.334, "bytes_total": 0, "file_index": 2, "file_total": 3})", "33%", "file 2 / 3", 0.334,
         "Downloading…"},
        {R"({"bytes_total": 0, "file_total": 0})", "0%", "", std::nullopt, "Downloading…"},
        {R"({"progress": 1.7})", "100%", "", 1.0, "Downloading…"},
        {R"({"progress": -0.2})", "0%", "", std::nullopt, "Downloading…"},
    };
    for (const auto& c : cases) {
        const DownloadProgress shown = downloadProgress(AITaskRecord::fromJson(kessal_json::parse(c.task)));
        EXPECT_EQ(shown.percent, QString::fromUtf8(c.percent)) << c.task;
        EXPECT_EQ(shown.amount, QString::fromUtf8(c.amount)) << c.task;
        EXPECT_EQ(shown.fraction, c.fraction) << c.task;
        EXPECT_EQ(shown.detail, QString::fromUtf8(c.detail)) << c.task;
    }
}

TEST(EntityShareRules, StatusReadsDefaultsForMissingAndOtherKinds) {
    const ShareStatus empty = shareStatusFromJson(kessal_json::parse("{}"));
    EXPECT_FALSE(empty.serving);
    EXPECT_EQ(empty.port, 17482);
    EXPECT_FALSE(empty.localListed);
    EXPECT_FALSE(empty.scanProgress.has_value());
    EXPECT_EQ(serveSubtitle(empty), "Off until enabled");
    EXPECT_EQ(scanLabel(empty), "Scan network (x.x.x.1–254)");

    // The nameless model has no id, so it is left out of localIds() but keeps its place in
    // localModels. The port is written once after the last address, and an empty peer object still
    // yields a row with the default name and port.
    const ShareStatus status = shareStatusFromJson(kessal_json::parse(
        R"({"serving": true, "port": 17482, "local_ips": ["192.0.2.23", "10.0.0.5"],
            "local_entities": [{"repo_id": "a/one", "title": ""}, {"title": "nameless"}],
            "scanning": true, "scan_progress": 0.25, "peers": [{"ip": "192.0.2.42"}, {}]})"));
    EXPECT_EQ(serveSubtitle(status), "Listening — 192.0.2.23, 10.0.0.5:17482");
    EXPECT_EQ(localIds(status), QStringList{"a/one"});
    EXPECT_EQ(modelTitle(status.localModels[0]), "a/one");
    EXPECT_EQ(modelSubtitle(status.localModels[1]), "Q4 · —");
    EXPECT_EQ(scanLabel(status), "Scanning LAN…");
    EXPECT_EQ(status.scanProgress, 0.25);
    ASSERT_EQ(status.peers.size(), 2u);
    EXPECT_EQ(status.peers[1].device, "device");
    EXPECT_EQ(peerAddress(status.peers[0]), "192.0.2.42:17482");
    EXPECT_EQ(peerAddress(status.peers[1]), ":17482");

    const ShareStatus alone = shareStatusFromJson(kessal_json::parse(R"({"serving": true, "port": 17490})"));
    EXPECT_EQ(serveSubtitle(alone), "Listening — this device:17490");
}

TEST(EntityShareRules, TabTexts) {
    // The toggle label depends on whether the two counts are equal, so an empty list with nothing
    // offered also reads Deselect all.
    EXPECT_EQ(portLine(17482), "Port 17482 · TCP chunked transfer · standalone .entity only");
    EXPECT_EQ(offerToggleLabel(2, 2), "Deselect all");
    EXPECT_EQ(offerToggleLabel(1, 2), "Select all");
    EXPECT_EQ(offerToggleLabel(0, 0), "Deselect all");
    EXPECT_EQ(remoteHeading(QString("192.0.2.42"), 17482), "Remote (192.0.2.42:17482)");
    EXPECT_EQ(remoteHeading(std::nullopt, 17482), "Remote (:17482)");
    EXPECT_EQ(connectingText(AITaskRecord::fromJson(kessal_json::parse("{}"))), "Connecting…");
}
