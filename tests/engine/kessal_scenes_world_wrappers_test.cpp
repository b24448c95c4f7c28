// The scene, creator, power lab, feed, world camera, cell and planet-surface game wrappers against the stand-in:
// the export each one calls, how it encodes its arguments, and how it reads each form of result.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFuture>
#include <QTest>

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_exports.h"
#include "engine/kessal_reply.h"
#include "engine/multiverse_grid_seed.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"

namespace {

using nlohmann::json;
using standin::lastArgs;
using standin::quoted;
using standin::real;

// Adds a leak check to the usual reset: after each test no owned reply may be left alive and no
// free may have gone wrong. This also covers tests that call a wrapper and ignore its result.
class KessalScenesWorldWrappers : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
    void TearDown() override {
        const json stats = standin::stats();
        EXPECT_EQ(stats["live_owned_strings"], 0) << "every owned reply is freed";
        EXPECT_EQ(stats["bad_frees"], 0);
    }
    // Gives an engine with a loaded world, by way of create, init and loadMultiverse in that
    // order. The checks are EXPECT and not ASSERT because a fatal assertion needs a function
    // returning void; after a failure the engine is still returned and the test goes on.
    static std::shared_ptr<KessalEngine> worldEngine() {
        auto engine = KessalEngine::create();
        EXPECT_EQ(engine->init(96, 64, 1.0), 0);
        EXPECT_EQ(engine->loadMultiverse(), 0);
        return engine;
    }
};

struct EncodingCase {
    const char* name;
    std::function<void(KessalEngine&)> call;
    const char* exportName;
    std::vector<std::string> args;  // after the handle
    // Exports that work on an engine receive its handle first. The two scene catalogue rows switch
    // this off, as those exports are called without one.
    bool takesHandle = true;
};

