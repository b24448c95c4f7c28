/*
 * Checks how the store reads, repairs, changes and writes swarm_store.json. The tests run in a
 * temporary save folder, write a file or call the store, and then compare the lists in memory, the
 * bytes on disk, the signals and the revision. A load that finds the file unusable leaves the
 * lists in memory alone, and the next write first puts that file aside. Changes such as
 * createGroup and addMember save at once, so a second store that loads from the same folder shows
 * what reached the disk.
 */
#include "swarm/swarm_store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "persona/emoji_catalog.h"
#include "support/failing_files.h"
#include "support/temp_save_folder.h"

namespace {

// A fixed clock makes default dates and the time part of new ids predictable. The value has whole
// milliseconds, so its text ends in .123 with no microseconds.
const QDateTime kNow(QDate(2026, 5, 6), QTime(7, 8, 9, 123), Qt::LocalTime);
const QString kNowText = QStringLiteral("2026-05-06T07:08:09.123");

// A whole file as the store writes it: an entity and a persona voter, a result with and one without an emoji
// asset, date-times with and without microseconds.
const QByteArray kWholeFile =
    R"({"groups":[{"id":"sw_1_1","name":"My crew","members":[)"
    R"({"type":"entity","entityId":"buddy_7","entityName":"Pip"},)"
    R"({"type":"emojiPersona","personaId":3,"personaName":"Nerd face","personaFile":"nerd_face_3d.png",)"
    R"("personaSysPrompt":"Be precise."}],"results":[{"id":"sr_1700000000000","question":"Jelly tonight?","votes":[)"
    R"({"memberName":"Pip","fullResponse":"Sure, yes.","voteWord":"yes"},)"
    R"({"memberName":"Nerd face","memberEmojiAsset":"assets/emoji/nerd_face_3d.png","fullResponse":"[No response]",)"
    R"("voteWord":""}],"at":"2025-12-31T23:59:58.000001"}],"createdAt":"2025-01-02T03:04:05.678"},)"
    R"({"id":"sw_2_2","name":"Swarm 02","members":[],"results":[],"createdAt":"2025-01-02T03:04:05.678901"}]})";

class SwarmStoreTest : public ::testing::Test {
protected:
    // Persona files are checked against this catalog on load, so its state must not carry over
    // from another test.
    void SetUp() override { EmojiCatalog::resetForTesting(); }

    QString file() const { return folder.path("swarm_store.json"); }
    void writeFile(const QByteArray& text) const { TempSaveFolder::writeText(file(), text); }
    QByteArray fileText() const { return TempSaveFolder::readText(file()); }

    static std::vector<QString> names(const SwarmStore& store) {
        std::vector<QString> result;
        for (const SwarmGroup& group : store.groups()) {
            result.push_back(group.name);
        }
        return result;
    }

    // Declared before the store, so it is built first and outlives it. The store is given no path
    // and finds its file through this folder.
    TempSaveFolder folder;
    SwarmStore store{[] { return kNow; }};
};

TEST_F(SwarmStoreTest, AWholeFileReadsBackAndIsWrittenAgainByteForByte) {
    writeFile(kWholeFile);
    store.load();
    ASSERT_EQ(store.groups().size(), 2u);
    const SwarmGroup& crew = store.groups().front();
    EXPECT_EQ(crew.members.at(0).type, SwarmMemberType::entity);
    EXPECT_EQ(crew.members.at(0).entityId, "buddy_7");
    EXPECT_EQ(crew.members.at(1).personaId, 3);
    EXPECT_EQ(crew.results.at(0).votes.at(1).memberEmojiAsset, "assets/emoji/nerd_face_3d.png");
    // The text ends in .000001: zero milliseconds go into the QDateTime and the one microsecond is
    // kept beside it, as QDateTime holds no finer part.
    EXPECT_EQ(crew.results.at(0).at.microsecond, 1);
    EXPECT_EQ(crew.createdAt.local, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 678), Qt::LocalTime));

    store.save();
    // Equal bytes also fix the number of decimals: .678 stays at three digits, while .678901 stays
    // at six because its microseconds are not zero.
    EXPECT_EQ(fileText(), kWholeFile);
    EXPECT_TRUE(folder.keptAside("swarm_store.json").isEmpty());

    SwarmStore nextRun;
    nextRun.load();
    EXPECT_EQ(nextRun.groups(), store.groups());
}

