/*
 * Checks the life of the planet view settings: read from planet_view.json, held by a store, saved
 * again and sent to the engine. The store tests work in a temporary save folder, and further
 * stores built on the same folder play the next run of the program. The fixture tests start an
 * engine and read the logged calls to see what each setter received. Reading and applying limit
 * values differently, so a record may hold a number that the engine never gets.
 */
#include "multiverse/planet_view_settings.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/kessal_engine.h"
#include "multiverse/planet_view_store.h"
#include "support/call_log_reading.h"
#include "support/failing_files.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

namespace {

const char* kViewFile = "planet_view.json";

// Starts from the defaults, so an expected record names only the fields that differ from them.
PlanetViewSettings with(const std::function<void(PlanetViewSettings&)>& change) {
    PlanetViewSettings settings = PlanetViewSettings::defaults();
    change(settings);
    return settings;
}

TEST(PlanetViewSettings, LoadTakesEachKeyOrItsDefaultAndAnyWrongKindGivesAllDefaults) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
        PlanetViewSettings expected;
    };
    const PlanetViewSettings defaults = PlanetViewSettings::defaults();
    // A missing or null key takes its default, but one value of the wrong kind discards the whole
    // file: a text for stream_max also loses the valid draw_distance of 20000. The stream cap is
    // rounded and held to the int range, so 1e20 gives 2147483647, yet 5 stays 5 because the
    // engine's limits are not applied here. The orb detail is already limited to 0 to 3 on
    // reading.
    const Case cases[] = {
        {"no file", nullptr, defaults},
        {"every key",
         R"({"stream_max":1500,"draw_distance":30000.0,"max_orbit_distance":900.5,"detail_distance":2500,)"
         R"("show_background_planets":false,"player_orb_detail":1})",
         {1500, 30000, 900.5, 2500, false, 1}},
        {"only the orbit limit", R"({"max_orbit_distance":5000})", with([](auto& s) {
             // A draw distance that is absent or null follows the orbit limit given in the file,
             // not its own default of 12000.
             s.drawDistance = 5000;
             s.maxOrbitDistance = 5000;
         })},
        {"a null draw distance", R"({"draw_distance":null,"max_orbit_distance":30000})", with([](auto& s) {
             s.drawDistance = 30000;
             s.maxOrbitDistance = 30000;
         })},
        {"nulls", R"({"stream_max":null,"show_background_planets":null,"player_orb_detail":null})", defaults},
        {"orb detail above the range", R"({"player_orb_detail":7})", with([](auto& s) { s.playerOrbDetail = 3; })},
        {"orb detail below the range", R"({"player_orb_detail":-0.5})", with([](auto& s) { s.playerOrbDetail = 0; })},
        {"a half rounds away from zero", R"({"stream_max":47.5})", with([](auto& s) { s.streamMax = 48; })},
        {"a negative half", R"({"stream_max":-2.5})", with([](auto& s) { s.streamMax = -3; })},
        {"out of the engine range", R"({"stream_max":5})", with([](auto& s) { s.streamMax = 5; })},
        {"a huge count", R"({"stream_max":1e20})", with([](auto& s) { s.streamMax = 2147483647; })},
        {"a count as text", R"({"stream_max":"48","draw_distance":20000})", defaults},
        {"a flag as a number", R"({"show_background_planets":0,"stream_max":100})", defaults},
        {"a distance as text", R"({"detail_distance":"far"})", defaults},
        {"not JSON", "{", defaults},
        {"not an object", "[48]", defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        if (c.content != nullptr) {
            TempSaveFolder::writeText(folder.path(kViewFile), c.content);
        }
        PlanetViewStore store;
        EXPECT_EQ(store.load(), c.expected);
        EXPECT_EQ(store.settings(), c.expected);
    }
}

TEST(PlanetViewSettings, TheDefaultsAreWrittenAsOneCompactLineInFileOrder) {
    TempSaveFolder folder;
    PlanetViewStore store;
    QSignalSpy changed(&store, &PlanetViewStore::changed);
    store.save(PlanetViewSettings::defaults());
    // The distances are written with ".0" even when they are whole, while the cap and the orb
    // level are written as integers. The text is compared exactly, so the order of the keys
    // matters too.
    EXPECT_EQ(TempSaveFolder::readText(folder.path(kViewFile)),
              R"({"stream_max":48,"draw_distance":12000.0,"max_orbit_distance":12000.0,"detail_distance":950.0,)"
              R"("show_background_planets":true,"player_orb_detail":3})");
    EXPECT_EQ(changed.size(), 1);
}