// The log must show exactly one call, to the expected export, with the expected arguments. A
// wrapper that reached a neighbouring export, or made a second call on the side, would fail even
// with the right arguments.
TEST_F(KessalScenesWorldWrappers, EachWrapperCallsItsExportWithItsArguments) {
    // The power lab rows show the number conversions. The angle is turned from degrees to radians
    // and narrowed to float: 90 arrives as 1.5707963705062866, the float nearest to half of pi,
    // where a double would give 1.5707963267948966. Narrowing also turns 1e40, which is beyond the
    // float range, into inf. The colour channels are not narrowed: 115 / 255.0 is expected with
    // its double value. In the host start row, the first argument of the export arrives as null
    // and the player count second.
    const std::vector<EncodingCase> cases = {
        {"sceneCatalog", [](KessalEngine& e) { e.sceneCatalog(); }, "KessalGetSceneCatalogJSON", {}, false},
        {"sceneCount", [](KessalEngine& e) { e.sceneCount(); }, "KessalGetSceneCount", {}, false},
        {"dropBatch", [](KessalEngine& e) { e.dropBatch(); }, "KessalDropBatch", {}},
        {"despawnLast", [](KessalEngine& e) { e.despawnLast(); }, "KessalDespawnLast", {}},
        {"setCreatorColor",
         [](KessalEngine& e) { e.setCreatorColor("body", 115 / 255.0, 184 / 255.0, 1.0); },
         "KessalSetCreatorColor",
         {quoted("body"), real(115 / 255.0), real(184 / 255.0), "1"}},
        {"setCreatorInt",
         [](KessalEngine& e) { e.setCreatorInt("eye_style", 2); },
         "KessalSetCreatorInt",
         {quoted("eye_style"), "2"}},
        {"emojiPowerLabFireGenes at 90 degrees",
         [](KessalEngine& e) { e.emojiPowerLabFireGenes(1, -2, 3, 4, 5, 6, 40.0, 12.5, 90.0); },
         "KessalEmojiPowerLabFireGenes",
         {"1", "-2", "3", "4", "5", "6", "40", "12.5", "1.5707963705062866"}},
        {"emojiPowerLabFireGenes narrows to floats",
         [](KessalEngine& e) { e.emojiPowerLabFireGenes(0, 0, 0, 0, 0, 0, 0.1, 1e40, 0.0); },
         "KessalEmojiPowerLabFireGenes",
         {"0", "0", "0", "0", "0", "0", real(static_cast<float>(0.1)), "inf", "0"}},
        {"emojiPowerLabFireGenes at 180 degrees",
         [](KessalEngine& e) { e.emojiPowerLabFireGenes(0, 0, 0, 0, 0, 0, 1.0, 1.0, 180.0); },
         "KessalEmojiPowerLabFireGenes",
         {"0", "0", "0", "0", "0", "0", "1", "1", real(static_cast<float>(3.141592653589793))}},
        {"morviIngestLine",
         [](KessalEngine& e) { e.morviIngestLine(R"({"v":"morvi1","x":2})"); },
         "KessalMorviIngestLine",
         {quoted(R"({"v":"morvi1","x":2})")}},
        {"morviFitView", [](KessalEngine& e) { e.morviFitView(); }, "KessalMorviFitView", {}},
        {"morviStepZoom in", [](KessalEngine& e) { e.morviStepZoom(true); }, "KessalMorviStepZoom", {"1"}},
        {"morviStepZoom out", [](KessalEngine& e) { e.morviStepZoom(false); }, "KessalMorviStepZoom", {"0"}},

        {"multiverseSetViewPreset",
         [](KessalEngine& e) { e.multiverseSetViewPreset(1); },
         "KessalMultiverseSetViewPreset",
         {"1"}},
        {"multiverseReturnHome", [](KessalEngine& e) { e.multiverseReturnHome(); }, "KessalMultiverseReturnHome", {}},
        {"multiverseViewPreset",
         [](KessalEngine& e) { e.multiverseViewPreset(); },
         "KessalMultiverseGetViewPreset",
         {}},
        {"multiverseCameraMode",
         [](KessalEngine& e) { e.multiverseCameraMode(); },
         "KessalMultiverseGetCameraMode",
         {}},
        {"multiverseSetDetailDistance",
         [](KessalEngine& e) { e.multiverseSetDetailDistance(950.3); },
         "KessalMultiverseSetDetailDistance",
         {real(static_cast<float>(950.3))}},
        {"multiverseSetMaxOrbitDistance",
         [](KessalEngine& e) { e.multiverseSetMaxOrbitDistance(12000.0); },
         "KessalMultiverseSetMaxOrbitDistance",
         {"12000"}},
        {"multiverseSetDrawDistance",
         [](KessalEngine& e) { e.multiverseSetDrawDistance(80000.5); },
         "KessalMultiverseSetDrawDistance",
         {"80000.5"}},
        {"multiverseSetStreamMax",
         [](KessalEngine& e) { e.multiverseSetStreamMax(48); },
         "KessalMultiverseSetStreamMax",
         {"48"}},
        {"multiverseSetBackgroundPlanetsVisible on",
         [](KessalEngine& e) { e.multiverseSetBackgroundPlanetsVisible(true); },
         "KessalMultiverseSetBackgroundPlanetsVisible",
         {"1"}},
        {"multiverseSetBackgroundPlanetsVisible off",
         [](KessalEngine& e) { e.multiverseSetBackgroundPlanetsVisible(false); },
         "KessalMultiverseSetBackgroundPlanetsVisible",
         {"0"}},
        {"multiverseRefreshBackground",
         [](KessalEngine& e) { e.multiverseRefreshBackground(); },
         "KessalMultiverseRefreshBackground",
         {}},

        {"constructViewMode", [](KessalEngine& e) { e.constructViewMode(); }, "KessalConstructGetViewMode", {}},
        {"constructSetViewMode",
         [](KessalEngine& e) { e.constructSetViewMode(0); },
         "KessalConstructSetViewMode",
         {"0"}},
        {"constructSetViewerPaused on",
         [](KessalEngine& e) { e.constructSetViewerPaused(true); },
         "KessalConstructSetViewerPaused",
         {"1"}},
        {"constructSetViewerPaused off",
         [](KessalEngine& e) { e.constructSetViewerPaused(false); },
         "KessalConstructSetViewerPaused",
         {"0"}},
        {"constructStatusJSON", [](KessalEngine& e) { e.constructStatusJSON(); }, "KessalConstructStatusJSON", {}},
        {"constructIntroAnimActive",
         [](KessalEngine& e) { e.constructIntroAnimActive(); },
         "KessalConstructIntroAnimActive",
         {}},
        {"constructIsRunning", [](KessalEngine& e) { e.constructIsRunning(); }, "KessalConstructIsRunning", {}},
        {"constructSetPlayerOrbDetail",
         [](KessalEngine& e) { e.constructSetPlayerOrbDetail(3); },
         "KessalConstructSetPlayerOrbDetail",
         {"3"}},
        {"constructSetAutoOrbit off",
         [](KessalEngine& e) { e.constructSetAutoOrbit(false); },
         "KessalConstructSetAutoOrbit",
         {"0"}},
        {"constructSetAutoOrbit on",
         [](KessalEngine& e) { e.constructSetAutoOrbit(true); },
         "KessalConstructSetAutoOrbit",
         {"1"}},
        {"constructToggleSquadLimp",
         [](KessalEngine& e) { e.constructToggleSquadLimp(); },
         "KessalConstructToggleSquadLimp",
         {}},
        {"constructSpawnCapsuleSquad",
         [](KessalEngine& e) { e.constructSpawnCapsuleSquad(); },
         "KessalConstructSpawnCapsuleSquad",
         {}},
        {"constructSpawnStarterSquad",
         [](KessalEngine& e) { e.constructSpawnStarterSquad(); },
         "KessalConstructSpawnStarterSquad",
         {}},
        {"constructSpawnWildCapsule",
         [](KessalEngine& e) { e.constructSpawnWildCapsule(); },
         "KessalConstructSpawnWildCapsule",
         {}},
        {"constructBefriendWild",
         [](KessalEngine& e) { e.constructBefriendWild(); },
         "KessalConstructBefriendWild",
         {}},
        {"constructCyclePlayer", [](KessalEngine& e) { e.constructCyclePlayer(); }, "KessalConstructCyclePlayer", {}},
        {"constructToggleSplit", [](KessalEngine& e) { e.constructToggleSplit(); }, "KessalConstructToggleSplit", {}},
        {"constructToggleFirstPerson",
         [](KessalEngine& e) { e.constructToggleFirstPerson(); },
         "KessalConstructToggleFirstPerson",
         {}},
        {"constructSetPlayers", [](KessalEngine& e) { e.constructSetPlayers(4); }, "KessalConstructSetPlayers", {"4"}},
        {"constructHostStart",
         [](KessalEngine& e) { e.constructHostStart(3); },
         "KessalConstructHostStart",
         {"null", "3"}},
        {"constructHostStop", [](KessalEngine& e) { e.constructHostStop(); }, "KessalConstructHostStop", {}},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets its own engine, so the handle expected below has to be read from that
        // engine and cannot be a constant in the table.
        const auto engine = KessalEngine::create();
        standin::reset();  // forgets the create; the handle stays a plain number for the call
        c.call(*engine);
        // The list of calls is compared as a whole, after the release of owned replies has been
        // taken out; without that step, rows whose wrapper returns text would show a second call.
        std::vector<std::string> called = standin::calledExports();
        std::erase(called, "KessalAIFreeString");  // the owned replies' release
        EXPECT_EQ(called, std::vector<std::string>{c.exportName}) << "one call, of this export";
        std::vector<std::string> expected = c.args;
        // The table holds the arguments after the handle, so the handle of this row's engine is
        // put in front of them before the comparison.
        if (c.takesHandle) {
            expected.insert(expected.begin(), std::to_string(engine->handle()));
        }
        EXPECT_EQ(lastArgs(c.exportName), expected);
    }
}

