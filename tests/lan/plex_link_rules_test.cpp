/*
 * Checks the rules that turn a status into the block, texts and scan bar of a joining view, and
 * the typed or found host into a join target. Each status is parsed from JSON text first, so
 * missing keys and values of the wrong type are tested along with the wording. Nothing is scanned
 * or joined here; the functions take values and return values, and no state passes between the
 * tests.
 */
#include "lan/plex_link_rules.h"

#include <optional>

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace plex_link_rules_test {

using namespace plex_link;

PlexStatus status(const char* json) {
    return PlexStatus::fromJson(kessal_json::parse(json));
}

TEST(PlexLinkRules, BeingJoinedWinsOverHostingAndTheFormShowsOtherwise) {
    struct Case {
        const char* json;
        PlexLinkBlock block;
    };
    // Only JSON true counts as set: the number 1 and the text "true" both leave the join form
    // showing. With both flags true, connected wins.
    const Case cases[] = {
        {"{}", PlexLinkBlock::joinForm},
        {R"({"hosting": true})", PlexLinkBlock::hosting},
        {R"({"connected": true})", PlexLinkBlock::connected},
        {R"({"connected": true, "hosting": true})", PlexLinkBlock::connected},
        {R"({"connected": 1, "hosting": "true"})", PlexLinkBlock::joinForm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(blockFor(status(c.json)), c.block);
    }
}

TEST(PlexLinkRules, TheHeaderAndTheConnectedCardReadTheStatusOrTheirDefaults) {
    EXPECT_EQ(headerLine(status("{}")), "Join a LAN multiplex host — shared model, isolated KV per chat (TCP :17485).");
    EXPECT_EQ(headerLine(status(R"({"port": 18000})")),
              "Join a LAN multiplex host — shared model, isolated KV per chat (TCP :18000).");
    // A missing model shows as "model", while a missing host and backend stay empty, so the
    // separators remain at both ends.
    EXPECT_EQ(connectedLine(status(R"({"connected": true})")), " · model · ");
    EXPECT_EQ(connectedLine(status(R"({"remote_host": "192.0.2.42", "remote_repo": "a/b", "remote_backend": "gpu"})")),
              "192.0.2.42 · a/b · gpu");
}

TEST(PlexLinkRules, AScanDisablesItsButtonAndShowsItsProgressOrARunningBar) {
    struct Case {
        const char* json;
        const char* button;
        ScanBar bar;
    };
    // Progress counts only while scanning, so 0.5 without a scan leaves the bar hidden at 0.
    // During a scan, a missing or negative progress gives the indeterminate bar, 0.4 is shown as
    // it is, and 3 is capped at 1.
    const Case cases[] = {
        {R"({"scan_progress": 0.5})", "Find on LAN", {false, false, 0.0}},
        {R"({"scanning": true})", "Scanning…", {true, true, 0.0}},
        {R"({"scanning": true, "scan_progress": -1})", "Scanning…", {true, true, 0.0}},
        {R"({"scanning": true, "scan_progress": 0.4})", "Scanning…", {true, false, 0.4}},
        {R"({"scanning": true, "scan_progress": 3})", "Scanning…", {true, false, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const PlexStatus s = status(c.json);
        EXPECT_EQ(scanButtonText(s), QString::fromUtf8(c.button));
        const ScanBar bar = scanBar(s);
        EXPECT_EQ(bar.shown, c.bar.shown);
        EXPECT_EQ(bar.indeterminate, c.bar.indeterminate);
        EXPECT_DOUBLE_EQ(bar.progress, c.bar.progress);
    }
}

TEST(PlexLinkRules, AHitsCardNamesItsDeviceAddressModelBackendAndFreeSlots) {
    // The second and third hits have no port and show 18000, the status's own port. hitCard
    // receives only the hit, so that fallback must already be in the hit once the status is
    // parsed.
    const PlexStatus s = status(R"({"port": 18000, "scan_hits": [
        {"ip": "192.0.2.42", "port": 17485, "device": "sim-desk", "repo_id": "a/b", "backend": "gpu", "slots_free": 3},
        {"ip": "192.0.2.7"}, {}]})");
    // Fatal on a mismatch, because the hits are indexed below.
    ASSERT_EQ(s.scanHits.size(), 3u);
    const HitCard full = hitCard(s.scanHits[0]);
    EXPECT_EQ(full.title, "sim-desk");
    EXPECT_EQ(full.subtitle, "192.0.2.42:17485 · a/b · gpu · 3 slots free");
    const HitCard bare = hitCard(s.scanHits[1]);
    EXPECT_EQ(bare.title, "host");
    EXPECT_EQ(bare.subtitle, "192.0.2.7:18000 ·  ·  · ? slots free");
    // Even an empty object stays in the list as a hit, with an empty address in front of the port.
    EXPECT_EQ(hitCard(s.scanHits[2]).subtitle, ":18000 ·  ·  · ? slots free");
}

TEST(PlexLinkRules, ThisDeviceLineListsTheAddressesOrIsEmpty) {
    EXPECT_EQ(thisDeviceLine(status("{}")), "");
    // A single address given as text instead of a list counts as no addresses.
    EXPECT_EQ(thisDeviceLine(status(R"({"local_ips": "192.0.2.23"})")), "");
    EXPECT_EQ(thisDeviceLine(status(R"({"local_ips": ["192.0.2.23", "10.0.0.7"]})")),
              "This device: 192.0.2.23, 10.0.0.7");
}

TEST(PlexLinkRules, AJoinTakesTheGivenHostOrTheTrimmedFieldAndNeedsOne) {
    struct Case {
        const char* name;
        std::optional<QString> host;
        std::optional<std::int32_t> port;
        const char* field;
        std::optional<QString> joined;  // none: "Enter an IP address"
        std::int32_t joinedPort;
    };
    const Case cases[] = {
        {"the field", std::nullopt, std::nullopt, "  192.0.2.42 ", "192.0.2.42", 17485},
        {"spaces only", std::nullopt, std::nullopt, "   ", std::nullopt, 0},
        {"an empty field", std::nullopt, std::nullopt, "", std::nullopt, 0},
        {"a hit", "192.0.2.42", 18000, "10.0.0.1", "192.0.2.42", 18000},
        {"a hit without an address", "", 17485, "192.0.2.42", std::nullopt, 0},
        {"a host without a port", "desk.lan", std::nullopt, "", "desk.lan", 17485},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<JoinTarget> target = joinTarget(c.host, c.port, QString::fromUtf8(c.field));
        // Fatal on a mismatch, so inside the branch below c.joined is known to hold a value and
        // can be dereferenced.
        ASSERT_EQ(target.has_value(), c.joined.has_value());
        if (target) {
            EXPECT_EQ(target->host, *c.joined);
            EXPECT_EQ(target->port, c.joinedPort);
        }
    }
}

}  // namespace plex_link_rules_test