TEST(PlanetViewSettings, TheLastOfManyQuickSavesWinsAndIsReadBack) {
    TempSaveFolder folder;
    PlanetViewStore store;
    const PlanetViewSettings last{1500, 2500, 800, 3999.5, true, 2};
    // The caps run from 8 to 998 and the other fields vary as well, so an older save that landed
    // last would show up as a different record.
    for (int step = 0; step < 100; ++step) {
        store.save({8 + step * 10, 20000.25 + step, 30000, 400, step % 2 == 0, step % 4});
    }
    QFuture<void> written = store.save(last);
    PlanetViewStore nextRun;
    // This load comes before the wait below on purpose: it must give the last saved value even if
    // that value has not reached the disk yet.
    EXPECT_EQ(nextRun.load(), last) << "a load while the writes run reads the last value";
    written.waitForFinished();
    EXPECT_EQ(TempSaveFolder::readText(folder.path(kViewFile)), QByteArray::fromStdString(last.toJson().dump()));
    PlanetViewStore afterTheWrites;
    EXPECT_EQ(afterTheWrites.load(), last);
}

TEST(PlanetViewSettings, AFailedWriteIsIgnoredAndADamagedFileIsKeptAside) {
    TempSaveFolder folder;
    TempSaveFolder::writeText(folder.path(kViewFile), "{oops");
    auto files = std::make_shared<FailingFiles>();
    bool failWrites = true;
    // The flag is captured by reference, so clearing it later lets writes through without
    // installing other files. The path test limits the failure to the settings file; a copy whose
    // name ends in another suffix is not affected.
    files->fails = [&failWrites](const QString& operation, const QString& path) {
        return failWrites && operation == "write" && path.endsWith(kViewFile);
    };
    folder.useFiles(files);
    PlanetViewStore store;
    EXPECT_EQ(store.load(), PlanetViewSettings::defaults());
    const PlanetViewSettings changed{64, 2000, 400, 200, true, 1};
    // Waiting matters here, because the flag is changed below and a write still running could
    // otherwise see the new value and succeed.
    store.save(changed).waitForFinished();
    EXPECT_EQ(store.settings(), changed) << "the value stays for this run";

    failWrites = false;
    // The value equals the one the store already holds, but it never reached the disk, so this
    // save has to write it all the same. It also has to keep the damaged text, which the failed
    // attempt must not have lost.
    store.save(changed).waitForFinished();
    const QStringList aside = QDir(folder.root()).entryList({"planet_view.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TempSaveFolder::readText(folder.path(aside.front())), "{oops");
    PlanetViewStore nextRun;
    EXPECT_EQ(nextRun.load(), changed);
}

TEST(PlanetViewSettings, AFileWithAValueOfAnotherKindIsKeptAsideBeforeTheNextSave) {
    struct Case {
        const char* name;
        QByteArray content;
        PlanetViewSettings settings;
        bool keptAside;
    };
    // Null is an accepted value, so the first file counts as fully read. In the second the number
    // 0 is no boolean, the cap of 100 is dropped with the rest, and the file must be kept before
    // the defaults replace it.
    const Case cases[] = {
        {"whole file", R"({"stream_max":100,"show_background_planets":null})", with([](auto& s) { s.streamMax = 100; }),
         false},
        {"a flag as a number", R"({"stream_max":100,"show_background_planets":0})", PlanetViewSettings::defaults(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        TempSaveFolder::writeText(folder.path(kViewFile), c.content);
        PlanetViewStore store;
        EXPECT_EQ(store.load(), c.settings);
        store.save(store.settings());
        EXPECT_EQ(folder.keptAside(kViewFile), c.keptAside ? QByteArrayList{c.content} : QByteArrayList{});
    }
}

// Gives each test a started engine with the multiverse loaded, and helpers that read the engine
// calls back from the log. The engine is destroyed explicitly after each test.
class PlanetViewApply : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the engine is created, so that nothing from an earlier test is
        // mixed with this one's calls.
        standin::reset();
        m_engine = KessalEngine::create();
        ASSERT_EQ(m_engine->init(64, 48, 1.0), 0);
        ASSERT_EQ(m_engine->loadMultiverse(), 0);
    }
    void TearDown() override { m_engine->destroy(); }

    // The arguments after the handle of each setter's last call, in the order the record sends them.
    static std::vector<std::vector<std::string>> sent() {
        std::vector<std::vector<std::string>> values;
        for (const char* name : {"KessalMultiverseSetStreamMax", "KessalMultiverseSetDrawDistance",
                                 "KessalMultiverseSetMaxOrbitDistance", "KessalMultiverseSetDetailDistance",
                                 "KessalMultiverseSetBackgroundPlanetsVisible", "KessalConstructSetPlayerOrbDetail"}) {
            std::vector<std::string> args = standin::lastArgs(name);
            // The first argument is the engine handle, which is dropped here. Erasing needs a list
            // that is not empty, so each of the six setters must have been called before sent() is
            // used.
            args.erase(args.begin());
            values.push_back(args);
        }
        return values;
    }
    static std::vector<std::string> setterOrder() {
        std::vector<std::string> order;
        for (const std::string& name : standin::calledExports()) {
            // The orb detail setter has another prefix than the other five and has to be named by
            // itself.
            if (name.starts_with("KessalMultiverseSet") || name == "KessalConstructSetPlayerOrbDetail") {
                order.push_back(name);
            }
        }
        return order;
    }

    KessalEngine& engine() { return *m_engine; }

private:
    std::shared_ptr<KessalEngine> m_engine;
};

TEST_F(PlanetViewApply, EachValueIsLimitedToTheEngineRangeInFileOrderAndTheRecordKeepsIt) {
    using standin::real;
    struct Case {
        PlanetViewSettings settings;
        std::vector<std::vector<std::string>> sent;
    };
    // The first two rows push every number past a limit, and between them they show both ends: 8
    // to 2000 for the cap, 2000 to 80000 for the draw distance, 400 to 80000 for the orbit limit,
    // 200 to 4000 for the detail and 0 to 3 for the orb. The third row is in range and passes
    // unchanged. Flags are logged as "1" or "0".
    const Case cases[] = {
        {{5, 100, 90000, 5000, false, 9}, {{"8"}, {real(2000)}, {real(80000)}, {real(4000)}, {"0"}, {"3"}}},
        {{2500, 90000, 100, 50, true, -1}, {{"2000"}, {real(80000)}, {real(400)}, {real(200)}, {"1"}, {"0"}}},
        {{1500, 30000.5, 800, 950, true, 2}, {{"1500"}, {real(30000.5)}, {real(800)}, {real(950)}, {"1"}, {"2"}}},
    };
    for (const Case& c : cases) {
        // The copy shows that the limits touch only what is sent: a cap of 5 reaches the engine as
        // 8 but stays 5 in the record.
        const PlanetViewSettings before = c.settings;
        c.settings.apply(engine());
        EXPECT_EQ(sent(), c.sent);
        EXPECT_EQ(c.settings, before);
    }
    const std::vector<std::string> order = setterOrder();
    // Without six entries, end() - 6 below would point before the start of the list.
    ASSERT_GE(order.size(), 6u);
    // Every row above added its calls to the log, so only the last six, those of the final row,
    // are compared.
    EXPECT_EQ(
        std::vector<std::string>(order.end() - 6, order.end()),
        (std::vector<std::string>{"KessalMultiverseSetStreamMax", "KessalMultiverseSetDrawDistance",
                                  "KessalMultiverseSetMaxOrbitDistance", "KessalMultiverseSetDetailDistance",
                                  "KessalMultiverseSetBackgroundPlanetsVisible", "KessalConstructSetPlayerOrbDetail"}));
}

TEST_F(PlanetViewApply, LoadAndApplySendsTheFileAndGivesItsRecord) {
    TempSaveFolder folder;
    TempSaveFolder::writeText(folder.path(kViewFile), R"({"stream_max":1500,"player_orb_detail":7})");
    // The file gives just two keys. The orb level 7 becomes 3 on reading, while 1500 is within the
    // engine's range and is sent as it is.
    const PlanetViewSettings loaded = PlanetViewSettings::loadAndApply(engine());
    EXPECT_EQ(loaded, with([](auto& s) {
                  s.streamMax = 1500;
                  s.playerOrbDetail = 3;
              }));
    EXPECT_EQ(sent().front(), std::vector<std::string>{"1500"});
    // The loaded record must also be the one held by the shared store, so that later readers of
    // that store see what the engine was given.
    EXPECT_EQ(PlanetViewStore::instance().settings(), loaded);
}

}  // namespace
