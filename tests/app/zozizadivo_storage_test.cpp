/*
 * Opens the save folder inside a temporary documents folder and checks what the opening does to
 * the disk: the write probe, the subfolders, the removal of stale temporaries and the move of
 * legacy folders. A test lays out the disk first, then calls root(), whose first successful call
 * does this work, and reads the disk afterwards. The fixture puts a FailingFiles under the
 * storage, which logs operations and refuses those its predicate picks, so failures need no
 * special permissions or second disk. Tests that loop over full openings make a new TempSaveFolder
 * for each case, so that each starts from an unopened folder.
 */
#include "app/zozizadivo_storage.h"

#include <filesystem>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include "app/store_files.h"
#include "support/failing_files.h"
#include "support/temp_save_folder.h"

namespace {

namespace fs = std::filesystem;

class ZozizadivoStorageTest : public ::testing::Test {
protected:
    // The failing files are in place before the test body runs, so the first root() already goes
    // through them. The fixture keeps its own pointer so that a test can set the predicate and
    // read the log later.
    ZozizadivoStorageTest() : files(std::make_shared<FailingFiles>()) { folder.useFiles(files); }

    // Relative to the documents folder, where the legacy data lies; folder.path() is relative to
    // the save folder instead.
    QString doc(const QString& relative) const { return folder.documents() + "/" + relative; }
    // Does not follow links, so a dangling link counts as existing. QFileInfo::exists() would call
    // it missing.
    static bool exists(const QString& path) {
        return fs::symlink_status(path.toStdString()).type() != fs::file_type::not_found;
    }
    // Gives the target as it is stored in the link, so a test can tell a link that was recreated
    // from one that was resolved.
    static QString linkTarget(const QString& path) {
        return QString::fromStdString(fs::read_symlink(path.toStdString()).string());
    }
    // The target is stored as given and need not exist, which lets a test make dangling links.
    static void link(const QString& target, const QString& path) {
        fs::create_symlink(target.toStdString(), path.toStdString());
    }
    // Hidden brings in dot files such as the probe, and System brings in dangling links and pipes,
    // which QDir otherwise leaves out. Sorting by name lets whole lists be compared.
    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    TempSaveFolder folder;
    std::shared_ptr<FailingFiles> files;
};

// The root does not exist before this call. Only a folder that was already there is probed, so the
// log must hold no write of the probe file.
TEST_F(ZozizadivoStorageTest, FreshRootIsCreatedWithoutProbeAndGetsItsFourSubfolders) {
    EXPECT_EQ(ZozizadivoStorage::root(), folder.root());
    EXPECT_EQ(entries(folder.root()), QStringList({"characters", "data", "models", "scenes"}));
    EXPECT_EQ(files->count("write", folder.path(".write_probe")), 0);
}

TEST_F(ZozizadivoStorageTest, ExistingRootIsProbedOnceARunAndTheProbeRemoved) {
    QDir().mkpath(folder.root());
    EXPECT_EQ(ZozizadivoStorage::root(), folder.root());
    // This call must rest on the first one's success; a second probe would make the count below 2.
    EXPECT_EQ(ZozizadivoStorage::root(), folder.root());
    EXPECT_EQ(files->count("write", folder.path(".write_probe")), 1);
    EXPECT_FALSE(exists(folder.path(".write_probe")));
}

TEST_F(ZozizadivoStorageTest, UnwritableRootFailsWithTheFixAndIsProbedAgainOnTheNextCall) {
    QDir().mkpath(folder.root());
    // Captured by reference, so clearing it at the end makes the folder writable again under the
    // same predicate.
    bool refuse = true;
    files->fails = [&](const QString& operation, const QString& path) {
        return refuse && operation == "write" && path.endsWith("/.write_probe");
    };
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            ZozizadivoStorage::root();
            ADD_FAILURE() << "root() succeeded on an unwritable folder";
        } catch (const StorageError& error) {
            EXPECT_EQ(error.message(), "Zozizadivo save folder is not writable: Refused by the test");
            EXPECT_EQ(error.path(), folder.root());
        }
        // The count follows the attempt, 1 and then 2, which shows that a failed probe is not
        // remembered as the answer for the run.
        EXPECT_EQ(files->count("write", folder.path(".write_probe")), attempt);
    }
    // Paths inside the folder are refused as well while it is unwritable, so a caller finds out
    // before it tries to save.
    EXPECT_THROW(ZozizadivoStorage::file("dev_tools.json"), StorageError);
    EXPECT_THROW(ZozizadivoStorage::modelsDir(), StorageError);
    refuse = false;
    EXPECT_EQ(ZozizadivoStorage::root(), folder.root());
}