TEST_F(SwarmStoreTest, KeysAreWrittenInFileOrderWithoutNullsOrKeysOfTheOtherKind) {
    // The keys are out of order, with unknown and null ones among them. The type robot reads as an
    // entity, so its personaId of 3.5 is ignored and does not spoil the file as it would for an
    // emojiPersona.
    writeFile(
        R"({"other":1,"groups":[{"createdAt":"2025-01-02T03:04:05.000000","results":[{"at":"2025-01-02T03:04:05",)"
        R"("votes":[{"voteWord":"no","memberEmojiAsset":null,"fullResponse":"No.","memberName":"A","x":2}],)"
        R"("question":"Q","id":"sr_5"}],"members":[{"personaSysPrompt":null,"personaId":2,)"
        R"("entityId":"buddy_1","type":"emojiPersona"},{"personaId":3.5,"entityName":"B","type":"robot"}],)"
        R"("name":"N","id":"sw_9"}]})");
    store.load();
    store.save();
    EXPECT_EQ(fileText(),
              R"({"groups":[{"id":"sw_9","name":"N","members":[{"type":"emojiPersona","personaId":2},)"
              R"({"type":"entity","entityName":"B"}],"results":[{"id":"sr_5","question":"Q","votes":[)"
              R"({"memberName":"A","fullResponse":"No.","voteWord":"no"}],"at":"2025-01-02T03:04:05.000"}],)"
              R"("createdAt":"2025-01-02T03:04:05.000"}]})");
}

TEST_F(SwarmStoreTest, MissingValuesTakeTheirDefaults) {
    // A wrong JSON type refuses the whole file, while text that is no date, such as yesterday or
    // 30 February below, is replaced by the clock's time.
    writeFile(R"({"groups":[{"createdAt":"yesterday","results":[{"at":12}]}]})");
    store.load();
    EXPECT_TRUE(store.groups().empty()) << "an \"at\" that is no text makes the file unusable";

    writeFile(R"({"groups":[{"createdAt":"yesterday","members":null,"results":[{"at":"2025-02-30T00:00:00",)"
              R"("votes":[{}]}]},{}]})");
    store.load();
    ASSERT_EQ(store.groups().size(), 2u);
    const SwarmGroup& first = store.groups().front();
    EXPECT_TRUE(first.id.startsWith("sw_")) << first.id.toStdString();
    EXPECT_EQ(first.name, "Swarm");
    EXPECT_EQ(first.createdAt.toText(), kNowText);
    ASSERT_EQ(first.results.size(), 1u);
    // An id made up on load has the prefix sw_ for results as well; the rising counter keeps it
    // apart from the id of its list, made at the same clock time.
    EXPECT_TRUE(first.results[0].id.startsWith("sw_"));
    EXPECT_NE(first.results[0].id, first.id);
    EXPECT_EQ(first.results[0].question, "");
    EXPECT_EQ(first.results[0].at.toText(), kNowText);
    EXPECT_EQ(first.results[0].votes, std::vector<SwarmVoteEntry>{SwarmVoteEntry{}});
    EXPECT_EQ(store.groups()[1].name, "Swarm");
    EXPECT_TRUE(store.groups()[1].members.empty());

    store.save();
    // The date filled in on load is written out, so it becomes the list's lasting creation date.
    EXPECT_TRUE(fileText().contains(R"("createdAt":")" + kNowText.toUtf8() + R"("})"));
}

// ---- Loading and the revision ----

TEST_F(SwarmStoreTest, ANewStoreLoadsNothingWithoutAFileAndNamesItsFirstListSwarm01) {
    QSignalSpy changed(&store, &SwarmStore::changed);
    store.load();
    EXPECT_TRUE(store.groups().empty());
    // A missing file is a normal start: no signal and no new revision, unlike an unusable file,
    // which brings both.
    EXPECT_EQ(store.revision(), 0u);
    EXPECT_TRUE(changed.isEmpty());

    const SwarmGroup created = store.createGroup();
    EXPECT_EQ(created.name, "Swarm 01");
    EXPECT_EQ(store.selectedGroupId(), created.id);
    EXPECT_EQ(store.revision(), 1u);
    EXPECT_EQ(fileText(), R"({"groups":[{"id":")" + created.id.toUtf8() +
                              R"(","name":"Swarm 01","members":[],"results":[],"createdAt":")" + kNowText.toUtf8() +
                              R"("}]})");
}

