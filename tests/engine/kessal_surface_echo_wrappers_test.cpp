// The planet-surface and echo wrappers against the stand-in: the export each one calls, how it encodes its
// arguments, and how it reads its result or reply, with the defaults for absent and malformed replies.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/kessal_engine.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"

namespace {

using nlohmann::json;
using standin::lastArgs;
using standin::quoted;
using standin::real;

// The exports called since the last reset, without the frees of owned replies (TearDown checks those).
std::vector<std::string> calledExportsButFrees() {
    // Whether a free follows depends on the export handing out an owned reply, so leaving the
    // frees in would make the list differ from wrapper to wrapper.
    std::vector<std::string> called = standin::calledExports();
    std::erase(called, "KessalAIFreeString");
    return called;
}

class KessalSurfaceEchoWrappers : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        m_engine = KessalEngine::create();
    }
    void TearDown() override {
        const json stats = standin::stats();
        EXPECT_EQ(stats["live_owned_strings"], 0) << "every owned reply is freed";
        EXPECT_EQ(stats["bad_frees"], 0);
    }
    KessalEngine& engine() { return *m_engine; }
    // Forces what the export returns (a status, or an owned reply).
    static void force(const std::string& key, const std::string& exportName, const json& value) {
        // Builds a nested object: force("fail", "KessalPatchBuild", 3) sends
        // {"fail":{"KessalPatchBuild":3}}. A failed ASSERT leaves only this function, so the
        // calling test carries on.
        ASSERT_EQ(standin::control(json{{key, {{exportName, value}}}}.dump()), 0);
    }

private:
    std::shared_ptr<KessalEngine> m_engine;
};

// One wrapper call and the log entry it must produce. What the wrapper returns is ignored here;
// the result tests further down cover that.
struct SurfaceEncodingCase {
    const char* name;
    std::function<void(KessalEngine&)> call;
    const char* exportName;
    std::vector<std::string> args;  // after the handle
};

