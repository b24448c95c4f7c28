// The LAN service and telemetry wrappers through the real loader and the stand-in: which export each one calls,
// how its arguments arrive, and what its reply form gives for absent and malformed replies.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"

namespace {

using Args = std::vector<std::string>;

using standin::lastArgs;
using standin::quoted;

void force(const std::string& key, const std::string& exportName, const nlohmann::json& value) {
    ASSERT_EQ(standin::control(nlohmann::json{{key, {{exportName, value}}}}.dump()), 0);
}

class KessalLanWrappers : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
    void TearDown() override { EXPECT_EQ(standin::stats()["bad_frees"], 0); }

    // The service calls go through the shared instance, and their expected arguments start with
    // the first real argument, with no handle in front.
    static KessalEngine& engine() { return KessalEngine::instance(); }
};

struct StatusCase {
    const char* exportName;
    std::function<std::int32_t(KessalEngine&)> call;
    Args args;
};

TEST_F(KessalLanWrappers, StatusCallsPassTheirArgumentsAndTheStatusUnchanged) {
    // Several rows expect more than the call passes. The host starts take no port here, yet 17482,
    // 17483, 17485 and 17484 must arrive, and the plex join and generate calls gain a trailing
    // empty string. These rows therefore pin the wrappers' default arguments; changing a default
    // means changing its row.
    const std::vector<StatusCase> cases{
        {"KessalAIEntityShareSetOfferedJSON",
         [](KessalEngine& e) {
             // A list of keys travels as the text of one JSON array, without spaces. The next row
             // shows that an empty list becomes [] and not an empty string or a null.
             return e.aiEntityShareSetOffered({"a/b", "c/d"});
         },
         {quoted(R"(["a/b","c/d"])")}},
        {"KessalAIEntityShareSetOfferedJSON",
         [](KessalEngine& e) { return e.aiEntityShareSetOffered({}); },
         {quoted("[]")}},
        {"KessalAIEntityShareStart", [](KessalEngine& e) { return e.aiEntityShareStart(); }, {"17482"}},
        {"KessalAIEntityShareScanStart", [](KessalEngine& e) { return e.aiEntityShareScanStart(); }, {}},
        {"KessalAIEntityShareFetchCatalogStart",
         [](KessalEngine& e) { return e.aiEntityShareFetchCatalogStart("192.0.2.42", 17482); },
         {quoted("192.0.2.42"), "17482"}},
        {"KessalAIEntityShareDownload",
         [](KessalEngine& e) { return e.aiEntityShareDownload("10.1.2.3", {"*"}, 9000); },
         {quoted("10.1.2.3"), "9000", quoted(R"(["*"])")}},
        {"KessalAIEntityShareDownload",
         [](KessalEngine& e) {
             // The member takes host, keys, port, while the export receives host, port, keys. The
             // expected row below is in the export's order, so a wrapper that merely forwarded its
             // parameters in sequence would fail.
             return e.aiEntityShareDownload("10.1.2.3", {"a/b", "c/d"}, 17482);
         },
         {quoted("10.1.2.3"), "17482", quoted(R"(["a/b","c/d"])")}},
        {"KessalZarnikMeshHostStart", [](KessalEngine& e) { return e.zarnikMeshHostStart(); }, {"17483"}},
        {"KessalZarnikMeshJoin",
         [](KessalEngine& e) { return e.zarnikMeshJoin("10.0.0.9", 9001); },
         {quoted("10.0.0.9"), "9001"}},
        {"KessalZarnikMeshScanStart", [](KessalEngine& e) { return e.zarnikMeshScanStart(); }, {}},
        {"KessalPlexHostStart",
         [](KessalEngine& e) { return e.plexHostStart("owner/model", 2, 6); },
         {quoted("owner/model"), "2", "6", "17485"}},
        {"KessalPlexJoin",
         [](KessalEngine& e) { return e.plexJoin("192.0.2.42", 17485); },
         {quoted("192.0.2.42"), "17485", quoted("")}},
        {"KessalPlexClientGenerate",
         [](KessalEngine& e) { return e.plexClientGenerate("Hi there", 64); },
         {quoted("Hi there"), "64", quoted("")}},
        {"KessalInferReportOpenProject",
         [](KessalEngine& e) { return e.inferReportOpenProject("ir_0001"); },
         {quoted("ir_0001")}},
        {"KessalInferReportDeleteProject",
         [](KessalEngine& e) { return e.inferReportDeleteProject("ir_0002"); },
         {quoted("ir_0002")}},
        {"KessalInferReportImportEntity",
         [](KessalEngine& e) { return e.inferReportImportEntity("/m/x.entity"); },
         {quoted("/m/x.entity")}},
        {"KessalInferReportImportSamplesFile",
         [](KessalEngine& e) { return e.inferReportImportSamplesFile("/m/samples.json"); },
         {quoted("/m/samples.json")}},
        {"KessalInferReportHostStart", [](KessalEngine& e) { return e.inferReportHostStart(); }, {"17484"}},
        {"KessalInferReportScanStart", [](KessalEngine& e) { return e.inferReportScanStart(); }, {}},
        {"KessalInferReportJoin",
         [](KessalEngine& e) { return e.inferReportJoin("192.0.2.42", 17484); },
         {quoted("192.0.2.42"), "17484"}},
        {"KessalInferReportStartRun", [](KessalEngine& e) { return e.inferReportStartRun(); }, {}},
    };
    // Some exports appear in two rows with different arguments. The log is read straight after
    // each call, because lastArgs looks up the latest call of an export by name.
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.exportName);
        // A negative and a positive value are both needed: a wrapper that turned the status into a
        // flag, clamped it or raised on a negative one would get at least one of -7 and 3 wrong.
        for (const std::int32_t status : {-7, 3}) {
            force("fail", c.exportName, {{"status", status}});
            EXPECT_EQ(c.call(engine()), status);
            EXPECT_EQ(lastArgs(c.exportName), c.args);
        }
    }
}

