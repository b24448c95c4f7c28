/*
 * Checks how the seven resource counters are read from JSON, raised by pickup events and written
 * back. A test that builds a store first makes a temporary save folder and puts a file there if it
 * needs one, because load() and applyEvents() take no path and work on that folder. The store's
 * revision and its changed signal are checked beside the counters, since they tell whether a load
 * or a batch of pickups took effect.
 */
#include "multiverse/planet_resource_store.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/failing_files.h"
#include "support/temp_save_folder.h"

namespace {

using Counts = std::array<std::int64_t, 7>;

const char* kResourcesFile = "planet_resources.json";

TEST(PlanetResourceStore, LoadCopiesTheCountsUpToTheFirstElementThatIsNotANumber) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
        Counts counts;
        quint64 revision;
    };
    // A real is cut toward zero (1.9 gives 1, -3.7 gives -3), null counts as 0 and the copying
    // goes on, and 1e30 is held at INT64_MAX. A text or a boolean ends the copying, so the 7 after
    // it is not taken. A file that exists raises the revision to 1 even when nothing in it can be
    // used; only a missing file leaves it at 0.
    const Case cases[] = {
        {"no file", nullptr, {}, 0},
        {"a short list", R"({"counts":[5,0,2]})", {5, 0, 2, 0, 0, 0, 0}, 1},
        {"reals and null", R"({"counts":[1.9,null,3]})", {1, 0, 3, 0, 0, 0, 0}, 1},
        {"a text stops the copying", R"({"counts":[4,"x",7]})", {4, 0, 0, 0, 0, 0, 0}, 1},
        {"nine numbers", R"({"counts":[1,2,3,4,5,6,7,8,9]})", {1, 2, 3, 4, 5, 6, 7}, 1},
        {"a boolean stops the copying", R"({"counts":[2,true,7]})", {2, 0, 0, 0, 0, 0, 0}, 1},
        {"huge and negative", R"({"counts":[1e30,-3.7]})", {INT64_MAX, -3, 0, 0, 0, 0, 0}, 1},
        {"not JSON", "{", {}, 1},
        {"not an object", "[1,2,3]", {}, 1},
        {"counts not a list", R"({"counts":{"0":4}})", {}, 1},
        {"no counts", R"({"other":[1]})", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        if (c.content != nullptr) {
            TempSaveFolder::writeText(folder.path(kResourcesFile), c.content);
        }
        PlanetResourceStore store;
        QSignalSpy changed(&store, &PlanetResourceStore::changed);
        store.load();
        EXPECT_EQ(store.counts(), c.counts);
        EXPECT_EQ(store.revision(), c.revision);
        // The revision starts at 0, so after one load it must equal the number of signals.
        EXPECT_EQ(static_cast<quint64>(changed.size()), c.revision);
    }
}

TEST(PlanetResourceStore, AShorterListLeavesTheLaterCountersAsTheyWere) {
    const PlanetResourceCounts kept{{9, 9, 9, 9, 9, 9, 9}};
    // The null overwrites the second 9 with 0, while the places past the end of the list keep
    // their 9.
    EXPECT_EQ(PlanetResourceCounts::fromJson({{"counts", {1, nullptr}}}, kept).counts, (Counts{1, 0, 9, 9, 9, 9, 9}));
    // The text ends the copying at the second place, so that 9 stays and the 2 behind it is
    // ignored.
    EXPECT_EQ(PlanetResourceCounts::fromJson({{"counts", {1, "x", 2}}}, kept).counts, (Counts{1, 9, 9, 9, 9, 9, 9}));
}