TEST_F(ZozizadivoStorageTest, RootThatCannotBeCreatedFails) {
    // The root does not exist yet and has to be made. With every mkpath refused, root() must throw
    // and not return a path that is not there.
    files->fails = [](const QString& operation, const QString&) { return operation == "mkpath"; };
    EXPECT_THROW(ZozizadivoStorage::root(), StorageError);
}

TEST_F(ZozizadivoStorageTest, FileNamesAPathWithoutTouchingTheDisk) {
    ZozizadivoStorage::root();
    const QStringList before = entries(folder.root());
    // The opening has done its own work by now. Clearing the log leaves only what file() does
    // itself.
    files->log.clear();
    EXPECT_EQ(ZozizadivoStorage::file("dev_tools.json"), folder.path("dev_tools.json"));
    EXPECT_TRUE(files->log.isEmpty());
    EXPECT_EQ(entries(folder.root()), before);
}

TEST_F(ZozizadivoStorageTest, NamesThatAreNotOneSafeNameAreRefused) {
    // Each of these is empty, names the folder itself or its parent, or holds a separator or a
    // colon, so joined to the root it could point at something other than one entry in it.
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "c:x"}) {
        EXPECT_THROW(ZozizadivoStorage::file(name), StorageError) << name;
        EXPECT_THROW(ZozizadivoStorage::subdir(name), StorageError) << name;
    }
}

TEST_F(ZozizadivoStorageTest, NamesWithALoneSurrogateAreRefusedAndFailEveryFileOperation) {
    // U+D800 is the first half of a surrogate pair without its second half. It has no valid UTF-8
    // form, so it cannot become a file name without being changed into a different one.
    const QString lone = QString("caf") + QChar(0xD800);
    EXPECT_THROW(ZozizadivoStorage::file(lone), StorageError);
    EXPECT_THROW(ZozizadivoStorage::subdir(lone), StorageError);

    ZozizadivoStorage::root();
    const QString path = folder.path(lone);
    const QString good = folder.path("good.json");
    TempSaveFolder::writeText(good, "good");
    // The real file operations, not the failing ones, so each refusal below is their own.
    SaveFolderFiles disk;
    EXPECT_EQ(disk.kind(path), SaveFolderFiles::Kind::None);
    EXPECT_FALSE(disk.isDir(path));
    EXPECT_FALSE(disk.isFile(path));
    EXPECT_FALSE(disk.makePath(path));
    EXPECT_FALSE(disk.readFile(path));
    EXPECT_FALSE(disk.writeFile(path, "x"));
    EXPECT_FALSE(disk.removeFile(path));
    EXPECT_FALSE(disk.removeTree(path));
    EXPECT_FALSE(disk.removeEmptyDir(path));
    EXPECT_FALSE(disk.rename(good, path));
    EXPECT_FALSE(disk.copyFile(good, path));
    EXPECT_FALSE(disk.copyLink(good, path));
    EXPECT_FALSE(disk.list(path));
    // A rename that went ahead would have taken this file away, and a copy must not touch its
    // source either.
    EXPECT_EQ(TempSaveFolder::readText(good), "good");
}