// Like StatusCase, but with nothing to return, so the logged arguments are the whole evidence that
// the call arrived.
struct VoidCase {
    const char* exportName;
    std::function<void(KessalEngine&)> call;
    Args args;
};

TEST_F(KessalLanWrappers, CallsWithoutResultPassTheirArguments) {
    // The members are deliberately not in alphabetical order: emoji_name stands before emoji_file,
    // and the text expected below keeps that order and the explicit nulls. The profile lambda
    // captures this object by reference, so it has to outlive the table.
    const KessalJson profile{{"emoji_name", nullptr}, {"emoji_file", nullptr}, {"lane", "library"}};
    // Switches reach the exports as integers; the two auto-relay rows check true as 1 and false as
    // 0.
    const std::vector<VoidCase> cases{
        {"KessalAIEntityShareRefreshLocal", [](KessalEngine& e) { e.aiEntityShareRefreshLocal(); }, {}},
        {"KessalAIEntityShareStop", [](KessalEngine& e) { e.aiEntityShareStop(); }, {}},
        {"KessalZarnikMeshSetProfileJSON",
         [&](KessalEngine& e) { e.zarnikMeshSetProfile(profile); },
         {quoted(R"({"emoji_name":null,"emoji_file":null,"lane":"library"})")}},
        {"KessalZarnikMeshHostStop", [](KessalEngine& e) { e.zarnikMeshHostStop(); }, {}},
        {"KessalZarnikMeshSetAutoRelay", [](KessalEngine& e) { e.zarnikMeshSetAutoRelay(true); }, {"1"}},
        {"KessalZarnikMeshSetAutoRelay", [](KessalEngine& e) { e.zarnikMeshSetAutoRelay(false); }, {"0"}},
        {"KessalZarnikMeshDisconnect", [](KessalEngine& e) { e.zarnikMeshDisconnect(); }, {}},
        {"KessalPlexHostStop", [](KessalEngine& e) { e.plexHostStop(); }, {}},
        {"KessalPlexScanStart", [](KessalEngine& e) { e.plexScanStart(); }, {}},
        {"KessalPlexDisconnect", [](KessalEngine& e) { e.plexDisconnect(); }, {}},
        {"KessalInferReportHostStop", [](KessalEngine& e) { e.inferReportHostStop(); }, {}},
    };
    for (const VoidCase& c : cases) {
        SCOPED_TRACE(c.exportName);
        c.call(engine());
        EXPECT_EQ(lastArgs(c.exportName), c.args);
    }
}

// One row for exports whose reply is decoded into a JSON object. No expected value is stored,
// since the test forces the same series of replies on each row.
struct ObjectCase {
    const char* exportName;
    std::function<KessalJson(KessalEngine&)> call;
    Args args;
};