TEST_F(KessalSurfaceEchoWrappers, EachWrapperCallsItsExportWithItsArguments) {
    // Compact and with "claimed" before "builds", because the object form of patchClaimSync must
    // serialize to exactly this text.
    const std::string claims = R"({"claimed":["0,0,0"],"builds":{"0,0,0":{"1":7}}})";
    const std::string key = "emoji:3:e12:1:rift";
    // Expected arguments are written as the call log renders them: numbers bare, text through
    // quoted(), and a bool as "1" or "0". echoSetLoadoutCalled(4, true) thus expects "4" and "1".
    const std::vector<SurfaceEncodingCase> cases = {
        {"surfaceGuidePoll", [](KessalEngine& e) { e.surfaceGuidePoll(); }, "KessalSurfaceGuidePollJSON", {}},
        {"patchClaimPoll", [](KessalEngine& e) { e.patchClaimPoll(); }, "KessalPatchClaimPollJSON", {}},
        {"towerTransitPoll", [](KessalEngine& e) { e.towerTransitPoll(); }, "KessalTowerTransitPollJSON", {}},
        {"planetResourcesPoll", [](KessalEngine& e) { e.planetResourcesPoll(); }, "KessalPlanetResourcesPollJSON", {}},
        {"patchClaimSync with text",
         [&](KessalEngine& e) { e.patchClaimSync(claims); },
         "KessalPatchClaimSyncJSON",
         {quoted(claims)}},
        {"patchClaimSync with an object",
         [](KessalEngine& e) {
             // Expects the same text as the case above, so KessalJson has to keep keys in
             // insertion order. A type that sorts its keys would put "builds" first and fail the
             // comparison.
             e.patchClaimSync(KessalJson{{"claimed", {"0,0,0"}}, {"builds", {{"0,0,0", {{"1", 7}}}}}});
         },
         "KessalPatchClaimSyncJSON",
         {quoted(claims)}},
        {"patchClaimPlanet", [](KessalEngine& e) { e.patchClaimPlanet(); }, "KessalPatchClaimPlanet", {}},
        {"patchBuild", [](KessalEngine& e) { e.patchBuild(7); }, "KessalPatchBuild", {"7"}},
        {"patchEnter", [](KessalEngine& e) { e.patchEnter(); }, "KessalPatchEnter", {}},
        {"patchExit", [](KessalEngine& e) { e.patchExit(); }, "KessalPatchExit", {}},
        {"patchScenePlay", [](KessalEngine& e) { e.patchScenePlay(); }, "KessalPatchScenePlay", {}},
        {"patchScenePause", [](KessalEngine& e) { e.patchScenePause(); }, "KessalPatchScenePause", {}},
        {"patchSceneRestart", [](KessalEngine& e) { e.patchSceneRestart(); }, "KessalPatchSceneRestart", {}},
        {"towerTransitLaunch", [](KessalEngine& e) { e.towerTransitLaunch(0); }, "KessalTowerTransitLaunch", {"0"}},
        {"echoCodexJSON", [](KessalEngine& e) { e.echoCodexJSON(); }, "KessalEchoCodexJSON", {}},
        {"echoPoll", [](KessalEngine& e) { e.echoPoll(); }, "KessalEchoPollJSON", {}},
        {"echoLoadCodexJSON",
         [](KessalEngine& e) { e.echoLoadCodexJSON(R"({"active_index":-1})"); },
         "KessalEchoLoadCodexJSON",
         {quoted(R"({"active_index":-1})")}},
        {"echoTryMagnet", [](KessalEngine& e) { e.echoTryMagnet(); }, "KessalEchoTryMagnet", {}},
        {"echoSetFollow", [](KessalEngine& e) { e.echoSetFollow(); }, "KessalEchoSetFollow", {}},
        {"echoSetStay", [](KessalEngine& e) { e.echoSetStay(); }, "KessalEchoSetStay", {}},
        {"echoSetActiveIndex", [](KessalEngine& e) { e.echoSetActiveIndex(3); }, "KessalEchoSetActiveIndex", {"3"}},
        {"echoCallAll", [](KessalEngine& e) { e.echoCallAll(); }, "KessalEchoCallAll", {}},
        {"echoRetractAll", [](KessalEngine& e) { e.echoRetractAll(); }, "KessalEchoRetractAll", {}},
        {"echoSetLoadoutCalled out",
         [](KessalEngine& e) { e.echoSetLoadoutCalled(4, true); },
         "KessalEchoSetLoadoutCalled",
         {"4", "1"}},
        {"echoSetLoadoutCalled stowed",
         [](KessalEngine& e) { e.echoSetLoadoutCalled(4, false); },
         "KessalEchoSetLoadoutCalled",
         {"4", "0"}},
        {"echoClearLoadoutSlot",
         [](KessalEngine& e) { e.echoClearLoadoutSlot(5); },
         "KessalEchoClearLoadoutSlot",
         {"5"}},
        {"echoAssignLoadoutTrait",
         [&](KessalEngine& e) { e.echoAssignLoadoutTrait(2, key); },
         "KessalEchoAssignLoadoutTrait",
         {"2", quoted(key)}},
        {"echoAssignPending", [](KessalEngine& e) { e.echoAssignPending(6); }, "KessalEchoAssignPending", {"6"}},
        {"echoToggleLoadoutLimp",
         [](KessalEngine& e) { e.echoToggleLoadoutLimp(); },
         "KessalEchoToggleLoadoutLimp",
         {}},
        {"echoSetCombatMode",
         [](KessalEngine& e) { e.echoSetCombatMode("destruction"); },
         "KessalEchoSetCombatMode",
         {quoted("destruction")}},
    };
    for (const SurfaceEncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset wipes the log, including the creation of the fixture's engine, so each case
        // makes an engine of its own. The log then holds that creation and what the wrapper did.
        standin::reset();
        auto fresh = KessalEngine::create();
        c.call(*fresh);
        // The handle comes first in each call, followed by the case's own arguments: patchBuild(7)
        // expects the handle and then "7".
        std::vector<std::string> expected{std::to_string(fresh->handle())};
        expected.insert(expected.end(), c.args.begin(), c.args.end());
        // Compares the whole list, so a wrapper that called a further export besides its own would
        // fail even if its arguments were right.
        EXPECT_EQ(calledExportsButFrees(), (std::vector<std::string>{"KessalEngineCreate", c.exportName}));
        EXPECT_EQ(lastArgs(c.exportName), expected);
    }
}

// The call returns an optional so that wrappers giving a plain bool and the limp toggle, which may
// give no value, can share one table.
struct ResultCase {
    const char* name;
    const char* exportName;
    std::function<std::optional<bool>(KessalEngine&)> call;
};

