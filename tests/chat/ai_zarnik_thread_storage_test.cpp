#include "chat/ai_zarnik_thread_storage.h"

#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/storage_error.h"
#include "chat_files_fixture.h"
#include "support/failing_files.h"

namespace ai_zarnik_thread_storage_test {

using namespace chat_files_fixture;

QString threadPath(const TempSaveFolder& folder, const QString& threadId) {
    return folder.path("models/zarnik_threads/" + threadId + "/thread.json");
}

TEST(ZarnikThreadSave, WritesOneCompactObjectInFileOrder) {
    TempSaveFolder folder;
    const KessalJson turns = json(R"([{"user":"Hi","assistant":"Hello"}])");
    const KessalJson meta = json(R"({"emoji_id":3,"emoji_name":"Cat face","emoji_file":"cat.png"})");
    AIZarnikThreadStorage::saveThread("thread_1", "echo", QString("org/model"), "Model · Echo", turns, &meta,
                                      {QString("c7"), QString("Pip"), 4285774066, 1});

    const QByteArray bytes = readFile(threadPath(folder, "thread_1"));
    EXPECT_TRUE(QRegularExpression(R"("updated_at":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?Z")")
                    .match(QString::fromUtf8(bytes))
                    .hasMatch())
        << bytes.toStdString();
    EXPECT_EQ(withoutUpdatedAt(bytes),
              R"({"id":"thread_1","thread_style":"echo","repo_id":"org/model","title":"Model · Echo",)"
              R"("turns":[{"user":"Hi","assistant":"Hello"}],"updated_at":"*","character_id":"c7",)"
              R"("buddy_thread":true,"character_name":"Pip","character_body_color":4285774066,"voice_bubble":1,)"
              R"("emoji_id":3,"emoji_name":"Cat face","emoji_file":"cat.png"})");
    EXPECT_EQ(AIZarnikThreadStorage::loadThread("thread_1"), turns);
    EXPECT_EQ(AIZarnikThreadStorage::loadMeta("thread_1").value("character_name", ""), "Pip");
}

TEST(ZarnikThreadSave, SettlesRepoCharacterAndMetaValuesAgainstThePreviousFile) {
    struct Case {
        const char* name;
        const char* previous;  // null: no file
        std::optional<QString> repoId;
        const char* meta;  // null: none
        ZarnikThreadCharacter character;
        const char* written;  // after "title" and "turns":[] and "updated_at"
    };
    const char* base = R"({"id":"t","thread_style":"spark","repo_id":)";
    const Case cases[] = {
        {"bubble above the range",
         nullptr,
         QString("m"),
         nullptr,
         {{}, {}, {}, 5},
         R"("m","title":"T","turns":[],"updated_at":"*","voice_bubble":2})"},
        {"bubble below the range",
         nullptr,
         QString("m"),
         nullptr,
         {{}, {}, {}, -1},
         R"("m","title":"T","turns":[],"updated_at":"*","voice_bubble":0})"},
        {"linked character kept over the meta's bubble",
         R"({"character_id":"c7","voice_bubble":1,"extra":true})",
         QString("m"),
         R"({"voice_bubble":0,"emoji_id":4})",
         {},
         R"("m","title":"T","turns":[],"updated_at":"*","character_id":"c7","buddy_thread":true,)"
         R"("voice_bubble":1,"emoji_id":4})"},
        {"argument beats the meta and the previous file",
         R"({"character_name":"Old"})",
         QString("m"),
         R"({"character_name":"Meta"})",
         {{}, QString("New"), {}, {}},
         R"("m","title":"T","turns":[],"updated_at":"*","character_name":"New"})"},
        {"meta's character key stands without a value",
         nullptr,
         QString("m"),
         R"({"character_name":"Meta"})",
         {},
         R"("m","title":"T","turns":[],"updated_at":"*","character_name":"Meta"})"},
        {"meta overwrites in place",
         nullptr,
         QString("m"),
         R"({"title":"From meta","emoji_name":"X"})",
         {},
         R"("m","title":"From meta","turns":[],"updated_at":"*","emoji_name":"X"})"},
        {"previous repo kept",
         R"({"repo_id":"org/kept"})",
         std::nullopt,
         nullptr,
         {},
         R"("org/kept","title":"T","turns":[],"updated_at":"*"})"},
        {"no previous repo gives null",
         R"({"title":"x"})",
         std::nullopt,
         nullptr,
         {},
         R"(null,"title":"T","turns":[],"updated_at":"*"})"},
        {"given repo replaces the previous one",
         R"({"repo_id":"org/old"})",
         QString("org/new"),
         nullptr,
         {},
         R"("org/new","title":"T","turns":[],"updated_at":"*"})"},
        {"previous bubble out of range clamped",
         R"({"voice_bubble":7})",
         QString("m"),
         nullptr,
         {},
         R"("m","title":"T","turns":[],"updated_at":"*","voice_bubble":2})"},
        {"damaged previous file counts as empty",
         "{not json",
         std::nullopt,
         nullptr,
         {},
         R"(null,"title":"T","turns":[],"updated_at":"*"})"},
        {"previous array counts as empty",
         R"(["repo_id"])",
         std::nullopt,
         nullptr,
         {},
         R"(null,"title":"T","turns":[],"updated_at":"*"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        if (c.previous != nullptr) {
            writeFile(threadPath(folder, "t"), c.previous);
        }
        const KessalJson meta = c.meta != nullptr ? json(c.meta) : KessalJson();
        AIZarnikThreadStorage::saveThread("t", "spark", c.repoId, "T", KessalJson::array(),
                                          c.meta != nullptr ? &meta : nullptr, c.character);
        EXPECT_EQ(withoutUpdatedAt(readFile(threadPath(folder, "t"))), std::string(base) + c.written);
    }
}

TEST(ZarnikThreadSave, PreviousCharacterValueOfAnotherKindFailsUnlessAnArgumentReplacesIt) {
    struct Case {
        const char* previous;
        ZarnikThreadCharacter replacing;
    };
    const Case cases[] = {
        {R"({"character_id":7})", {QString("c7"), {}, {}, {}}},
        {R"({"character_name":true})", {{}, QString("Pip"), {}, {}}},
        {R"({"character_body_color":"blue"})", {{}, {}, 1, {}}},
        {R"({"voice_bubble":1.5})", {{}, {}, {}, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous);
        TempSaveFolder folder;
        writeFile(threadPath(folder, "t"), c.previous);
        EXPECT_THROW(AIZarnikThreadStorage::saveThread("t", "spark", QString("m"), "T", KessalJson::array(), nullptr),
                     StorageError);
        EXPECT_EQ(readFile(threadPath(folder, "t")), c.previous);
        EXPECT_NO_THROW(AIZarnikThreadStorage::saveThread("t", "spark", QString("m"), "T", KessalJson::array(), nullptr,
                                                          c.replacing));
    }
}

TEST(ZarnikThreadSave, FailedWriteReachesTheCallerAndKeepsTheOldFile) {
    TempSaveFolder folder;
    writeFile(threadPath(folder, "t"), R"({"title":"old"})");
    auto files = std::make_shared<FailingFiles>();
    files->fails = [](const QString& operation, const QString& path) {
        return operation == "write" && path.endsWith("/thread.json");
    };
    folder.useFiles(files);
    EXPECT_THROW(AIZarnikThreadStorage::saveThread("t", "spark", std::nullopt, "T", KessalJson::array(), nullptr),
                 StorageError);
    EXPECT_EQ(readFile(threadPath(folder, "t")), R"({"title":"old"})");
}

// A previous file that is there but cannot be read stops the save: it would be written over without the model and
// the character it holds. A missing file or one that is not a JSON object still counts as empty.
TEST(ZarnikThreadSave, APreviousFileThatCannotBeReadStopsTheSaveAndIsNotWrittenOver) {
    struct Case {
        const char* name;
        std::function<void(const QString& file, const QString& folder)> make;
        bool asRootToo;
    };
    const std::vector<Case> cases = {
        {"fifo", [](const QString& file, const QString&) { ASSERT_EQ(::mkfifo(qPrintable(file), 0600), 0); }, true},
        {"link to a fifo",
         [](const QString& file, const QString& folder) {
             const QString fifo = folder + "/elsewhere";
             ASSERT_EQ(::mkfifo(qPrintable(fifo), 0600), 0);
             ASSERT_TRUE(QFile::link(fifo, file));
         },
         true},
        {"no permission",
         [](const QString& file, const QString&) {
             writeFile(file, R"({"repo_id":"org/m","character_id":"c7"})");
             ASSERT_EQ(::chmod(qPrintable(file), 0), 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.asRootToo && ::geteuid() == 0) {
            continue;
        }
        TempSaveFolder folder;
        const QString file = threadPath(folder, "t");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_NO_FATAL_FAILURE(c.make(file, QFileInfo(file).path()));
        struct stat before {};
        ASSERT_EQ(::lstat(qPrintable(file), &before), 0);
        EXPECT_THROW(AIZarnikThreadStorage::saveThread("t", "spark", std::nullopt, "T", KessalJson::array(), nullptr),
                     StorageError);
        struct stat after {};
        ASSERT_EQ(::lstat(qPrintable(file), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file is not replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

TEST(ZarnikThreadLoad, MissingDamagedAndOddFilesReadEmpty) {
    struct Case {
        const char* content;  // null: no file
        const char* turns;
        const char* meta;
    };
    const Case cases[] = {
        {nullptr, "[]", "{}"},
        {"{cut", "[]", "{}"},
        {"[1,2]", "[]", "{}"},
        {"\xff\xfe", "[]", "{}"},
        {R"({"turns":"x"})", "[]", R"({"turns":"x"})"},
        {R"({"turns":[{"user":"Q"},3]})", R"([{"user":"Q"},3])", R"({"turns":[{"user":"Q"},3]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content != nullptr ? c.content : "no file");
        TempSaveFolder folder;
        if (c.content != nullptr) {
            writeFile(threadPath(folder, "t"), c.content);
        }
        EXPECT_EQ(AIZarnikThreadStorage::loadThread("t"), json(c.turns));
        EXPECT_EQ(AIZarnikThreadStorage::loadMeta("t"), json(c.meta));
    }
}

// Nested deeper than a parse accepts: the file reads as a damaged one and its thread is not listed.
TEST(ZarnikThreadLoad, DeeplyNestedFileReadsEmptyAndIsNotListed) {
    TempSaveFolder folder;
    const QByteArray deep = R"({"title":"Deep","turns":[{"user":"Q","assistant":)" + QByteArray(10'000, '[') +
                            QByteArray(10'000, ']') + "}]}";
    writeFile(threadPath(folder, "thread_1"), deep);
    EXPECT_EQ(AIZarnikThreadStorage::loadThread("thread_1"), KessalJson::array());
    EXPECT_EQ(AIZarnikThreadStorage::loadMeta("thread_1"), KessalJson::object());
    EXPECT_TRUE(AIZarnikThreadStorage::listThreads().empty());
}

TEST(ZarnikThreadList, ListsWellFormedFilesNewestFirstUnderTheirFolderNames) {
    TempSaveFolder folder;
    struct Entry {
        const char* folder;
        const char* content;  // null: a folder without thread.json
    };
    const Entry entries[] = {
        {"thread_1", R"({"id":"thread_1","thread_style":"roots","repo_id":"org/m","title":"M · Roots",)"
                     R"("turns":[{"user":"Q","assistant":"  A  "}],"character_name":"Pip"})"},
        {"left_behind", nullptr},
        {"buddy_c7", R"({"turns":[]})"},
        {"buddy_", R"({"turns":[]})"},
        {"buddy_marked", R"({"buddy_thread":true,"turns":[]})"},
        {"buddy_named", R"({"character_id":"c9","turns":[]})"},
        {"renamed", R"({"id":"other","turns":[{"user":"Q"}]})"},
        {"turns_not_array", R"({"turns":{"user":"Q"}})"},
        {"colour_string", R"({"turns":[],"character_body_color":"red"})"},
        {"colour_number", R"({"turns":[],"character_body_color":4285774066})"},
        {"style_number", R"({"thread_style":2})"},
        {"title_array", R"({"title":["T"]})"},
        {"repo_number", R"({"repo_id":5})"},
        {"character_id_number", R"({"character_id":7})"},
        {"name_number", R"({"character_name":7})"},
        {"last_turn_text", R"({"turns":[{"user":"Q"},"A"]})"},
        {"bad_json", "{"},
        {"array_file", "[]"},
    };
    int seconds = 0;
    for (const Entry& entry : entries) {
        const QString dir = folder.path(QString("models/zarnik_threads/") + entry.folder);
        QDir().mkpath(dir);
        if (entry.content != nullptr) {
            writeFile(dir + "/thread.json", entry.content);
            setModified(dir + "/thread.json", ++seconds);
        }
    }
    writeFile(folder.path("models/zarnik_threads/stray.json"), R"({"turns":[]})");

    const std::vector<AIZarnikThreadSummary> threads = AIZarnikThreadStorage::listThreads();
    QStringList ids;
    for (const AIZarnikThreadSummary& thread : threads) {
        ids << thread.id;
    }
    EXPECT_EQ(ids, QStringList({"colour_number", "turns_not_array", "renamed", "buddy_named", "buddy_marked", "buddy_",
                                "buddy_c7", "thread_1"}));
    const auto byId = [&threads](const QString& id) {
        return *std::find_if(threads.begin(), threads.end(), [&id](const auto& t) { return t.id == id; });
    };
    const AIZarnikThreadSummary full = byId("thread_1");
    EXPECT_EQ(full.threadStyle, "roots");
    EXPECT_TRUE(full.hasRepoId);
    EXPECT_EQ(full.repoId, "org/m");
    EXPECT_EQ(full.title, "M · Roots");
    EXPECT_EQ(full.turnCount, 1);
    EXPECT_EQ(full.preview, "A");
    EXPECT_EQ(full.characterName, "Pip");
    EXPECT_FALSE(full.hasCharacterId);
    EXPECT_EQ(full.modified, QFileInfo(threadPath(folder, "thread_1")).lastModified());

    const AIZarnikThreadSummary bare = byId("buddy_c7");
    EXPECT_EQ(bare.threadStyle, "spark");
    EXPECT_FALSE(bare.hasRepoId);
    EXPECT_FALSE(bare.hasTitle);
    EXPECT_EQ(bare.preview, "No messages yet");
    EXPECT_TRUE(bare.hasCharacterId);
    EXPECT_EQ(bare.characterId, "c7");
    EXPECT_TRUE(byId("buddy_").hasCharacterId);
    EXPECT_EQ(byId("buddy_").characterId, "");
    EXPECT_FALSE(byId("buddy_marked").hasCharacterId);
    EXPECT_EQ(byId("buddy_named").characterId, "c9");
    EXPECT_EQ(byId("turns_not_array").turnCount, 0);
    EXPECT_EQ(byId("turns_not_array").preview, "No messages yet");
    EXPECT_EQ(AIZarnikThreadStorage::loadThread("turns_not_array"), KessalJson::array());
}

TEST(ZarnikThreadList, AReadOfAThreadWithoutFolderLeavesAFolderThatIsNotListed) {
    TempSaveFolder folder;
    EXPECT_EQ(AIZarnikThreadStorage::loadThread("thread_9"), KessalJson::array());
    EXPECT_TRUE(QFileInfo(folder.path("models/zarnik_threads/thread_9")).isDir());
    EXPECT_TRUE(AIZarnikThreadStorage::listThreads().empty());
}

TEST(ZarnikThreadList, EntriesNamedInBytesThatAreNotUtf8AreLeftOut) {
    TempSaveFolder folder;
    AIZarnikThreadStorage::saveThread("thread_1", "spark", std::nullopt, "T", KessalJson::array(), nullptr);
    const QString root = folder.path("models/zarnik_threads");
    const std::string odd = TempSaveFolder::makeEntryNamedInBytes(root, "thread_caf\xe9", true);
    TempSaveFolder::makeEntryNamedInBytes(root, "caf\xe9.json");
    const std::vector<AIZarnikThreadSummary> threads = AIZarnikThreadStorage::listThreads();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0].id, "thread_1");
    EXPECT_TRUE(TempSaveFolder::existsInBytes(odd + "/inside.txt"));
}

TEST(ZarnikThreadList, RootThatCannotBeListedReachesTheCaller) {
    TempSaveFolder folder;
    writeFile(folder.path("models/zarnik_threads"), "a file where the folder belongs");
    EXPECT_THROW(AIZarnikThreadStorage::listThreads(), StorageError);
}

TEST(ZarnikThreadDelete, RemovesTheFolderWithEverythingInIt) {
    TempSaveFolder folder;
    AIZarnikThreadStorage::saveThread("thread_1", "spark", std::nullopt, "T", KessalJson::array(), nullptr);
    writeFile(folder.path("models/zarnik_threads/thread_1/engine/memory.bin"), "rows");
    AIZarnikThreadStorage::deleteThread("thread_1");
    EXPECT_FALSE(QFileInfo::exists(folder.path("models/zarnik_threads/thread_1")));
    EXPECT_NO_THROW(AIZarnikThreadStorage::deleteThread("thread_never"));

    AIZarnikThreadStorage::saveThread("thread_2", "spark", std::nullopt, "T", KessalJson::array(), nullptr);
    auto files = std::make_shared<FailingFiles>();
    files->fails = [](const QString& operation, const QString&) { return operation == "removeTree"; };
    folder.useFiles(files);
    EXPECT_THROW(AIZarnikThreadStorage::deleteThread("thread_2"), StorageError);
}

TEST(ZarnikThreadIds, HostileIdsAreRefusedAndTouchNothing) {
    TempSaveFolder folder;
    AIZarnikThreadStorage::saveThread("thread_1", "spark", std::nullopt, "T", KessalJson::array(), nullptr);
    writeFile(folder.path("models/x/thread.json"), R"({"turns":[{"user":"outside"}]})");
    const QString top = QFileInfo(folder.documents()).path();
    const QMap<QString, QByteArray> before = tree(top);
    for (const char* id : {"", ".", "..", "a/b", "a\\b", "../x", "thread_1/..", "/tmp"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(AIZarnikThreadStorage::threadDir(id), StorageError);
        EXPECT_THROW(AIZarnikThreadStorage::saveThread(id, "spark", std::nullopt, "T", KessalJson::array(), nullptr),
                     StorageError);
        EXPECT_THROW(AIZarnikThreadStorage::deleteThread(id), StorageError);
        EXPECT_EQ(AIZarnikThreadStorage::loadThread(id), KessalJson::array());
        EXPECT_EQ(AIZarnikThreadStorage::loadMeta(id), KessalJson::object());
    }
    const QString lone = QString("thread_") + QChar(0xDC00);
    EXPECT_THROW(AIZarnikThreadStorage::threadDir(lone), StorageError);
    EXPECT_THROW(AIZarnikThreadStorage::deleteThread(lone), StorageError);
    EXPECT_EQ(AIZarnikThreadStorage::loadMeta(lone), KessalJson::object());
    EXPECT_EQ(tree(top), before);
}

TEST(ZarnikThreadIds, NewIdsCarryTheClocksMilliseconds) {
    EXPECT_EQ(AIZarnikThreadStorage::newThreadId(1700000000123), "thread_1700000000123");
}

}  // namespace ai_zarnik_thread_storage_test