// The forced replies walk through the ways a reply can fail to be an object, and the result
// depends on which way it is: nothing to report gives {}, valid JSON of another kind raises
// KessalTypeError, and text that cannot be decoded raises KessalDecodeError.
TEST_F(KessalLanWrappers, ObjectRepliesGiveEmptyObjectsForAbsentAndNullAndRaiseOnOtherKinds) {
    const std::vector<ObjectCase> cases{
        {"KessalAIEntityShareStatusJSON", [](KessalEngine& e) { return e.aiEntityShareStatus(); }, {}},
        {"KessalZarnikMeshStatusJSON", [](KessalEngine& e) { return e.zarnikMeshStatus(); }, {}},
        {"KessalPlexStatusJSON", [](KessalEngine& e) { return e.plexStatus(); }, {}},
        {"KessalInferReportStatusJSON", [](KessalEngine& e) { return e.inferReportStatus(); }, {}},
        // The member takes the title, the sweep switch and the business name; the export gets title, name, flag.
        {"KessalInferReportCreateProjectJSON",
         [](KessalEngine& e) { return e.inferReportCreateProject("Bench 1", true, "Acme"); },
         {quoted("Bench 1"), quoted("Acme"), "1"}},
        {"KessalInferReportCreateProjectJSON",
         [](KessalEngine& e) { return e.inferReportCreateProject("", false, "Biz"); },
         {quoted(""), quoted("Biz"), "0"}},
        {"KessalInferReportAggregateJSON", [](KessalEngine& e) { return e.inferReportAggregate(); }, {quoted("")}},
    };
    for (const ObjectCase& c : cases) {
        SCOPED_TRACE(c.exportName);
        // "absent" makes the export return a null pointer, while "null" is a real reply holding
        // the JSON literal. Callers are to see no difference between the two.
        for (const char* empty : {"absent", "null"}) {
            force("reply", c.exportName, empty);
            EXPECT_EQ(c.call(engine()), KessalJson::object()) << empty;
            EXPECT_EQ(lastArgs(c.exportName), c.args);
        }
        // A proper object comes back member for member, which shows that the empty object above
        // was a fallback and not a fixed answer.
        force("reply", c.exportName, R"({"id": "ir_0009", "n": 2})");
        EXPECT_EQ(c.call(engine()), (KessalJson{{"id", "ir_0009"}, {"n", 2}}));
        // The empty array is valid JSON, so decoding succeeds and the kind check is what raises.
        force("reply", c.exportName, "[]");
        EXPECT_THROW(c.call(engine()), KessalTypeError);
        // An empty text is not the same as an absent reply: the pointer is there, but no JSON
        // value can be parsed from it, so it raises instead of giving {}.
        force("reply", c.exportName, "");
        EXPECT_THROW(c.call(engine()), KessalDecodeError);
        // The hex form lets a test force bytes that a JSON control message could not carry as
        // text. This one contains FF, which no UTF-8 sequence may hold, so the reply fails before
        // its JSON is looked at.
        force("reply", c.exportName, {{"hex", "7b22ff223a307d"}});
        EXPECT_THROW(c.call(engine()), KessalDecodeError);
    }
}

// The statuses and the world's polls, which carry what peers and the world send, read a reply of at most
// kMaxStatusBytes; a longer one is freed unread and is unreadable, as a reply that does not decode.
TEST_F(KessalLanWrappers, StatusAndPollRepliesLongerThanTheBoundAreUnreadable) {
    // The world polls belong to an engine of their own, separate from the shared instance used for
    // the service statuses. No world is loaded, because each poll's reply is forced.
    const std::shared_ptr<KessalEngine> world = KessalEngine::create();
    const std::vector<std::pair<const char*, std::function<KessalJson()>>> cases{
        {"KessalAIEntityShareStatusJSON", [] { return engine().aiEntityShareStatus(); }},
        {"KessalZarnikMeshStatusJSON", [] { return engine().zarnikMeshStatus(); }},
        {"KessalPlexStatusJSON", [] { return engine().plexStatus(); }},
        {"KessalSurfaceGuidePollJSON", [&world] { return world->surfaceGuidePoll(); }},
        {"KessalPatchClaimPollJSON", [&world] { return world->patchClaimPoll(); }},
        {"KessalTowerTransitPollJSON", [&world] { return world->towerTransitPoll(); }},
        {"KessalPlanetResourcesPollJSON", [&world] { return world->planetResourcesPoll(); }},
        {"KessalEchoPollJSON", [&world] { return world->echoPoll(); }},
        {"KessalAIGetTaskJSON", [] { return engine().aiTask(); }},
        {"KessalAIChatGetStatusJSON", [] { return engine().aiChatStatus(); }},
        {"KessalInferReportStatusJSON", [] { return engine().inferReportStatus(); }},
    };
    // {"t": "…"} of exactly the bound, and one byte more.
    const std::string fits = R"({"t": ")" + std::string(KessalEngine::kMaxStatusBytes - 9, 'x') + R"("})";
    // The frame {"t": ""} is 9 bytes long, so kMaxStatusBytes - 9 letters fill the bound exactly.
    // The assertion guards that arithmetic; if the frame were edited, the boundary would no longer
    // be tested.
    ASSERT_EQ(fits.size(), KessalEngine::kMaxStatusBytes);
    const std::string over = R"({"t": ")" + std::string(KessalEngine::kMaxStatusBytes - 8, 'x') + R"("})";
    // Each call is tried on both sides of the limit. The reply of exactly kMaxStatusBytes must
    // arrive whole, so the bound is inclusive, and the one a byte longer must raise the same error
    // as malformed text.
    for (const auto& [exportName, call] : cases) {
        SCOPED_TRACE(exportName);
        force("reply", exportName, fits);
        EXPECT_EQ(call()["t"].get<std::string>().size(), KessalEngine::kMaxStatusBytes - 9);
        force("reply", exportName, over);
        EXPECT_THROW(call(), KessalDecodeError);
        EXPECT_EQ(standin::stats()["live_owned_strings"], 0);
    }
}