// The export returns an integer and the wrapper a bool, and two opposite conventions are in use,
// so each row has to say which one applies.
struct FlagCase {
    const char* exportName;
    std::function<bool(KessalEngine&)> read;
    // The squad and spawn calls return a status, where 0 stands for success and reads as true. The
    // two queries return a state, where 0 reads as false.
    bool trueOnZero;  // else true on non-zero
};

// Both conventions are tried with zero, a positive and two negative numbers, so a wrapper that
// compared with 1 or tested for greater than zero would be caught.
TEST_F(KessalScenesWorldWrappers, FlagResultsReadZeroAndEveryOtherValue) {
    const std::vector<FlagCase> cases = {
        {"KessalConstructToggleSquadLimp", [](KessalEngine& e) { return e.constructToggleSquadLimp(); }, true},
        {"KessalConstructSpawnCapsuleSquad", [](KessalEngine& e) { return e.constructSpawnCapsuleSquad(); }, true},
        {"KessalConstructSpawnStarterSquad", [](KessalEngine& e) { return e.constructSpawnStarterSquad(); }, true},
        {"KessalConstructSpawnWildCapsule", [](KessalEngine& e) { return e.constructSpawnWildCapsule(); }, true},
        {"KessalConstructIntroAnimActive", [](KessalEngine& e) { return e.constructIntroAnimActive(); }, false},
        {"KessalConstructIsRunning", [](KessalEngine& e) { return e.constructIsRunning(); }, false},
    };
    const auto engine = KessalEngine::create();
    for (const FlagCase& c : cases) {
        for (const int status : {0, 1, -1, -7}) {
            SCOPED_TRACE(std::string(c.exportName) + " returning " + std::to_string(status));
            ASSERT_EQ(standin::control(json{{"fail", {{c.exportName, status}}}}.dump()), 0);
            // The expected flag is whether the convention and the zero test agree. With trueOnZero
            // set, status 0 gives true == true, hence true, and -7 gives true == false, hence
            // false. With it unset, 1 gives false == false, hence true.
            EXPECT_EQ(c.read(*engine), c.trueOnZero == (status == 0));
        }
    }
}