// Archives, old disks and sync tools leave names in bytes that are not UTF-8.
TEST_F(ZozizadivoStorageTest, EntriesNamedInBytesThatAreNotUtf8AreLeftOutOfListingsAndAlone) {
    ASSERT_TRUE(QDir().mkpath(folder.root()));
    // The byte E9 opens a three-byte UTF-8 sequence, but a plain dot follows it, so the name
    // cannot be decoded.
    const std::string file = TempSaveFolder::makeEntryNamedInBytes(folder.root(), "caf\xe9.txt");
    // Shaped like a stale temporary except for the byte in its suffix. The literal is split
    // because the hex escape would otherwise take the d, E and f after it as further digits.
    const std::string temporary = TempSaveFolder::makeEntryNamedInBytes(folder.root(),
                                                                        "dev_tools.json.Ab\xe9"
                                                                        "dEf");
    const std::string dir = TempSaveFolder::makeEntryNamedInBytes(folder.root(), "\xff\xfe", true);
    // A proper stale temporary beside the odd names. Its removal shows that the clean-up did run
    // and passed over the others.
    TempSaveFolder::writeText(folder.path("dev_tools.json.AbCdEf"), "stale");

    EXPECT_EQ(ZozizadivoStorage::root(), folder.root());

    EXPECT_TRUE(TempSaveFolder::existsInBytes(file));
    EXPECT_TRUE(TempSaveFolder::existsInBytes(temporary));
    EXPECT_TRUE(TempSaveFolder::existsInBytes(dir + "/inside.txt"));
    EXPECT_FALSE(exists(folder.path("dev_tools.json.AbCdEf")));
    const std::optional<SaveFolderFiles::Listing> listed = ZozizadivoStorage::files().listing(folder.root());
    ASSERT_TRUE(listed);
    // The file, the temporary and the folder; inside.txt lies one level deeper and does not count.
    // The number tells a caller that the names are not the whole content of the folder.
    EXPECT_EQ(listed->unnamed, 3);
    // A replacement character would mean that an undecodable name was listed in an altered form,
    // which matches no entry on the disk.
    EXPECT_FALSE(listed->names.join(' ').contains(QChar::ReplacementCharacter));
}

TEST_F(ZozizadivoStorageTest, SubfoldersAreMadeAgainWhenMissing) {
    ZozizadivoStorage::root();
    // Done after the opening, so it is animationsDir() that has to make both data and animations
    // again.
    QDir(folder.path("data")).removeRecursively();
    EXPECT_EQ(ZozizadivoStorage::animationsDir(), folder.path("data/animations"));
    EXPECT_TRUE(QFileInfo(folder.path("data/animations")).isDir());
}

// ---- Stale temporaries ----

// A save killed between its temporary and the rename leaves "<store file>.XXXXXX" behind. The temporaries here are
// named by Qt itself, from each store file as the template, as QSaveFile names them.
TEST_F(ZozizadivoStorageTest, OpeningRemovesOnlyTheStaleTemporariesOfTheStores) {
    // Makes the root too, which the temporaries need. As data is then already in the list taken
    // before the opening, only the other three subfolders are taken out of the later one.
    ASSERT_TRUE(QDir().mkpath(folder.path("data")));
    QStringList stale;
    QStringList saved(std::begin(kStoreFileNames), std::end(kStoreFileNames));
    // The probe is written to the disk as well, so a run killed during it can leave a temporary of
    // that name.
    saved << ".write_probe";
    for (const QString& name : saved) {
        QTemporaryFile temporary(folder.path(name));
        // Otherwise the file would be deleted at the end of each pass and nothing stale would be
        // left to find.
        temporary.setAutoRemove(false);
        ASSERT_TRUE(temporary.open());
        temporary.write(R"({"complete":true})");
        stale << QFileInfo(temporary.fileName()).fileName();
    }
    // Besides the store file and its corrupt copies, each name misses the pattern of a store's
    // name, a dot and six ASCII letters by one detail: five or seven letters, a digit, an
    // underscore or a non-ASCII letter among them, an x for the dot, something before the store's
    // name, a name that is no store's, or a store's name in a subfolder.
    const QStringList keptFiles = {
        "dev_tools.json",
        "dev_tools.json.corrupt-20261215-101500",
        "dev_tools.json.corrupt-20261215-101500-1",
        "dev_tools.json.AbCdE",
        "dev_tools.json.AbCdEfG",
        "dev_tools.json.AbC1Ef",
        "dev_tools.json.AbC_Ef",
        "dev_tools.json.\u00c4bCdEf",
        "dev_tools.jsonxAbCdEf",
        "my_dev_tools.json.AbCdEf",
        "notes.txt.AbCdEf",
        "swarm_votes.json.AbCdEf",
        "data/echo_codex.json.AbCdEf",
        "my.write_probe.AbCdEf",
        ".write_probe.AbCdE1",
    };
    for (const QString& name : keptFiles) {
        TempSaveFolder::writeText(folder.path(name), "mine");
    }
    // A folder and a link whose names end like a temporary's. Both must stay, since the clean-up
    // is for plain files.
    ASSERT_TRUE(QDir().mkpath(folder.path("planet_view.json.QwErTy")));
    link(folder.path("notes.txt.AbCdEf"), folder.path("planet_claims.json.ZyXwVu"));
    const QStringList before = entries(folder.root());

    ZozizadivoStorage::root();

    // What was there before, less the stale names. Comparing whole lists catches a temporary left
    // behind as well as a kept entry that was removed.
    QStringList expected = before;
    for (const QString& name : stale) {
        ASSERT_TRUE(expected.removeOne(name)) << name.toStdString();
    }
    QStringList after = entries(folder.root());
    // These three were made by the opening itself, so they are not in the earlier list.
    after.removeOne("characters");
    after.removeOne("models");
    after.removeOne("scenes");
    EXPECT_EQ(after.join(" ").toStdString(), expected.join(" ").toStdString());
    // The lists cover only the top level, so the file in data is checked on its own.
    EXPECT_EQ(TempSaveFolder::readText(folder.path("data/echo_codex.json.AbCdEf")), "mine");
}

