/*
 * Checks how PlexStatus::fromJson() reads the engine's status JSON, above all what each field
 * becomes when its value is absent, null or of another kind. The main test is a table: each row
 * parses a JSON text, edits a default record into the expected one, and compares the two through
 * describe(). Two smaller tests pin the default values themselves and the words for the backend
 * codes.
 */
#include "lan/plex_status.h"

#include <functional>
#include <string>

#include <QStringList>

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace plex_status_test {

// The record as one readable text, so a mismatch shows which field differs.
std::string describe(const PlexStatus& s) {
    // Rows are compared only through this text, so a field missing here would be missing from the
    // comparison too. A new field of PlexStatus has to be added here before the table can check
    // it.
    QStringList parts{
        QStringLiteral("hosting=%1 connected=%2 port=%3").arg(s.hosting).arg(s.connected).arg(s.port),
        "ips=" + s.localIps.join(','),
        QStringLiteral("scanning=%1 progress=%2 detail=").arg(s.scanning).arg(s.scanProgress) + s.scanDetail};
    for (const PlexScanHit& hit : s.scanHits) {
        parts << "hit=" + hit.ip + ":" + QString::number(hit.port) + "|" + hit.device + "|" + hit.repoId + "|" +
                     hit.backend + "|" + hit.slotsFree;
    }
    parts << "remote=" + s.remoteHost + "|" + s.remoteRepo + "|" + s.remoteBackend;
    parts
        << "repo=" + s.repoId + " backend=" + s.backend.value_or("<none>") +
               QStringLiteral(" used=%1 max=%2").arg(s.slotsUsed).arg(s.slotsMax ? QString::number(*s.slotsMax) : "-");
    for (const PlexClient& client : s.clients) {
        parts << "client=" + client.device + "|" + client.slotId;
    }
    // The stream text is joined on after the last arg(), so a %1 inside it stays as it is instead
    // of being filled in.
    parts << QStringLiteral("stream=%1|%2|%3|").arg(s.streamSeq).arg(s.streamDone).arg(s.streamActive) + s.streamText;
    return parts.join('\n').toStdString();
}

struct RecordCase {
    const char* name;
    const char* json;
    // Sets only the fields that should differ from a default record; an empty function means that
    // the whole JSON has to be ignored.
    std::function<void(PlexStatus&)> expect;  // applied to the defaults
};

TEST(PlexStatus, MissingNullAndOtherKindsTakeTheReadersDefaults) {
    const RecordCase cases[] = {
        {"null", "null", [](PlexStatus&) {}},
        {"not an object", "[1, 2]", [](PlexStatus&) {}},
        {"empty", "{}", [](PlexStatus&) {}},
        {"nulls",
         R"({"hosting": null, "port": null, "remote_repo": null, "backend": null, "slots_max": null,
             "scan_hits": null, "clients": null, "stream_seq": null})",
         [](PlexStatus&) {}},
        {"other kinds",
         R"({"hosting": 1, "connected": "true", "port": "17000", "local_ips": "192.0.2.23", "scanning": 1,
             "scan_progress": "half", "scan_detail": 5, "scan_hits": {"ip": "192.0.2.42"}, "remote_repo": 7,
             "remote_backend": false, "backend": 1, "slots_used": "2", "slots_max": "8", "clients": "sim-phone",
             "stream_seq": "3", "stream_text": 9, "stream_done": "yes", "stream_active": 1})",
         [](PlexStatus&) {}},
        {"a full host",
         R"({"hosting": true, "connected": false, "port": 17485, "local_ips": ["192.0.2.23", 5, "10.0.0.7"],
             "repo_id": "HuggingFaceTB/SmolLM2-135M-Instruct", "backend": "cpu_simd", "slots_used": 1,
             "slots_max": 3, "clients": [{"device": "sim-phone", "slot_id": "1"}, 4, {}]})",
         [](PlexStatus& s) {
             // Port and connected are in the JSON too, but with their default values, so they need
             // no line here.
             s.hosting = true;
             // The number 5 in the list is dropped and the addresses around it keep their order.
             s.localIps = {"192.0.2.23", "10.0.0.7"};
             s.repoId = "HuggingFaceTB/SmolLM2-135M-Instruct";
             s.backend = "cpu_simd";
             s.slotsUsed = 1;
             s.slotsMax = 3;
             // Of the three entries the 4 is skipped, being no object, while the empty object
             // still counts as a client, with the name "client" and no slot.
             s.clients = {{"sim-phone", "1"}, {"client", ""}};
         }},
        {"a scan and its hits",
         R"({"port": 17999, "scanning": true, "scan_progress": 0.25, "scan_detail": "Probing 192.0.2.0/24",
             "scan_hits": [{}, "192.0.2.9", {"ip": "192.0.2.42", "port": 17485, "device": "sim-desk",
             "repo_id": "a/b", "backend": "gpu", "slots_free": 3}, {"ip": 42, "port": null, "slots_free": null}]})",
         [](PlexStatus& s) {
             s.port = 17999;
             s.scanning = true;
             s.scanProgress = 0.25;
             s.scanDetail = "Probing 192.0.2.0/24";
             // Four entries give three hits, as the bare string is skipped. A hit without a usable
             // port takes the record's own, here 17999 and not the default 17485. An ip of 42
             // becomes the text "42", slots_free 3 becomes "3", and a missing or null count
             // becomes "?".
             s.scanHits = {{"", 17999, "host", "", "", "?"},
                           {"192.0.2.42", 17485, "sim-desk", "a/b", "gpu", "3"},
                           {"42", 17999, "host", "", "", "?"}};
         }},
        {"a joined host and its stream",
         R"({"connected": true, "remote_host": "192.0.2.42", "remote_repo": "a/b", "remote_backend": "gpu",
             "stream_seq": 4, "stream_text": "Hello there", "stream_done": false, "stream_active": true})",
         [](PlexStatus& s) {
             s.connected = true;
             s.remoteHost = "192.0.2.42";
             s.remoteRepo = "a/b";
             s.remoteBackend = "gpu";
             s.streamSeq = 4;
             s.streamText = "Hello there";
             s.streamActive = true;
         }},
        {"values shown as text", R"({"remote_host": 12, "repo_id": ["a"], "clients": [{"device": 3, "slot_id": 2}]})",
         [](PlexStatus& s) {
             // These fields take a value of another kind as its text, so 12 reads as "12" and the
             // array as its JSON. The "other kinds" row shows that remote_repo does not: its 7 is
             // ignored and the default stays.
             s.remoteHost = "12";
             s.repoId = R"(["a"])";
             s.clients = {{"3", "2"}};
         }},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlexStatus expected;
        c.expect(expected);
        EXPECT_EQ(describe(PlexStatus::fromJson(kessal_json::parse(c.json))), describe(expected));
    }
}

// The table starts its expectations from a default PlexStatus, so a changed default would pass
// there unnoticed. Here the values are written out.
TEST(PlexStatus, TheDefaultsAreThoseOfAnIdleDevice) {
    const PlexStatus none = PlexStatus::fromJson(kessal_json::parse("{}"));
    EXPECT_EQ(none.port, 17485);
    EXPECT_EQ(none.remoteRepo, "model");
    EXPECT_FALSE(none.backend.has_value());
    EXPECT_FALSE(none.slotsMax.has_value());
    EXPECT_EQ(none.scanHits.size(), 0u);
}

TEST(PlexStatus, BackendWordsFollowTheBackendCodes) {
    EXPECT_EQ(plexBackendWord(AIInferenceBackend::cpuTiled), "cpu");
    EXPECT_EQ(plexBackendWord(AIInferenceBackend::gpu), "gpu");
    EXPECT_EQ(plexBackendWord(AIInferenceBackend::cpuSimd), "cpu_simd");
    // A code taken through fromCode() must also end in a usable word, and for 7 that is the same
    // as for cpuTiled.
    EXPECT_EQ(plexBackendWord(ai_backend::fromCode(7)), "cpu");
}

}  // namespace plex_status_test