// These wrappers hand the engine's number on as it is: negative values are neither raised as
// errors nor changed.
TEST_F(KessalScenesWorldWrappers, ValueAndStatusResultsComeBackUnchanged) {
    // The seven forced numbers all differ, so a wrapper that read a neighbouring export would
    // return a visibly wrong value.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalGetSceneCount": 31, "KessalMultiverseGetViewPreset": 7,
        "KessalMultiverseGetCameraMode": -2, "KessalMultiverseRefreshBackground": -6, "KessalConstructGetViewMode": 4,
        "KessalConstructSetPlayers": -3, "KessalConstructHostStart": -9}})"),
              0);
    const auto engine = KessalEngine::create();
    EXPECT_EQ(engine->sceneCount(), 31);
    EXPECT_EQ(engine->multiverseViewPreset(), 7);
    EXPECT_EQ(engine->multiverseCameraMode(), -2);
    EXPECT_EQ(engine->multiverseRefreshBackground(), -6);
    EXPECT_EQ(engine->constructViewMode(), 4);
    // The players and host calls are given 2 and still return -3 and -9, so the result comes from
    // the engine and is not an echo of the argument.
    EXPECT_EQ(engine->constructSetPlayers(2), -3);
    EXPECT_EQ(engine->constructHostStart(2), -9);
}

// Tests both edges of the range, with 0 just below and 4 just above, and a negative mode as well.
// The function is static and needs no engine.
TEST_F(KessalScenesWorldWrappers, OnlyModesOneToThreeAreOnTheSurface) {
    for (const std::int32_t mode : {-1, 0, 4}) {
        EXPECT_FALSE(KessalEngine::isSurfaceViewMode(mode)) << mode;
    }
    for (const std::int32_t mode : {1, 2, 3}) {
        EXPECT_TRUE(KessalEngine::isSurfaceViewMode(mode)) << mode;
    }
}

// A forced reply and the text expected from it. An empty optional stands for an error, which keeps
// an empty string available as a proper result.
struct ReplyCase {
    json reply;                       // forced reply of the export: "absent" is NULL
    std::optional<std::string> text;  // what the wrapper gives; none: it raises KessalDecodeError
};

// These wrappers return the engine's text without parsing it, so malformed JSON passes through,
// while bytes that are not valid UTF-8 still raise.
TEST_F(KessalScenesWorldWrappers, RawAndOwnedTextRepliesKeepTheTextAndTheirDefaults) {
    const auto engine = KessalEngine::create();
    // Runs one wrapper through its list of replies. The reader is passed as a function because it
    // has to be called again after each new reply is forced.
    const auto check = [&](const char* exportName, const std::function<std::string()>& read,
                           const std::vector<ReplyCase>& cases) {
        for (const ReplyCase& c : cases) {
            SCOPED_TRACE(std::string(exportName) + " replying " + c.reply.dump());
            ASSERT_EQ(standin::control(json{{"reply", {{exportName, c.reply}}}}.dump()), 0);
            if (c.text) {
                EXPECT_EQ(read(), *c.text);
            } else {
                EXPECT_THROW(read(), KessalDecodeError);
            }
        }
    };
    // An absent status reads as "[]", but an empty text stays empty: the default belongs to the
    // null pointer alone. The last reply holds the byte FF between two braces and cannot be
    // decoded as UTF-8.
    check("KessalConstructStatusJSON", [&] { return engine->constructStatusJSON(); },
          {{"absent", "[]"},
           {"", ""},
           {R"({"running": true})", R"({"running": true})"},
           {"not json", "not json"},
           {json{{"hex", "7bff7d"}}, std::nullopt}});
    // The befriend result has another default: absent gives an empty string here, so the two text
    // forms are not interchangeable.
    check("KessalConstructBefriendWild", [&] { return engine->constructBefriendWild(); },
          {{"absent", ""}, {R"({"ok": true})", R"({"ok": true})"}, {json{{"hex", "ff"}}, std::nullopt}});
}