TEST_F(ZozizadivoStorageTest, OpeningRemovesTheStaleTemporariesOfTheRecordsInTheirFolders) {
    // One record from each kind of folder in which temporaries are cleaned up, at different depths
    // below the root.
    const QStringList written = {
        "characters/buddy_1.json",
        "models/zarnik_threads/thread_1/thread.json",
        "models/rag/projects/lib_1/chats/chat_1.json",
        "models/chatlogs/lib_chat_20261215_101500.json",
        "models/chatlogs/lib_chat_20261215_101500.md",
    };
    QStringList stale;
    for (const QString& file : written) {
        // The record and its temporary get different contents, so the check below would notice a
        // record that was replaced by its unfinished version.
        TempSaveFolder::writeText(folder.path(file), "whole");
        QTemporaryFile temporary(folder.path(file));
        temporary.setAutoRemove(false);
        ASSERT_TRUE(temporary.open());
        temporary.write("part");
        stale << temporary.fileName();
    }
    // Five of these end like a temporary, but the name before the suffix is no record in that
    // folder: rows.json is none in a thread's engine folder or beside a project's chats, and
    // models/other holds no records. The corrupt copy does belong to a record, but has a different
    // ending.
    const QStringList kept = {
        "characters/notes.txt.AbCdEf",
        "characters/buddy_1.json.corrupt-20261215-101500",
        "models/zarnik_threads/thread_1/engine/rows.json.AbCdEf",
        "models/rag/projects/lib_1/rows.json.AbCdEf",
        "models/other/chat.json.AbCdEf",
        "data/echo_codex.json.AbCdEf",
    };
    for (const QString& file : kept) {
        TempSaveFolder::writeText(folder.path(file), "mine");
    }

    ZozizadivoStorage::root();

    for (const QString& path : stale) {
        EXPECT_FALSE(exists(path)) << path.toStdString();
    }
    for (const QString& file : written) {
        EXPECT_EQ(TempSaveFolder::readText(folder.path(file)), "whole") << file.toStdString();
    }
    for (const QString& file : kept) {
        EXPECT_EQ(TempSaveFolder::readText(folder.path(file)), "mine") << file.toStdString();
    }
}

TEST_F(ZozizadivoStorageTest, AStaleTemporaryThatCannotBeRemovedDoesNotStopTheOpening) {
    TempSaveFolder::writeText(folder.path("echo_codex.json.AbCdEf"), "{}");
    // Only this temporary's removal is refused. The probe can still be removed, so the clean-up is
    // the one step that fails.
    files->fails = [](const QString& operation, const QString& path) {
        return operation == "remove" && path.endsWith(".AbCdEf");
    };
    EXPECT_EQ(ZozizadivoStorage::root(), folder.root());
    EXPECT_TRUE(exists(folder.path("echo_codex.json.AbCdEf")));
}

// ---- Legacy layout ----