TEST(PlanetResourceStore, PickupsInRangeAreAddedWrittenOnceAndReadBackNextRun) {
    TempSaveFolder folder;
    auto files = std::make_shared<FailingFiles>();
    folder.useFiles(files);
    PlanetResourceStore store;
    QSignalSpy changed(&store, &PlanetResourceStore::changed);

    // The pairs are biome and amount. Biomes 9 and -1 lie outside 0 to 6, so this batch has no
    // effect at all.
    store.applyEvents({{9, 5}, {-1, 2}});
    EXPECT_EQ(store.counts(), Counts{});
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(QFile::exists(folder.path(kResourcesFile))) << "nothing added, nothing written";

    // Biome 2 gets 3 + 1 = 4 and biome 6 gets 2. The pair for biome 9 is dropped without spoiling
    // the rest, and the whole batch costs one revision and one write.
    store.applyEvents({{2, 3}, {9, 5}, {2, 1}, {6, 2}});
    EXPECT_EQ(store.counts(), (Counts{0, 0, 4, 0, 0, 0, 2}));
    EXPECT_EQ(store.revision(), 1u);
    EXPECT_EQ(files->count("write", folder.path(kResourcesFile)), 1);
    EXPECT_EQ(TempSaveFolder::readText(folder.path(kResourcesFile)), R"({"counts":[0,0,4,0,0,0,2]})");

    PlanetResourceStore nextRun;
    nextRun.load();
    EXPECT_EQ(nextRun.counts(), store.counts());
}

TEST(PlanetResourceStore, AFailedWriteKeepsTheCountsButRaisesNothing) {
    TempSaveFolder folder;
    auto files = std::make_shared<FailingFiles>();
    files->fails = [](const QString& operation, const QString&) { return operation == "write"; };
    folder.useFiles(files);
    PlanetResourceStore store;
    store.applyEvents({{1, 2}});
    EXPECT_EQ(store.counts(), (Counts{0, 2, 0, 0, 0, 0, 0}));
    // The revision moves only when the write succeeds, although the pickup already counts in
    // memory.
    EXPECT_EQ(store.revision(), 0u);
}

TEST(PlanetResourceStore, SumsSaturate) {
    TempSaveFolder folder;
    // This is one below INT64_MAX, so adding 5 would overflow a signed sum; the counter has to
    // stop at the limit.
    TempSaveFolder::writeText(folder.path(kResourcesFile), R"({"counts":[9223372036854775806]})");
    PlanetResourceStore store;
    store.load();
    store.applyEvents({{0, 5}});
    EXPECT_EQ(store.counts()[0], INT64_MAX);
}

TEST(PlanetResourceStore, ADamagedFileIsKeptAsideBeforeThePickupsReplaceIt) {
    TempSaveFolder folder;
    TempSaveFolder::writeText(folder.path(kResourcesFile), "{not json");
    PlanetResourceStore store;
    store.load();
    store.applyEvents({{4, 1}});
    const QStringList aside = QDir(folder.root()).entryList({"planet_resources.json.corrupt-*"}, QDir::Files);
    // An assertion, because front() below needs a list that is not empty.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TempSaveFolder::readText(folder.path(aside.front())), "{not json");
    EXPECT_EQ(TempSaveFolder::readText(folder.path(kResourcesFile)), R"({"counts":[0,0,0,0,1,0,0]})");
}

TEST(PlanetResourceStore, AFileReadOnlyInPartIsKeptAsideBeforeThePickupsReplaceIt) {
    struct Case {
        const char* name;
        QByteArray content;
        Counts counts;
        bool keptAside;
    };
    // Null in place of a number or of the whole list is no damage, nor is a real that loses its
    // fraction. Only content that the load had to leave out calls for a copy.
    const Case cases[] = {
        {"whole file", R"({"counts":[5,null,2.5,0,0,0,1]})", {5, 0, 2, 0, 0, 0, 1}, false},
        {"no counts", R"({"counts":null})", {}, false},
        {"a text stops the copying", R"({"counts":[4,"x",7]})", {4, 0, 0, 0, 0, 0, 0}, true},
        {"counts not a list", R"({"counts":{"0":4}})", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        TempSaveFolder::writeText(folder.path(kResourcesFile), c.content);
        PlanetResourceStore store;
        store.load();
        EXPECT_EQ(store.counts(), c.counts);
        // An amount of 0 changes no counter, yet with a valid biome it is enough to have a partly
        // read file kept aside.
        store.applyEvents({{6, 0}});
        EXPECT_EQ(folder.keptAside(kResourcesFile), c.keptAside ? QByteArrayList{c.content} : QByteArrayList{});
    }
}

}  // namespace