// Follows one list wrapper through the array form's outcomes. An absent reply and an object both
// give an empty list, where the object form above would raise on the wrong kind.
TEST_F(KessalLanWrappers, ProjectListIsAnArrayReply) {
    force("reply", "KessalInferReportListProjectsJSON", "absent");
    EXPECT_TRUE(engine().inferReportListProjects().empty());
    force("reply", "KessalInferReportListProjectsJSON", R"({"id": "ir_0001"})");
    EXPECT_TRUE(engine().inferReportListProjects().empty());
    force("reply", "KessalInferReportListProjectsJSON", R"([{"id": "ir_0001", "title": "T"}, 7])");
    // The 7 in second place neither spoils the list nor is dropped. It counts towards size() and
    // raises only when that row is read, so the first project stays usable.
    const KessalRows rows = engine().inferReportListProjects();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["title"], "T");
    EXPECT_THROW(rows[1], KessalTypeError);
    force("reply", "KessalInferReportListProjectsJSON", "not json");
    EXPECT_THROW(engine().inferReportListProjects(), KessalDecodeError);
}

// With nothing to report, the reply repeats the caller's own cursor: drained at 41, the result is
// last_seq 41 with no events. A caller that stores last_seq for its next drain thus keeps its
// place instead of falling back to 0.
TEST_F(KessalLanWrappers, DrainsDefaultToNoEventsAtTheCursorTheyPassed) {
    for (const char* empty : {"absent", "null"}) {
        SCOPED_TRACE(empty);
        force("reply", "KessalZarnikMeshDrainEventsJSON", empty);
        EXPECT_EQ(engine().zarnikMeshDrainEvents(41), (KessalJson{{"events", KessalJson::array()}, {"last_seq", 41}}));
        EXPECT_EQ(lastArgs("KessalZarnikMeshDrainEventsJSON"), Args{"41"});

        // Called without a cursor, the plex drain passes 0 to the export and uses the same 0 in
        // its fallback.
        force("reply", "KessalPlexDrainEventsJSON", empty);
        EXPECT_EQ(engine().plexDrainEvents(), (KessalJson{{"events", KessalJson::array()}, {"last_seq", 0}}));
        EXPECT_EQ(lastArgs("KessalPlexDrainEventsJSON"), Args{"0"});
    }
    const std::string reply = R"({"events": [{"type": "leave", "seq": 44}], "last_seq": 44})";
    force("reply", "KessalZarnikMeshDrainEventsJSON", reply);
    // When a reply exists, its own last_seq is kept: the cursor passed is 43, and the result says
    // 44.
    EXPECT_EQ(engine().zarnikMeshDrainEvents(43), KessalJson::parse(reply));
    // A drain does not treat an array as nothing new; it raises, so the fallback is confined to
    // absent and null replies.
    force("reply", "KessalPlexDrainEventsJSON", "[1]");
    EXPECT_THROW(engine().plexDrainEvents(), KessalTypeError);
}

// Depends on the reset in SetUp, since earlier tests force replies on these same four exports.
TEST_F(KessalLanWrappers, StatusRepliesOfTheStandInDecode) {
    // Unforced: the stand-in's own replies are objects with the keys the pages read first.
    EXPECT_EQ(engine().aiEntityShareStatus()["port"], KessalEngine::kModelSharingPort);
    EXPECT_EQ(engine().zarnikMeshStatus()["port"], KessalEngine::kMeshPort);
    EXPECT_EQ(engine().inferReportStatus()["port"], KessalEngine::kTelemetryPort);
    EXPECT_EQ(engine().plexStatus()["port"], KessalEngine::kMultiplexPort);
    EXPECT_EQ(standin::stats()["live_owned_strings"], 0);
}

}  // namespace
