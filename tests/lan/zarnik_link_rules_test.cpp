/*
 * Checks how a status record reported as JSON turns into the texts, scan values and join targets
 * of the LAN link sheet. The tests build a ZarnikMeshStatus with fromJson and hand it, or a peer
 * taken from it, to the free functions of zarnik_link, so they need neither an engine nor a
 * widget. Tables pair an input with its expected outcome and dwell on missing keys, values of
 * another JSON type and blank text. The last test feeds texts of ten mebibytes and checks where
 * they are cut. The tests share only the helpers at the top and no state, so they can run in any
 * order.
 */
#include "lan/zarnik_link_rules.h"

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "lan/zarnik_mesh_status.h"

namespace zarnik_link_rules_test {

// Goes through JSON text rather than filled-in fields, so a case can tell a missing key, a null
// and a value of another type apart, which a typed struct could not express.
ZarnikMeshStatus statusOf(const char* json) {
    return ZarnikMeshStatus::fromJson(KessalJson::parse(json));
}

// What the sheet shows of one record, on one line per piece.
struct Shown {
    QString intro;
    // Holds a text only while the channel is open. None means that there is no channel line at
    // all, which an empty text would not distinguish.
    std::optional<QString> channel;
    QString hostSwitch;
    // This flag and the next are neighbouring bools filled by position here, in shownOf and in the
    // case table. Swapping them in one place would still compile, so change all three together.
    bool autoRelay;
    bool noPairingLine;
    std::optional<QString> localIps;
    QString device;
};

// Collects the results in the field order of Shown. autoRelay is read straight from the status,
// while the other pieces come from a zarnik_link function that may combine several fields.
Shown shownOf(const ZarnikMeshStatus& status) {
    return {zarnik_link::introText(status),
            zarnik_link::channelText(status),
            zarnik_link::hostSwitchText(status),
            status.autoRelay,
            zarnik_link::showsNoPairingNotice(status),
            zarnik_link::localIpsText(status),
            zarnik_link::deviceNameText(status)};
}

// Spells the expected sentence out instead of calling introText, so that a changed wording fails
// the test. Only the port varies: it replaces %1.
QString intro(int port) {
    return QString(
               "Link chats over LAN — emojis on different devices can talk to each other. Host a channel or join by "
               "IP. Port %1.")
        .arg(port);
}

// Rows give the whole outcome and not just the piece their key affects, so a key that disturbs an
// unrelated line is noticed as well.
TEST(ZarnikLinkRules, MissingOrOddKeysTakeTheirDefaultsEverywhereTheSheetShowsThem) {
    struct Case {
        const char* name;
        const char* json;
        Shown shown;
    };
    const std::optional<QString> none;
    // A value of another type counts as missing and is not converted: port "17000" still gives
    // 17483, peer_count "2" gives 0 peers, and hosting 1 leaves the channel closed. The no-pairing
    // notice follows hosting alone in these rows.
    const Case cases[] = {
        {"empty record",
         "{}",
         {intro(17483), none, "Others can join your IP on port 17483", false, false, none, "this device"}},
        {"null record",
         "null",
         {intro(17483), none, "Others can join your IP on port 17483", false, false, none, "this device"}},
        {"hosting without a peer count or a port",
         R"({"hosting": true, "connected": false})",
         {intro(17483), QString("open · :17483"), "0 peer(s) linked", false, true, none, "this device"}},
        {"flags that are not JSON true",
         R"({"hosting": 1, "auto_relay": "yes", "scanning": "true"})",
         {intro(17483), none, "Others can join your IP on port 17483", false, false, none, "this device"}},
        {"auto relay reported off",
         R"({"auto_relay": false})",
         {intro(17483), none, "Others can join your IP on port 17483", false, false, none, "this device"}},
        {"auto relay reported on",
         R"({"auto_relay": true})",
         {intro(17483), none, "Others can join your IP on port 17483", true, false, none, "this device"}},
        {"a port of another kind",
         R"({"port": "17000", "hosting": true, "peer_count": "2"})",
         {intro(17483), QString("open · :17483"), "0 peer(s) linked", false, true, none, "this device"}},
        {"a reported port and peers",
         R"({"port": 17001, "hosting": true, "peer_count": 2, "device": "desk"})",
         {intro(17001), QString("open · :17001"), "2 peer(s) linked", false, true, none, "desk"}},
        {"a reported port while closed",
         R"({"port": 17001})",
         {intro(17001), none, "Others can join your IP on port 17001", false, false, none, "this device"}},
        {"addresses, skipping entries that are not text",
         R"({"local_ips": ["192.0.2.23", 7, "fe80::1"]})",
         {intro(17483), none, "Others can join your IP on port 17483", false, false, QString("192.0.2.23, fe80::1"),
          "this device"}},
        {"addresses of another kind",
         R"({"local_ips": "192.0.2.23"})",
         {intro(17483), none, "Others can join your IP on port 17483", false, false, none, "this device"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown shown = shownOf(statusOf(c.json));
        EXPECT_EQ(shown.intro, c.shown.intro);
        EXPECT_EQ(shown.channel, c.shown.channel);
        EXPECT_EQ(shown.hostSwitch, c.shown.hostSwitch);
        EXPECT_EQ(shown.autoRelay, c.shown.autoRelay);
        EXPECT_EQ(shown.noPairingLine, c.shown.noPairingLine);
        EXPECT_EQ(shown.localIps, c.shown.localIps);
        EXPECT_EQ(shown.device, c.shown.device);
    }
}

TEST(ZarnikLinkRules, TheScanShowsItsStateAndAFractionOnlyAboveZero) {
    struct Case {
        const char* json;
        QString button;
        // None when there is no progress worth drawing: zero, a negative number, a value that is
        // not a number, or no scan at all. Larger values stop at 1.0, so a reported 3 gives 1.0.
        std::optional<double> fraction;
    };
    const Case cases[] = {
        {"{}", "Scan LAN", std::nullopt},
        {R"({"scanning": true, "scan_progress": 0})", "Scanning…", std::nullopt},
        {R"({"scanning": true, "scan_progress": -0.5})", "Scanning…", std::nullopt},
        {R"({"scanning": true, "scan_progress": 0.25})", "Scanning…", 0.25},
        {R"({"scanning": true, "scan_progress": 3})", "Scanning…", 1.0},
        {R"({"scanning": true, "scan_progress": "half"})", "Scanning…", std::nullopt},
    };
    for (const Case& c : cases) {
        const ZarnikMeshStatus status = statusOf(c.json);
        EXPECT_EQ(zarnik_link::scanButtonText(status), c.button) << c.json;
        // Exact comparison of doubles works here because 0.25 and 1.0 have exact binary forms. A
        // new case with a value such as 0.1 times something would need a tolerance.
        EXPECT_EQ(zarnik_link::scanFraction(status), c.fraction) << c.json;
    }
}

// The two port fallbacks differ. An entry without a usable port is shown with the port of this
// device's status, 17001 here, but is joined on 17483. A port given as the text "17490" is treated
// the same way as a missing one.
TEST(ZarnikLinkRules, AFoundChannelIsTitledAddressedAndJoinedByWhatItHas) {
    struct Case {
        const char* entry;
        QString title;
        QString address;
        const char* field;
        std::optional<QString> joinHost;  // none: no join
        // Compared only when a join is expected; the 0 in rows without one is a filler.
        int joinPort;
    };
    const Case cases[] = {
        {R"({"device": "sim-desk", "ip": "192.0.2.42", "port": 17490})", "sim-desk", "192.0.2.42:17490", "10.0.0.9",
         QString("192.0.2.42"), 17490},
        {R"({"device": "sim-desk", "ip": "192.0.2.42"})", "sim-desk", "192.0.2.42:17001", "", QString("192.0.2.42"),
         17483},
        {R"({"ip": "192.0.2.42", "port": 17483})", "zarnik", "192.0.2.42:17483", "", QString("192.0.2.42"), 17483},
        {R"({"device": "", "ip": "192.0.2.42", "port": "17490"})", "zarnik", "192.0.2.42:17001", "",
         QString("192.0.2.42"), 17483},
        {R"({"device": "desk", "port": 17490})", "desk", ":17490", " 10.0.0.9 ", QString("10.0.0.9"), 17490},
        {R"({"device": "desk", "ip": 42})", "desk", ":17001", "", std::nullopt, 0},
        {R"({"device": "desk", "ip": ""})", "desk", ":17001", "   ", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The status port is 17001 and not 17483, so that the address fallback and the join
        // fallback give different numbers and cannot be mistaken for each other.
        const ZarnikMeshStatus status =
            ZarnikMeshStatus::fromJson(KessalJson{{"port", 17001}, {"scan_peers", {KessalJson::parse(c.entry)}}});
        // Must stop the test here, since front() on an empty vector is undefined.
        ASSERT_EQ(status.scanPeers.size(), 1U);
        const ZarnikScanPeer& peer = status.scanPeers.front();
        EXPECT_EQ(zarnik_link::scanPeerTitle(peer), c.title);
        EXPECT_EQ(zarnik_link::scanPeerAddress(peer, status), c.address);
        const auto target = zarnik_link::joinTarget(peer.ip, peer.port, QString::fromUtf8(c.field));
        // Once both sides are known to agree, testing target alone is enough to dereference both
        // optionals below.
        ASSERT_EQ(target.has_value(), c.joinHost.has_value());
        if (target) {
            EXPECT_EQ(target->host, *c.joinHost);
            EXPECT_EQ(target->port, c.joinPort);
        }
    }
}

TEST(ZarnikLinkRules, TheJoinButtonTakesTheTrimmedFieldOnTheMeshPortAndAGivenHostAsItIs) {
    struct Case {
        // None stands for a join from the field, a value for a join to a named host. An empty host
        // still counts as given: the last row yields no target although the field holds a good
        // address.
        std::optional<QString> host;
        std::optional<int> port;
        const char* field;
        std::optional<QString> joinHost;
        int joinPort;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "  192.0.2.42\t", QString("192.0.2.42"), 17483},
        {std::nullopt, std::nullopt, "", std::nullopt, 0},
        {std::nullopt, std::nullopt, "  ", std::nullopt, 0},
        {QString("192.0.2.7"), std::nullopt, "192.0.2.42", QString("192.0.2.7"), 17483},
        {QString(""), 17490, "192.0.2.42", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const auto target = zarnik_link::joinTarget(c.host, c.port, QString::fromUtf8(c.field));
        ASSERT_EQ(target.has_value(), c.joinHost.has_value());
        if (target) {
            EXPECT_EQ(target->host, *c.joinHost);
            EXPECT_EQ(target->port, c.joinPort);
        }
    }
}

// The title is the first non-empty text of emoji_name and device, else "peer". The detail joins
// the parts that exist with " · ": device, host with port, lane.
TEST(ZarnikLinkRules, ALinkedPeerShowsTheNameAndTheDetailsItHas) {
    struct Case {
        const char* entry;
        QString title;
        QString detail;
    };
    // The third row shows numbers taken over as text, giving "7:x · 3". In the fourth an empty
    // host drops the whole address, so its port 9 does not appear either. The second lacks a port
    // and shows the status port 17001.
    const Case cases[] = {
        {R"({"emoji_name": "Nerd Face", "device": "sim-desk", "remote_host": "192.0.2.42", "remote_port": 17483,
             "lane": "zarnik"})",
         "Nerd Face", "sim-desk · 192.0.2.42:17483 · zarnik"},
        {R"({"device": "sim-desk", "remote_host": "192.0.2.42"})", "sim-desk", "sim-desk · 192.0.2.42:17001"},
        {R"({"emoji_name": "", "remote_host": 7, "remote_port": "x", "lane": 3})", "peer", "7:x · 3"},
        {R"({"device": null, "remote_host": "", "lane": null, "remote_port": 9})", "peer", ""},
        {"{}", "peer", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The extra text entry in the list is skipped, so exactly one peer remains.
        const ZarnikMeshStatus status = ZarnikMeshStatus::fromJson(
            KessalJson{{"port", 17001}, {"peer_count", 1}, {"peers", {KessalJson::parse(c.entry), "not an object"}}});
        ASSERT_EQ(status.peers.size(), 1U);
        EXPECT_EQ(zarnik_link::linkedPeerTitle(status.peers.front()), c.title);
        EXPECT_EQ(zarnik_link::linkedPeerDetail(status.peers.front(), status), c.detail);
    }
    // The count comes from peer_count and not from the length of the list, which this record does
    // not have.
    EXPECT_EQ(zarnik_link::linkedPeersTitle(statusOf(R"({"peer_count": 3})")), "Linked peers (3)");
    EXPECT_TRUE(statusOf(R"({"peers": {"a": 1}, "scan_peers": "x"})").peers.empty());
}

// A peer on the LAN names itself as it likes; a name of megabytes must not stall the sheet's layout.
TEST(ZarnikLinkRules, HugeNamesFromTheEngineOrAPeerAreCutWhereShown) {
    const std::string huge(10 * 1024 * 1024, 'n');
    // The ellipsis is a single QChar, so a cut text is one longer than its limit. The size checks
    // below add 1 for the same reason.
    const QString name = QString(shown_text::kMaxNameChars, 'n') + QString::fromUtf8("…");
    const ZarnikMeshStatus status = ZarnikMeshStatus::fromJson(KessalJson{
        {"device", huge},
        {"local_ips", {huge, "192.0.2.1"}},
        {"scanning", true},
        {"scan_detail", huge},
        {"scan_peers", {{{"device", huge}, {"ip", huge}}}},
        {"peers", {{{"emoji_name", huge}, {"device", huge}, {"remote_host", huge}, {"lane", huge}}}},
    });
    EXPECT_EQ(zarnik_link::deviceNameText(status), name);
    EXPECT_EQ(zarnik_link::localIpsText(status)->size(), shown_text::kMaxLabelChars + 1);
    EXPECT_EQ(zarnik_link::scanDetailText(status).size(), shown_text::kMaxLabelChars + 1);
    ASSERT_EQ(status.scanPeers.size(), 1U);
    EXPECT_EQ(zarnik_link::scanPeerTitle(status.scanPeers.front()), name);
    EXPECT_EQ(zarnik_link::scanPeerAddress(status.scanPeers.front(), status).size(), shown_text::kMaxLabelChars + 1);
    ASSERT_EQ(status.peers.size(), 1U);
    EXPECT_EQ(zarnik_link::linkedPeerTitle(status.peers.front()), name);
    // Each part is cut by itself with the name limit, so a huge device name cannot push the
    // address, port or lane off the line. The port is 17483 because the record gives none.
    EXPECT_EQ(zarnik_link::linkedPeerDetail(status.peers.front(), status), name + " · " + name + ":17483 · " + name);
}

}  // namespace zarnik_link_rules_test