TEST_F(ZozizadivoStorageTest, EveryLegacyFolderMovesIntoItsNewPlace) {
    struct Case {
        const char* legacy;
        const char* target;
    };
    const Case cases[] = {
        {"kessal_characters", "characters"},
        {"kessal_ai_models", "models"},
        {"scenes", "scenes"},
        {"kessal/data", "data"},
    };
    for (const Case& c : cases) {
        // The legacy name is the content, so a folder that ended up under the wrong target would
        // show.
        TempSaveFolder::writeText(doc(c.legacy) + "/top.json", c.legacy);
        TempSaveFolder::writeText(doc(c.legacy) + "/nested/deep/inner.bin", "inner");
    }
    // Without one packaged file at its own path the scenes folder would count as the user's and
    // stay where it is, as the next test shows.
    TempSaveFolder::writeText(doc("scenes/quorvel/manifest.json"), "{}");
    ZozizadivoStorage::root();
    for (const Case& c : cases) {
        EXPECT_EQ(TempSaveFolder::readText(folder.path(c.target) + "/top.json"), c.legacy) << c.target;
        EXPECT_EQ(TempSaveFolder::readText(folder.path(c.target) + "/nested/deep/inner.bin"), "inner") << c.target;
        EXPECT_FALSE(exists(doc(c.legacy))) << c.legacy;
    }
    // Only data moves out of kessal. The parent is not a legacy folder itself and stays, even when
    // nothing is left in it.
    EXPECT_TRUE(QFileInfo(doc("kessal")).isDir());
}