// Forces each native result and compares what the wrapper makes of it.
void checkResults(KessalEngine& engine, const std::vector<ResultCase>& cases,
                  const std::vector<std::pair<int32_t, std::optional<bool>>>& results) {
    // Tries each wrapper with each native result, so five wrappers and three results make fifteen
    // checks. An empty optional does not equal false, so "no value" and "false" are told apart.
    for (const ResultCase& c : cases) {
        for (const auto& [native, expected] : results) {
            SCOPED_TRACE(std::string(c.name) + " given " + std::to_string(native));
            // The "fail" key sets the export's return value even when that value means success,
            // such as 0 here. The message is built by hand because force() is a protected member
            // of the fixture and out of reach for a free function.
            ASSERT_EQ(standin::control(json{{"fail", {{c.exportName, native}}}}.dump()), 0);
            EXPECT_EQ(c.call(engine), expected);
        }
    }
}

// These exports return a status where 0 means success. The result 1 is included because reading
// the status as a bool would turn it into true, the reverse of what is wanted. "{}" is wrapped in
// std::string to pick the text overload of patchClaimSync over the object one.
TEST_F(KessalSurfaceEchoWrappers, TrueOnZeroResultsAreTrueOnlyForZero) {
    checkResults(
        engine(),
        {
            {"patchClaimSync", "KessalPatchClaimSyncJSON",
             [](KessalEngine& e) { return e.patchClaimSync(std::string("{}")); }},
            {"patchClaimPlanet", "KessalPatchClaimPlanet", [](KessalEngine& e) { return e.patchClaimPlanet(); }},
            {"patchEnter", "KessalPatchEnter", [](KessalEngine& e) { return e.patchEnter(); }},
            {"patchSceneRestart", "KessalPatchSceneRestart", [](KessalEngine& e) { return e.patchSceneRestart(); }},
            {"towerTransitLaunch", "KessalTowerTransitLaunch", [](KessalEngine& e) { return e.towerTransitLaunch(0); }},
        },
        {{0, true}, {1, false}, {-1, false}});
}

// The opposite convention to the test above: anything but 0 counts as true. The -1 guards against
// a check for values above 0, and the 2 against a comparison with 1. Moving a wrapper from one
// group to the other would invert its answer.
TEST_F(KessalSurfaceEchoWrappers, TrueOnNonZeroResultsAreTrueAlsoForNegatives) {
    checkResults(
        engine(),
        {
            {"echoCallAll", "KessalEchoCallAll", [](KessalEngine& e) { return e.echoCallAll(); }},
            {"echoRetractAll", "KessalEchoRetractAll", [](KessalEngine& e) { return e.echoRetractAll(); }},
            {"echoSetLoadoutCalled", "KessalEchoSetLoadoutCalled",
             [](KessalEngine& e) { return e.echoSetLoadoutCalled(0, true); }},
            {"echoClearLoadoutSlot", "KessalEchoClearLoadoutSlot",
             [](KessalEngine& e) { return e.echoClearLoadoutSlot(0); }},
            {"echoAssignLoadoutTrait", "KessalEchoAssignLoadoutTrait",
             [](KessalEngine& e) { return e.echoAssignLoadoutTrait(0, "emoji:0:e1:0:mend"); }},
            {"echoAssignPending", "KessalEchoAssignPending", [](KessalEngine& e) { return e.echoAssignPending(0); }},
            {"echoSetCombatMode", "KessalEchoSetCombatMode",
             [](KessalEngine& e) { return e.echoSetCombatMode("repair"); }},
        },
        {{0, false}, {1, true}, {2, true}, {-1, true}});
}

// The toggle has three outcomes: 0 is false, a positive number is true and a negative one gives no
// value. Both -1 and -5 are tried, so a check for -1 alone would not pass.
TEST_F(KessalSurfaceEchoWrappers, TheLimpToggleGivesNoValueForNegatives) {
    checkResults(engine(),
                 {{"echoToggleLoadoutLimp", "KessalEchoToggleLoadoutLimp",
                   [](KessalEngine& e) { return e.echoToggleLoadoutLimp(); }}},
                 {{-1, std::nullopt}, {-5, std::nullopt}, {0, false}, {1, true}, {2, true}});
}

TEST_F(KessalSurfaceEchoWrappers, ThePatchBuildStatusIsThePatchIndex) {
    // The argument stays 5 while the forced result changes, so the number returned can only come
    // from the export. Callers get it unconverted: 0 is an index like 3, and must not be taken for
    // a failure as -1 is.
    for (const int32_t native : {0, 3, -1}) {
        SCOPED_TRACE(native);
        force("fail", "KessalPatchBuild", native);
        EXPECT_EQ(engine().patchBuild(5), native);
    }
}

// A wrapper that decodes a JSON reply, with the value it must give when that reply is unusable.
struct PollCase {
    const char* name;
    const char* exportName;
    std::function<KessalJson(KessalEngine&)> read;
    // An empty object for the polls. echoTryMagnet falls back to {"ok": false} instead, so a
    // caller that looks at "ok" reads an unusable reply as a failed try.
    json fallback;
};