TEST_F(SwarmStoreTest, AnUnusableFileKeepsTheListsRaisesTheRevisionAndIsKeptAsideBeforeTheNextWrite) {
    struct Case {
        const char* what;
        QByteArray content;
        // Kept is the list created before the load, so it marks the rows whose file is refused.
        // The first three files are usable and replace it, even with nothing.
        std::vector<QString> namesAfterLoad;
    };
    const Case cases[] = {
        {"an empty object", "{}", {}},
        {"null groups", R"({"groups":null})", {}},
        {"one good list", R"({"groups":[{"name":"From file"}]})", {"From file"}},
        {"not JSON", "{\"groups\":[", {"Kept"}},
        {"not an object", "[]", {"Kept"}},
        {"groups not an array", R"({"groups":{}})", {"Kept"}},
        {"a list that is a number", R"({"groups":[1]})", {"Kept"}},
        {"a fractional persona id", R"({"groups":[{"members":[{"type":"emojiPersona","personaId":3.5}]}]})", {"Kept"}},
        {"a voter that is a number", R"({"groups":[{"name":"Lost","members":[7]}]})", {"Kept"}},
        {"a type that is no text", R"({"groups":[{"members":[{"type":1}]}]})", {"Kept"}},
        {"a name that is no text", R"({"groups":[{"name":false}]})", {"Kept"}},
        {"a vote word that is no text", R"({"groups":[{"results":[{"votes":[{"voteWord":[]}]}]}]})", {"Kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempSaveFolder caseFolder;
        SwarmStore caseStore([] { return kNow; });
        // This saves too, so it must come before the test file is written, or it would overwrite
        // the content under test. The spy is made later still, so it counts the load alone.
        caseStore.createGroup("Kept");
        TempSaveFolder::writeText(caseFolder.path("swarm_store.json"), c.content);
        QSignalSpy changed(&caseStore, &SwarmStore::changed);

        caseStore.load();
        EXPECT_EQ(names(caseStore), c.namesAfterLoad);
        EXPECT_EQ(changed.size(), 1);

        const bool usable = c.namesAfterLoad != std::vector<QString>{"Kept"};
        caseStore.createGroup("Next");
        // The refused file is put aside by the write in createGroup, with its bytes unchanged; a
        // file that was read in full is simply replaced.
        EXPECT_EQ(caseFolder.keptAside("swarm_store.json"), usable ? QByteArrayList{} : QByteArrayList{c.content});
        SwarmStore reread;
        reread.load();
        // After a refused load both Kept and Next reach the disk; after the empty object just Next
        // does.
        std::vector<QString> expected = c.namesAfterLoad;
        expected.push_back("Next");
        EXPECT_EQ(names(reread), expected);
    }
}

TEST_F(SwarmStoreTest, ALoadSelectsTheFirstListOnlyWhenNoneIsSelectedAndKeepsAVanishedSelection) {
    writeFile(R"({"groups":[{"id":"sw_a","name":"A"},{"id":"sw_b","name":"B"},{"id":"sw_c","name":"C"}]})");
    QSignalSpy selected(&store, &SwarmStore::selectedGroupIdChanged);
    store.load();
    EXPECT_EQ(store.selectedGroupId(), "sw_a");

    store.setSelectedGroupId(QStringLiteral("sw_b"));
    store.setSelectedGroupId(QStringLiteral("sw_b"));
    // One signal comes from the load that picked sw_a and one from the change to sw_b; setting
    // sw_b again is silent.
    EXPECT_EQ(selected.size(), 2);
    EXPECT_EQ(store.revision(), 1u) << "selecting saves nothing and raises nothing";
    store.load();
    EXPECT_EQ(store.selectedGroupId(), "sw_b");
    EXPECT_EQ(store.selectedGroup()->name, "B");

    // sw_b is gone from this file. The stored id stays as it was, and selectedGroup falls back to
    // the first list at lookup.
    writeFile(R"({"groups":[{"id":"sw_c","name":"C"},{"id":"sw_a","name":"A"}]})");
    store.load();
    EXPECT_EQ(store.selectedGroupId(), "sw_b");
    EXPECT_EQ(store.selectedGroup()->name, "C") << "a selection that matches no list falls back to the first";
}

TEST_F(SwarmStoreTest, ALegacyFileInTheDocumentsFolderMovesInOnTheFirstLoad) {
    TempSaveFolder::writeText(folder.documents() + "/swarm_store.json", R"({"groups":[{"id":"sw_old","name":"Old"}]})");
    store.load();
    EXPECT_EQ(names(store), std::vector<QString>{"Old"});
    EXPECT_FALSE(QFileInfo::exists(folder.documents() + "/swarm_store.json"));
    // The bytes match the old file, with no creation date filled in, so the file was moved and not
    // written anew.
    EXPECT_EQ(fileText(), R"({"groups":[{"id":"sw_old","name":"Old"}]})");
}

// ---- Checked values ----

TEST_F(SwarmStoreTest, UnsafeEntityIdsAndFilesOutsideTheCatalogAreDroppedAndTheFileKeptAside) {
    struct Case {
        const char* what;
        const char* member;
        const char* vote;
        SwarmMember expectedMember;
        std::optional<QString> expectedAsset;
        // True where a value was dropped: writing the lists back would lose it, so the old file is
        // put aside first.
        bool keptAside;
    };
    // The voter expected once its id is dropped. The name stays, and the JSON rows without a type
    // read as entities.
    SwarmMember entity;
    entity.entityName = "Pip";
    SwarmMember persona;
    persona.type = SwarmMemberType::emojiPersona;
    persona.personaId = 1;
    // The last two rows end in a file name that the catalog has, so both the folder and the name
    // must fit for an asset to be kept.
    const Case cases[] = {
        {"a safe id", R"({"entityId":"buddy_7","entityName":"Pip"})", R"({})",
         [&] {
             SwarmMember m = entity;
             m.entityId = "buddy_7";
             return m;
         }(),
         std::nullopt, false},
        {"a path as id", R"({"entityId":"../../etc","entityName":"Pip"})", R"({})", entity, std::nullopt, true},
        {"a separator in the id", R"({"entityId":"a/b","entityName":"Pip"})", R"({})", entity, std::nullopt, true},
        {"an empty id", R"({"entityId":"","entityName":"Pip"})", R"({})", entity, std::nullopt, true},
        {"a catalog file", R"({"type":"emojiPersona","personaId":1,"personaFile":"smiling_face_3d.png"})",
         R"({"memberEmojiAsset":"assets/emoji/smiling_face_3d.png"})",
         [&] {
             SwarmMember m = persona;
             m.personaFile = "smiling_face_3d.png";
             return m;
         }(),
         QString("assets/emoji/smiling_face_3d.png"), false},
        {"a path as file", R"({"type":"emojiPersona","personaId":1,"personaFile":"../../../home/u/.ssh/id"})", R"({})",
         persona, std::nullopt, true},
        {"a file the catalog lacks", R"({"type":"emojiPersona","personaId":1,"personaFile":"mine.png"})", R"({})",
         persona, std::nullopt, true},
        {"an asset outside the emoji folder", R"({"type":"emojiPersona","personaId":1})",
         R"({"memberEmojiAsset":"/etc/smiling_face_3d.png"})", persona, std::nullopt, true},
        {"an asset path climbing out", R"({"type":"emojiPersona","personaId":1})",
         R"({"memberEmojiAsset":"assets/emoji/../../smiling_face_3d.png"})", persona, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempSaveFolder caseFolder;
        const QByteArray content = QByteArray(R"({"groups":[{"name":"G","members":[)") + c.member +
                                   R"(],"results":[{"votes":[)" + c.vote + "]}]}]}";
        TempSaveFolder::writeText(caseFolder.path("swarm_store.json"), content);
        SwarmStore caseStore([] { return kNow; });
        caseStore.load();
        ASSERT_EQ(caseStore.groups().size(), 1u) << "the rest of the file is read";
        EXPECT_EQ(caseStore.groups()[0].members, std::vector<SwarmMember>{c.expectedMember});
        EXPECT_EQ(caseStore.groups()[0].results.at(0).votes.at(0).memberEmojiAsset, c.expectedAsset);
        caseStore.save();
        EXPECT_EQ(caseFolder.keptAside("swarm_store.json"), c.keptAside ? QByteArrayList{content} : QByteArrayList{});
    }
}

// ---- Changes ----

TEST_F(SwarmStoreTest, NewListsAreNumberedByTheirCountUnlessNamed) {
    struct Case {
        int existing;
        QString name;
        QString expected;
    };
    // The number is the count of lists plus one, padded to two digits: 9 lists give 10 and 99 give
    // 100. The lists already there are all named x, so their names play no part.
    const Case cases[] = {
        {0, "", "Swarm 01"}, {1, "", "Swarm 02"}, {9, "", "Swarm 10"}, {99, "", "Swarm 100"}, {0, "My crew", "My crew"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        TempSaveFolder caseFolder;
        SwarmStore caseStore([] { return kNow; });
        for (int n = 0; n < c.existing; ++n) {
            caseStore.createGroup("x");
        }
        const SwarmGroup created = caseStore.createGroup(c.name);
        EXPECT_EQ(created.name, c.expected);
        EXPECT_EQ(caseStore.groups().back(), created);
        EXPECT_EQ(caseStore.selectedGroupId(), created.id);
    }
}

TEST_F(SwarmStoreTest, IdsCarryTheClockAndARisingCounter) {
    const QStringList first = store.newId().split('_');
    const QStringList second = store.newId().split('_');
    ASSERT_EQ(first.size(), 3);
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(first[0], "sw");
    // The clock stands still here, so the counter alone tells two ids apart.
    EXPECT_EQ(first[1], QString::number(kNow.toMSecsSinceEpoch()));
    // Compares the step and not the start, so the test holds whatever value the counter began
    // with.
    EXPECT_EQ(second[2].toULongLong(), first[2].toULongLong() + 1);
}

TEST_F(SwarmStoreTest, VotersAreKeyedByKindAndIdAndEveryChangeIsOnDiskAtOnce) {
    const QString id = store.createGroup().id;
    EmojiPersona nerd{3, "Nerd face", "nerd_face_3d.png", "Be precise."};
    const SwarmMember voter = SwarmMember::fromPersona(nerd);
    EXPECT_EQ(voter.memberKey(), "emoji:3");

    store.addMember(id, voter);
    const quint64 afterAdd = store.revision();
    // The key is built from kind and id, so a new name does not make a new voter: the second add
    // is dropped and the revision stays.
    nerd.name = "Renamed";
    store.addMember(id, SwarmMember::fromPersona(nerd));
    store.addMember("no such list", voter);
    EXPECT_EQ(store.revision(), afterAdd) << "a voter already there, or no list, changes nothing";

    SwarmMember entity;
    entity.entityId = "3";
    store.addMember(id, entity);
    ASSERT_EQ(store.groups()[0].members.size(), 2u) << "an entity and a persona with the same id differ";

    SwarmStore reread;
    reread.load();
    EXPECT_EQ(reread.groups(), store.groups());

    SwarmResult older{"sr_1", "First?", {}, {kNow, 0}};
    SwarmResult newer{"sr_2", "Second?", {{"Nerd face", "assets/emoji/nerd_face_3d.png", "Yes!", "yes"}}, {kNow, 5}};
    store.addResult(id, older);
    store.addResult(id, newer);
    store.removeMember(id, voter);
    reread.load();
    // Results are stored newest first, so the one added last leads.
    ASSERT_EQ(reread.groups()[0].results, (std::vector<SwarmResult>{newer, older}));
    EXPECT_EQ(reread.groups()[0].members, std::vector<SwarmMember>{entity});

    const quint64 before = store.revision();
    store.addResult("no such list", older);
    store.removeMember("no such list", voter);
    // Unlike addMember, these two raise the revision even when no list matches.
    EXPECT_EQ(store.revision(), before + 2);
}

TEST_F(SwarmStoreTest, AFailedWriteKeepsTheListsInMemoryAndStillRaisesTheRevision) {
    auto files = std::make_shared<FailingFiles>();
    files->fails = [](const QString& operation, const QString&) { return operation == "write"; };
    folder.useFiles(files);
    const SwarmGroup created = store.createGroup("Unsaved");
    EXPECT_EQ(names(store), std::vector<QString>{"Unsaved"});
    // The revision counts changes in memory, not successful writes.
    EXPECT_EQ(store.revision(), 1u);
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_F(SwarmStoreTest, ADamagedFileThatCannotBeKeptAsideIsNotOverwritten) {
    writeFile("{broken");
    store.load();
    auto files = std::make_shared<FailingFiles>();
    files->fails = [](const QString& operation, const QString&) { return operation == "rename"; };
    // Put in after the load, so the load reads the file normally and the failure hits the step
    // that puts it aside. The store then gives up the write, which leaves the broken file, the
    // sole copy of its data, in place.
    folder.useFiles(files);
    store.createGroup("New");
    EXPECT_EQ(fileText(), "{broken");
    EXPECT_EQ(names(store), std::vector<QString>{"New"});
}

}  // namespace