TEST_F(KessalScenesWorldWrappers, SceneCatalogIsAnArrayReply) {
    const auto engine = KessalEngine::create();
    EXPECT_EQ(engine->sceneCatalog().size(), 29u) << "the stand-in's own catalog";

    // Absent, null, an object and a number all give an empty list: with the array form, a reply of
    // the wrong kind is not an error.
    const std::vector<std::pair<const char*, std::size_t>> empties = {{"absent", 0}, {"null", 0}, {"{}", 0}, {"7", 0}};
    for (const auto& [reply, size] : empties) {
        SCOPED_TRACE(reply);
        ASSERT_EQ(standin::control(json{{"reply", {{"KessalGetSceneCatalogJSON", reply}}}}.dump()), 0);
        EXPECT_EQ(engine->sceneCatalog().size(), size);
    }
    ASSERT_EQ(standin::control(R"({"reply": {"KessalGetSceneCatalogJSON": "[{\"index\": 4, \"title\": \"A\"}, 5]"}})"),
              0);
    // The 5 is kept as the second row and counted. Only reading it raises, so one bad entry does
    // not cost the caller the rest of the catalogue.
    const KessalRows rows = engine->sceneCatalog();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["title"], "A");
    EXPECT_THROW(rows.at(1), KessalTypeError) << "a row that is not an object fails when it is read";

    // A text cut off in the middle differs from one of the wrong kind: it cannot be parsed, so it
    // raises instead of giving an empty list.
    ASSERT_EQ(standin::control(R"({"reply": {"KessalGetSceneCatalogJSON": "[{"}})"), 0);
    EXPECT_THROW(engine->sceneCatalog(), KessalDecodeError);
}

// Sets ZZ_STANDIN_HOME for the scope; the stand-in reads it whenever a world loads.
class ScopedHome {
public:
    // The last argument makes setenv replace a value that is already set. The object must exist
    // before the world is loaded; setting the variable later would not move a home that has
    // already been read.
    explicit ScopedHome(const char* cell) { setenv("ZZ_STANDIN_HOME", cell, 1); }
    // Removes the variable and does not bring back an earlier value, so two of these scopes should
    // not be nested.
    ~ScopedHome() { unsetenv("ZZ_STANDIN_HOME"); }
    // A copy would remove the variable when it is destroyed, while the original scope is still
    // relying on it.
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;
};

// Two sources have to agree: the home cell's kind is worked out by the binding from the
// coordinates, while the viewer cell's kind is reported by the engine. The first loop compares
// both with known kinds, the second compares them with each other.
TEST_F(KessalScenesWorldWrappers, HomeCellKindComesFromTheGridSeedAndAgreesWithTheEngine) {
    // Cells and the kind each must have, such as 2 for the origin and 1 for both neighbours along
    // x. Two of them contain negative coordinates, so the formula is tested on that side of zero
    // too.
    const std::vector<std::pair<const char*, std::int32_t>> cases = {
        {"0,0,0", 2}, {"1,0,0", 1}, {"0,0,1", 0}, {"-1,0,0", 1}, {"1,-2,3", 1},
    };
    for (const auto& [cell, kind] : cases) {
        SCOPED_TRACE(cell);
        // Declared ahead of the engine on purpose: worldEngine() loads the world, and that is when
        // the variable is read.
        const ScopedHome home(cell);
        const auto engine = worldEngine();
        EXPECT_EQ(engine->multiverseHomeCell().kind(), kind);
        EXPECT_EQ(engine->multiverseViewerCell().kind(), kind) << "the viewer starts at home";
    }
    // Cells around the home and at the extremes: the engine's kinds match the binding's formula.
    for (const char* cell : {"2,-1,1", "-3,4,-5", "7,7,7", "2147483647,-2147483648,0", "-2147483648,1,2147483647"}) {
        SCOPED_TRACE(cell);
        const ScopedHome home(cell);
        const auto engine = worldEngine();
        // No kind is written down for these cells; the viewer starts at home, so the two cells
        // should be equal if both sides compute alike.
        EXPECT_EQ(engine->multiverseHomeCell(), engine->multiverseViewerCell());
    }
}

// Shows what the wrappers give when an export returns without filling in its output parameters:
// the coordinates, and the viewer's kind, read as zero instead of holding leftover memory.
TEST_F(KessalScenesWorldWrappers, CellQueriesThatWriteNothingGiveTheZeroCell) {
    ASSERT_EQ(standin::control(R"({"fail": {"KessalMultiverseGetHomePlanet": 0, "KessalMultiverseGetViewerCell": 0}})"),
              0);
    // The home is moved off the origin so that the failure can be seen. A home read properly from
    // (1, 0, 0) would have kind 1, as in the table of the test above.
    const ScopedHome home("1,0,0");
    const auto engine = worldEngine();
    // The kind is still computed from the zero coordinates, and the origin has kind 2.
    EXPECT_EQ(engine->multiverseHomeCell().kind(), 2) << "the cell (0, 0, 0)";
    // The viewer's kind is one of the values the export was to write, so it stays 0 and is not
    // worked out from the cell, although the cell is the same origin.
    EXPECT_EQ(engine->multiverseViewerCell().kind(), 0);
}

// Engine exports of a test library that write a fixed cell and kind.
void writtenHome(std::uint64_t, std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    *x = -1;
    *y = 0;
    *z = 0;
}
// Kind 9 lies outside the kinds 0 to 2 that the home cell test expects, so a wrapper that checked
// or recomputed the kind would not return it. The parameter list has to match the real export,
// because the function is called through a cast pointer.
void writtenViewerCell(std::uint64_t, std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int32_t* kind) {
    *x = 4;
    *y = 5;
    *z = 6;
    *kind = 9;
}

TEST_F(KessalScenesWorldWrappers, ViewerKindIsPassedOnUnchecked) {
    // The library is built from a lookup function instead of a file: it is asked for a symbol by
    // name and answers with an address.
    const auto library = std::make_shared<const KessalLibrary>(
        [](const char* name) -> KessalSymbol {
            const std::string wanted(name);
            if (wanted == "KessalMultiverseGetHomePlanet") {
                return reinterpret_cast<KessalSymbol>(&writtenHome);
            }
            if (wanted == "KessalMultiverseGetViewerCell") {
                return reinterpret_cast<KessalSymbol>(&writtenViewerCell);
            }
            // Any other export is reported as missing, so this engine can be used for the two cell
            // queries and not for calls that need more.
            return nullptr;
        },
        "cells");
    // fromHandle wraps an existing handle, so no create export is needed. The number 3 has no
    // effect on the results, since both local functions ignore their handle.
    const auto engine = KessalEngine::fromHandle(library, 3);
    EXPECT_EQ(engine->multiverseViewerCell().kind(), 9);
    // The home export writes (-1, 0, 0), and the binding's own formula gives kind 1, as the
    // earlier table expects for that cell. The two queries treat the kind differently: this one
    // computes it, the viewer's passes it on.
    EXPECT_EQ(engine->multiverseHomeCell().kind(), 1);
}

// Nothing is forced here: the state after a complete boot is read back through the plain wrappers,
// which shows them working together and not one at a time.
TEST_F(KessalScenesWorldWrappers, BootedWorldWithTheIntroReportsItsSceneAndIntro) {
    auto engine = KessalEngine::create();
    QFuture<int> boot = engine->bootMultiverseAsync(160, 96, "/tmp/characters", "", 1, 1.0);
    // Waits up to 30,000 milliseconds and keeps handling events meanwhile. Calling result()
    // straight away would block this thread, and any part of the boot that needs its event loop
    // could not go on. ASSERT stops the test here, so result() is not reached with the boot
    // unfinished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boot.isFinished(); }, 30'000));
    ASSERT_EQ(boot.result(), 0);

    EXPECT_EQ(engine->sceneIndex(), -3);
    EXPECT_TRUE(engine->constructIsRunning());
    EXPECT_TRUE(engine->constructIntroAnimActive());
    EXPECT_EQ(engine->multiverseViewPreset(), 1);
    // constructStatusJSON gives raw text, so the test has to parse it before it can look inside.
    const KessalJson status = KessalJson::parse(engine->constructStatusJSON());
    // The boot should have queued a first sound cue for the intro, so the list must hold at least
    // one entry, numbered from 1.
    EXPECT_EQ(status["anim_audio"][0]["seq"], 1);
    EXPECT_EQ(status["anim_audio"][0]["cue"], "hatch_wind");
    engine->destroy();
}

}  // namespace