TEST_F(KessalSurfaceEchoWrappers, PollRepliesFallBackForAnythingButAnObject) {
    const json empty = json::object();
    const std::vector<PollCase> cases = {
        {"surfaceGuidePoll", "KessalSurfaceGuidePollJSON", [](KessalEngine& e) { return e.surfaceGuidePoll(); }, empty},
        {"patchClaimPoll", "KessalPatchClaimPollJSON", [](KessalEngine& e) { return e.patchClaimPoll(); }, empty},
        {"towerTransitPoll", "KessalTowerTransitPollJSON", [](KessalEngine& e) { return e.towerTransitPoll(); }, empty},
        {"planetResourcesPoll", "KessalPlanetResourcesPollJSON",
         [](KessalEngine& e) { return e.planetResourcesPoll(); }, empty},
        {"echoPoll", "KessalEchoPollJSON", [](KessalEngine& e) { return e.echoPoll(); }, empty},
        {"echoTryMagnet", "KessalEchoTryMagnet", [](KessalEngine& e) { return e.echoTryMagnet(); },
         json{{"ok", false}}},
    };
    for (const PollCase& c : cases) {
        for (const char* reply : {"absent", "[]", "null", "", "not json", "7"}) {
            SCOPED_TRACE(std::string(c.name) + " given " + reply);
            force("reply", c.exportName, reply);
            // Goes through text because the wrapper returns KessalJson and the fallback is an
            // nlohmann::json. Parsing brings both to one type, in which key order plays no part.
            EXPECT_EQ(json::parse(c.read(engine()).dump()), c.fallback);
        }
        SCOPED_TRACE(c.name);
        // The forced object goes to every wrapper in the table, whatever its usual keys are, so a
        // wrapper that filtered or renamed keys would fail. Only the spaces are lost, because
        // dump() writes compact text.
        force("reply", c.exportName, R"({"near": true, "tower": 0})");
        EXPECT_EQ(c.read(engine()).dump(), R"({"near":true,"tower":0})") << "an object comes back as it is";
    }
}

TEST_F(KessalSurfaceEchoWrappers, TheCodexTextIsPassedOnUndecoded) {
    // Only an absent reply is replaced, by "[]". An empty reply stays empty and the broken "{not
    // json" comes back unchanged, so a caller that parses the text must be ready for input that is
    // not JSON.
    for (const auto& [reply, text] : std::vector<std::pair<std::string, std::string>>{
             {"absent", "[]"}, {"", ""}, {"{not json", "{not json"}, {R"({"entries":[]})", R"({"entries":[]})"}}) {
        SCOPED_TRACE(reply);
        force("reply", "KessalEchoCodexJSON", reply);
        EXPECT_EQ(engine().echoCodexJSON(), text);
    }
}

// Through the stand-in's own replies: a fresh engine is off the surface and its magnet finds nothing.
TEST_F(KessalSurfaceEchoWrappers, TheStandinsOwnRepliesAreObjects) {
    // Uses an engine of its own, initialized first and then loaded with the multiverse, because
    // the fixture's engine is only created and not booted.
    auto world = KessalEngine::create();
    ASSERT_EQ(world->init(64, 48, 1.0), 0);
    ASSERT_EQ(world->loadMultiverse(), 0);
    EXPECT_EQ(world->patchClaimPoll()["on_patch"], false);
    EXPECT_EQ(world->towerTransitPoll()["tower"], -1);
    EXPECT_EQ(world->planetResourcesPoll()["events"], KessalJson::array());
    EXPECT_EQ(world->surfaceGuidePoll()["instance"]["active"], false);
    EXPECT_EQ(world->echoPoll()["max_slots"], 8);
    // The error text tells this reply from the fallback, which holds "ok" alone.
    EXPECT_EQ(world->echoTryMagnet(), (KessalJson{{"ok", false}, {"error", "No echo in range"}}));
    // The codex arrives as plain text, so the test parses it itself. Its loadout has 8 entries,
    // the same number as max_slots in the poll above.
    EXPECT_EQ(json::parse(world->echoCodexJSON())["loadout"].size(), 8u);
    EXPECT_FALSE(world->patchClaimPlanet());
    // The claim returns just false; the reason for the refusal is kept apart and has to be fetched
    // through lastError().
    EXPECT_EQ(world->lastError(), "Nothing to claim here");
    world->destroy();
}

}  // namespace