TEST_F(ZozizadivoStorageTest, ScenesFolderMovesOnlyWhenItHoldsThePackagedScenes) {
    struct Case {
        const char* name;
        QStringList files;  // under the documents folder's "scenes"
        bool moves;
    };
    // One packaged file at its exact relative path is enough to move the whole folder, the user's
    // files included. The same file name elsewhere, such as manifest.json at the top, does not
    // count, nor does a packaged path that is a folder.
    const Case cases[] = {
        {"our copy with a scene of the user",
         {"quorvel/manifest.json", "tessmarch/splat.json", "mine/ramp.json"},
         true},
        {"a single packaged file left", {"tessmarch/human-with-ai/reflex/item-1761859384277.json", "notes.txt"}, true},
        {"the user's own scenes",
         {"manifest.json", "splat.json", "quorvel/notes.txt", "tessmarch/take-1.blend"},
         false},
        {"packaged names as folders", {"quorvel/manifest.json/old.txt"}, false},
        {"only a marker", {".synced"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folderOfCase;
        const QString legacy = folderOfCase.documents() + "/scenes";
        for (const QString& file : c.files) {
            TempSaveFolder::writeText(legacy + "/" + file, file.toUtf8());
        }
        ZozizadivoStorage::root();
        for (const QString& file : c.files) {
            const QString moved = folderOfCase.path("scenes/") + file;
            EXPECT_EQ(TempSaveFolder::readText(c.moves ? moved : legacy + "/" + file), file.toUtf8())
                << file.toStdString();
            // When the folder stays, a copy in the save folder would be as wrong as a lost
            // original, so both places are checked.
            EXPECT_EQ(exists(moved), c.moves) << file.toStdString();
        }
        EXPECT_EQ(exists(legacy), !c.moves);
    }
}

TEST_F(ZozizadivoStorageTest, EntryWhoseNameIsTakenStaysAndKeepsTheLegacyFolder) {
    TempSaveFolder::writeText(doc("kessal_characters/a.json"), "legacy a");
    TempSaveFolder::writeText(doc("kessal_characters/b.json"), "legacy b");
    // The target folder now exists and holds one of the two names. The legacy folder therefore has
    // to be merged entry by entry and cannot be renamed as a whole.
    TempSaveFolder::writeText(folder.path("characters/b.json"), "new b");
    ZozizadivoStorage::root();
    EXPECT_EQ(TempSaveFolder::readText(folder.path("characters/a.json")), "legacy a");
    EXPECT_EQ(TempSaveFolder::readText(folder.path("characters/b.json")), "new b");
    // The entry that could not move is the only one left, and it is what keeps the legacy folder
    // from being removed.
    EXPECT_EQ(entries(doc("kessal_characters")), QStringList({"b.json"}));
    EXPECT_EQ(TempSaveFolder::readText(doc("kessal_characters/b.json")), "legacy b");
}

TEST_F(ZozizadivoStorageTest, LegacySwarmStoreMovesOnlyWhenTheRootHasNone) {
    struct Case {
        bool rootHasOne;
        QByteArray legacyAfter;  // empty: the legacy file is gone
        QByteArray rootAfter;
    };
    for (const Case& c : {Case{false, "", "legacy"}, Case{true, "legacy", "current"}}) {
        TempSaveFolder folderOfCase;
        if (c.rootHasOne) {
            TempSaveFolder::writeText(folderOfCase.path("swarm_store.json"), "current");
        }
        TempSaveFolder::writeText(folderOfCase.documents() + "/swarm_store.json", "legacy");
        ZozizadivoStorage::root();
        EXPECT_EQ(TempSaveFolder::readText(folderOfCase.documents() + "/swarm_store.json"), c.legacyAfter);
        // A missing file reads as empty above, so this check is what tells a file that moved from
        // one that was merely emptied.
        EXPECT_EQ(QFileInfo::exists(folderOfCase.documents() + "/swarm_store.json"), !c.legacyAfter.isEmpty());
        EXPECT_EQ(TempSaveFolder::readText(folderOfCase.path("swarm_store.json")), c.rootAfter);
    }
}

TEST_F(ZozizadivoStorageTest, WhenRenameFailsEntriesAreCopiedWithTheirLinksAndThenDeleted) {
    // Stands in for a move to another file system, where a rename cannot work, and so forces the
    // way of copying and then deleting.
    files->fails = [](const QString& operation, const QString&) { return operation == "rename"; };
    const QString legacy = doc("kessal_ai_models");
    TempSaveFolder::writeText(legacy + "/catalog.json", "catalog");
    TempSaveFolder::writeText(legacy + "/qwen/model.entity", "weights");
    TempSaveFolder::writeText(legacy + "/qwen/cache/tokens.bin", "tokens");
    TempSaveFolder::writeText(doc("elsewhere/keep.txt"), "keep");
    // A link to a neighbour, a dangling one and an absolute one out of the folder. Each must
    // arrive with its stored target unchanged. Following the last one would copy a foreign folder,
    // and deleting through it would destroy keep.txt.
    link("model.entity", legacy + "/qwen/current.entity");
    link("../missing/gone.bin", legacy + "/qwen/dangling");
    link(doc("elsewhere"), legacy + "/qwen/outside");

    ZozizadivoStorage::root();

    const QString moved = folder.path("models");
    EXPECT_EQ(TempSaveFolder::readText(moved + "/catalog.json"), "catalog");
    EXPECT_EQ(TempSaveFolder::readText(moved + "/qwen/model.entity"), "weights");
    EXPECT_EQ(TempSaveFolder::readText(moved + "/qwen/cache/tokens.bin"), "tokens");
    EXPECT_EQ(linkTarget(moved + "/qwen/current.entity"), "model.entity");
    EXPECT_EQ(linkTarget(moved + "/qwen/dangling"), "../missing/gone.bin");
    EXPECT_EQ(linkTarget(moved + "/qwen/outside"), doc("elsewhere"));
    EXPECT_FALSE(exists(legacy));
    EXPECT_EQ(TempSaveFolder::readText(doc("elsewhere/keep.txt")), "keep") << "deleting the source followed a link";
}

TEST_F(ZozizadivoStorageTest, CopiedFolderHoldingAnEntryThatCannotBeCopiedKeepsItsOriginal) {
    files->fails = [](const QString& operation, const QString&) { return operation == "rename"; };
    const QString legacy = doc("kessal/data/world");
    TempSaveFolder::writeText(legacy + "/state.json", "state");
    // A pipe is neither a file, a folder nor a link, so the copy of world stays incomplete.
    ASSERT_EQ(::mkfifo((legacy + "/pipe").toLocal8Bit().constData(), 0600), 0);
    ZozizadivoStorage::root();
    EXPECT_EQ(TempSaveFolder::readText(folder.path("data/world/state.json")), "state");
    // The file now exists in both places. The source may be deleted only when everything in it has
    // been copied, otherwise the pipe would be lost.
    EXPECT_EQ(TempSaveFolder::readText(legacy + "/state.json"), "state");
    EXPECT_TRUE(exists(legacy + "/pipe"));
}

TEST_F(ZozizadivoStorageTest, CopiedFolderHoldingANameThatIsNotUtf8KeepsItsOriginal) {
    files->fails = [](const QString& operation, const QString&) { return operation == "rename"; };
    const QString legacy = doc("kessal/data/world");
    TempSaveFolder::writeText(legacy + "/state.json", "state");
    // Listings leave this entry out of their names, so the copy lacks it. Deleting the source on
    // the strength of those names alone would lose the file.
    const std::string odd = TempSaveFolder::makeEntryNamedInBytes(legacy, "caf\xe9.json");
    ZozizadivoStorage::root();
    EXPECT_EQ(TempSaveFolder::readText(folder.path("data/world/state.json")), "state");
    EXPECT_EQ(TempSaveFolder::readText(legacy + "/state.json"), "state");
    EXPECT_TRUE(TempSaveFolder::existsInBytes(odd));
}

TEST_F(ZozizadivoStorageTest, LinkAtTheTopOfALegacyFolderThatCannotBeRenamedStays) {
    files->fails = [](const QString& operation, const QString&) { return operation == "rename"; };
    TempSaveFolder::writeText(doc("kessal_characters/buddy.json"), "buddy");
    // Links inside a moved folder are recreated, but one directly in the legacy folder stays when
    // it cannot be renamed. The file next to it still moves, and the link keeps the legacy folder
    // in place.
    link("buddy.json", doc("kessal_characters/latest.json"));
    ZozizadivoStorage::root();
    EXPECT_EQ(TempSaveFolder::readText(folder.path("characters/buddy.json")), "buddy");
    EXPECT_FALSE(exists(folder.path("characters/latest.json")));
    EXPECT_EQ(entries(doc("kessal_characters")), QStringList({"latest.json"}));
}

TEST_F(ZozizadivoStorageTest, FailedCopyKeepsTheSourceWholeAndStopsTheMigration) {
    struct Case {
        const char* name;
        QStringList files;        // under kessal_characters
        const char* failingFile;  // the one whose copy fails
        const char* entry;        // the top-level entry that holds it
    };
    const Case cases[] = {
        {"a file", {"solo.json"}, "solo.json", "solo.json"},
        {"a file inside a folder",
         {"buddies/one.json", "buddies/deep/two.json", "buddies/three.json"},
         "buddies/deep/two.json",
         "buddies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folderOfCase;
        auto failing = std::make_shared<FailingFiles>();
        const QString legacy = folderOfCase.documents() + "/kessal_characters";
        const QString failingPath = legacy + "/" + c.failingFile;
        // Refusing every rename forces copying, and then the copy of one file fails. The path
        // given for a copy is that of its source, hence the comparison with the legacy path.
        failing->fails = [&](const QString& operation, const QString& path) {
            return operation == "rename" || (operation == "copy" && path == failingPath);
        };
        folderOfCase.useFiles(failing);
        for (const QString& file : c.files) {
            TempSaveFolder::writeText(legacy + "/" + file, file.toUtf8());
        }
        // A second legacy folder with nothing wrong in it. Its file stays put only because the
        // failure in the first folder ends the migration.
        TempSaveFolder::writeText(folderOfCase.documents() + "/kessal_ai_models/m.entity", "m");

        // The failed migration does not fail the opening: the root is usable and is returned as
        // usual.
        EXPECT_EQ(ZozizadivoStorage::root(), folderOfCase.root());

        for (const QString& file : c.files) {
            EXPECT_EQ(TempSaveFolder::readText(legacy + "/" + file), file.toUtf8());
        }
        EXPECT_FALSE(exists(folderOfCase.path("characters/") + c.entry)) << "a partial copy was left";
        EXPECT_TRUE(QFileInfo::exists(folderOfCase.documents() + "/kessal_ai_models/m.entity"));
        EXPECT_FALSE(exists(folderOfCase.path("models/m.entity")));
    }
}

}  // namespace
