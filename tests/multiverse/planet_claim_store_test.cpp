/*
 * Checks how claimed planet cells and the builds on their patches are kept in memory, written to
 * planet_claims.json and read back. Claiming a cell or recording a build changes the claims, saves
 * the file, raises the revision and emits changed; loading a file that exists raises the revision
 * as well. Reading is tolerant and keeps what it can, and if something was lost, the old file is
 * set aside before the next save replaces it. The same JSON text also goes to the engine as its
 * sync message.
 */
#include "multiverse/planet_claim_store.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "engine/kessal_engine.h"
#include "support/failing_files.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

namespace {

using Json = nlohmann::ordered_json;
using Builds = std::vector<PlanetClaims::CellBuilds>;

const char* kClaimsFile = "planet_claims.json";

// The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
// negating it would give a wider type.
TEST(PlanetClaimStore, CellKeysJoinTheThreeNumbersWithCommas) {
    EXPECT_EQ(PlanetClaimStore::cellKey(3, -1, 0), "3,-1,0");
    EXPECT_EQ(PlanetClaimStore::cellKey(-2147483647 - 1, 0, 2147483647), "-2147483648,0,2147483647");
}

// Claimed entries become text, so the number 1 is kept as "1" and an empty key is dropped. A scene
// is cut to an integer, 2.9 to 2, and must be above zero; a patch number may be zero or negative.
// A text scene ends the reading: its own cell and all later ones are lost, while earlier cells
// stay. "1", "+1" and "01" name the same patch, so 4 is replaced by 6 and the final 0 is ignored.
TEST(PlanetClaimStore, LoadKeepsTextKeysAndBuildsWithAPositiveScene) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
        std::set<std::string> claimed;
        Builds builds;
        // Zero only where there is no file; content that cannot be parsed still counts as a load
        // and gives 1.
        quint64 revision;
    };
    const Case cases[] = {
        {"no file", nullptr, {}, {}, 0},
        {"keys of other kinds", R"({"claimed":[1,"","2,0,0"]})", {"1", "2,0,0"}, {}, 1},
        {"no positive scene", R"({"claimed":[],"builds":{"0,0,0":{"x":4,"2":0}}})", {}, {}, 1},
        {"builds",
         R"({"claimed":["0,0,0"],"builds":{"0,0,0":{"1":7,"3":2.9,"4":null,"-2":5},"1,0,0":3,"2,0,0":{"0":1}}})",
         {"0,0,0"},
         {{"0,0,0", {{1, 7}, {3, 2}, {-2, 5}}}, {"2,0,0", {{0, 1}}}},
         1},
        {"a text scene ends the reading",
         R"({"claimed":["0,0,0"],"builds":{"1,0,0":{"1":4},"2,0,0":{"1":5,"2":"six"},"3,0,0":{"1":6}}})",
         {"0,0,0"},
         {{"1,0,0", {{1, 4}}}},
         1},
        {"a patch named twice keeps its first place and its last positive scene",
         R"({"claimed":[],"builds":{"0,0,0":{"1":4,"2":5,"+1":6,"01":0}}})",
         {},
         {{"0,0,0", {{1, 6}, {2, 5}}}},
         1},
        {"not JSON", "{", {}, {}, 1},
        {"not an object", R"(["0,0,0"])", {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the store, so the folder outlives it and is removed last.
        TempSaveFolder folder;
        if (c.content != nullptr) {
            TempSaveFolder::writeText(folder.path(kClaimsFile), c.content);
        }
        PlanetClaimStore store;
        // The spy has to be connected before load, or it would miss the signal being counted.
        QSignalSpy changed(&store, &PlanetClaimStore::changed);
        store.load();
        EXPECT_EQ(store.claims().claimed, c.claimed);
        EXPECT_EQ(store.claims().builds, c.builds);
        EXPECT_EQ(store.revision(), c.revision);
        EXPECT_EQ(static_cast<quint64>(changed.size()), c.revision);
    }
}

// The second argument supplies the claimed keys when the JSON has no usable list of them. Builds
// have no such fallback: an array in their place leaves them empty even though the old claims held
// one.
TEST(PlanetClaimStore, ClaimedKeysThatAreNotAListStayButBuildsAreAlwaysReplaced) {
    PlanetClaims kept;
    kept.claimed = {"5,5,5"};
    kept.recordBuild("5,5,5", 1, 2);
    const PlanetClaims loaded = PlanetClaims::fromJson(Json::parse(R"({"claimed":"0,0,0","builds":[]})"), kept);
    EXPECT_EQ(loaded.claimed, kept.claimed);
    EXPECT_TRUE(loaded.builds.empty());
}

// Claimed keys sort as text, not as numbers, so "10,0,0" comes before "2,0,0". Builds keep the
// order in which cells and patches first appeared: patch 3 is recorded again with scene 5 and
// stays ahead of patch 0. Four claims and four builds make the eight signals.
TEST(PlanetClaimStore, SavesSortedKeysAndBuildsInInsertionOrderAndReadsThemBack) {
    TempSaveFolder folder;
    PlanetClaimStore store;
    QSignalSpy changed(&store, &PlanetClaimStore::changed);
    store.claimCell(2, 0, 0);
    store.claimCell(0, 0, 0);
    store.claimCell(10, 0, 0);
    store.claimCell(-1, 0, 0);
    store.recordBuild(2, 0, 0, 3, 9);
    store.recordBuild(0, 0, 0, 1, 7);
    store.recordBuild(2, 0, 0, 0, 4);
    store.recordBuild(2, 0, 0, 3, 5);
    EXPECT_EQ(changed.size(), 8) << "every save raises the revision";

    // Compared byte for byte, so spacing and key order are part of the format being checked.
    const QByteArray expected =
        R"({"claimed":["-1,0,0","0,0,0","10,0,0","2,0,0"],"builds":{"2,0,0":{"3":5,"0":4},"0,0,0":{"1":7}}})";
    EXPECT_EQ(TempSaveFolder::readText(folder.path(kClaimsFile)), expected);
    EXPECT_EQ(store.toSyncJSON(), expected.toStdString());

    // A second store starts empty and has only the file to read from, which proves the round trip.
    PlanetClaimStore nextRun;
    nextRun.load();
    EXPECT_EQ(nextRun.claims(), store.claims());
}

TEST(PlanetClaimStore, AFailedSaveKeepsTheClaimAndStillRaisesTheRevision) {
    TempSaveFolder folder;
    auto files = std::make_shared<FailingFiles>();
    // Only the write operation fails; other file operations go on as usual.
    files->fails = [](const QString& operation, const QString&) { return operation == "write"; };
    folder.useFiles(files);
    PlanetClaimStore store;
    store.claimCell(1, 2, 3);
    EXPECT_EQ(store.claims().claimed, (std::set<std::string>{"1,2,3"}));
    EXPECT_EQ(store.revision(), 1u);
}

// The save made by claimCell must not overwrite text that could not be read. The copy's name ends
// in a varying part, hence the wildcard, and its content must equal the damaged text.
TEST(PlanetClaimStore, ADamagedFileIsKeptAsideBeforeTheNextSave) {
    TempSaveFolder folder;
    TempSaveFolder::writeText(folder.path(kClaimsFile), "[broken");
    PlanetClaimStore store;
    store.load();
    store.claimCell(0, 0, 0);
    const QStringList aside = QDir(folder.root()).entryList({"planet_claims.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TempSaveFolder::readText(folder.path(aside.front())), "[broken");
}

// Not everything skipped counts as a loss. Null values, a scene of 0 and a claimed number turned
// into text leave the file whole, so no copy is made; a text scene, a cell or section of the wrong
// type and a patch key that is no integer do require one.
TEST(PlanetClaimStore, AFileReadOnlyInPartIsKeptAsideBeforeTheNextSave) {
    struct Case {
        const char* name;
        QByteArray content;
        std::set<std::string> claimed;
        Builds builds;
        bool keptAside;
    };
    const Case cases[] = {
        {"whole file",
         R"({"claimed":["0,0,0",1],"builds":{"0,0,0":{"1":7,"2":null,"3":0},"1,0,0":null}})",
         {"0,0,0", "1"},
         {{"0,0,0", {{1, 7}}}},
         false},
        {"a text scene",
         R"({"claimed":["0,0,0"],"builds":{"1,0,0":{"1":4},"2,0,0":{"1":"five"}}})",
         {"0,0,0"},
         {{"1,0,0", {{1, 4}}}},
         true},
        {"a cell that is not an object",
         R"({"claimed":["0,0,0"],"builds":{"1,0,0":3,"2,0,0":{"1":5}}})",
         {"0,0,0"},
         {{"2,0,0", {{1, 5}}}},
         true},
        {"a patch key that is not an integer",
         R"({"claimed":[],"builds":{"1,0,0":{"x":4,"2":5}}})",
         {},
         {{"1,0,0", {{2, 5}}}},
         true},
        {"claimed keys that are not a list",
         R"({"claimed":"0,0,0","builds":{"1,0,0":{"1":4}}})",
         {},
         {{"1,0,0", {{1, 4}}}},
         true},
        {"builds that are not an object", R"({"claimed":["0,0,0"],"builds":[]})", {"0,0,0"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        TempSaveFolder::writeText(folder.path(kClaimsFile), c.content);
        PlanetClaimStore store;
        store.load();
        EXPECT_EQ(store.claims().claimed, c.claimed);
        EXPECT_EQ(store.claims().builds, c.builds);
        // Saves without any change to the claims, so setting the file aside depends on what load
        // found and not on an edit.
        store.save();
        // The copy must hold the original content, including the parts that load dropped;
        // otherwise they would be gone after the save.
        EXPECT_EQ(folder.keptAside(kClaimsFile), c.keptAside ? QByteArrayList{c.content} : QByteArrayList{});
    }
}

// The engine has to be initialised and the multiverse loaded before it is given the claims, so
// those two steps stop the test if they fail. The text comes straight from the store, which ties
// its format to what the engine accepts.
TEST(PlanetClaimStore, TheEngineTakesTheSyncText) {
    standin::reset();
    TempSaveFolder folder;
    PlanetClaimStore store;
    store.claimCell(0, 0, 0);
    store.recordBuild(0, 0, 0, 1, 7);
    auto engine = KessalEngine::create();
    ASSERT_EQ(engine->init(64, 48, 1.0), 0);
    ASSERT_EQ(engine->loadMultiverse(), 0);
    EXPECT_TRUE(engine->patchClaimSync(store.toSyncJSON())) << engine->lastError();
    engine->destroy();
}

}  // namespace
