/*
 * Checks how a library's chats and index rows are kept as files under the save folder. Chats are
 * saved as one compact JSON object per file, read back as turns or metadata, and listed as
 * summaries; index rows are read from a file with one object per line. Each test makes its own
 * temporary folder and writes raw files into it to control what the storage finds. Chat reads
 * answer damaged files with empty values, while failed writes and index text that is not UTF-8
 * raise StorageError. The last tests cover ids and links that would lead outside a library's own
 * folder.
 */
#include "chat/ai_project_storage.h"

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "app/storage_error.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "chat_files_fixture.h"
#include "support/failing_files.h"

namespace ai_project_storage_test {

using namespace chat_files_fixture;

// Spells the path out instead of asking the storage for it, so a change in the folder layout makes
// the tests fail. The library is always lib_1.
QString chatsPath(const TempSaveFolder& folder, const QString& name) {
    return folder.path("models/rag/projects/lib_1/chats/" + name);
}

QString rowsPath(const TempSaveFolder& folder) {
    return folder.path("models/rag/projects/lib_1/rows.jsonl");
}

TEST(ProjectChatSave, WritesExactlyItsKeysCompactlyAndReadsThemBack) {
    TempSaveFolder folder;
    // An older file with an extra key shows that saving replaces the file and does not merge into
    // it.
    writeFile(chatsPath(folder, "chat_1.json"), R"({"id":"chat_1","stale":true})");
    const KessalJson turns = json(R"([{"user":"Q","assistant":"A"}])");
    // The title here competes with the one passed as an argument. The metadata wins, but the key
    // keeps its place before turns, while the emoji keys follow turns.
    const KessalJson meta = json(R"({"emoji_id":2,"emoji_name":"Cat","emoji_file":"cat.png","title":"Meta"})");
    AIProjectStorage::saveChat("chat_1", "lib_1", QString("org/m"), QString("Model"), turns, &meta);
    EXPECT_EQ(readFile(chatsPath(folder, "chat_1.json")),
              R"({"id":"chat_1","repo_id":"org/m","title":"Meta","turns":[{"user":"Q","assistant":"A"}],)"
              R"("emoji_id":2,"emoji_name":"Cat","emoji_file":"cat.png"})");
    EXPECT_EQ(AIProjectStorage::loadChat("lib_1", "chat_1"), turns);
    EXPECT_EQ(AIProjectStorage::loadChatMeta("lib_1", "chat_1").value("emoji_file", ""), "cat.png");

    // Absent values are written as null, not left out, and without metadata the emoji keys of the
    // previous save are gone.
    AIProjectStorage::saveChat("chat_1", "lib_1", std::nullopt, std::nullopt, KessalJson::array(), nullptr);
    EXPECT_EQ(readFile(chatsPath(folder, "chat_1.json")), R"({"id":"chat_1","repo_id":null,"title":null,"turns":[]})");
}

// Turns dumped ahead are written in their place: the file is the compact dump of the whole object, also where the
// texts hold bytes that are not UTF-8 (each replaced as the dump of the object replaces it).
TEST(ProjectChatSave, TurnsDumpedAheadWriteTheObjectsOwnDump) {
    TempSaveFolder folder;
    const KessalJson meta = json(R"({"emoji_id":2,"emoji_name":"Cat","emoji_file":"cat.png"})");
    // The last case mixes valid accents and a face with stray bytes, quotes and control
    // characters. Its string with a zero byte is built with an explicit length of 10, since
    // otherwise it would end at "nul".
    const KessalJson cases[] = {
        KessalJson::array(),
        json(R"([{"user":"Q","assistant":"A","rag_hits":[{"doc":"d","score":0.5}],"reactions":[]}])"),
        KessalJson::array({{{"user", "caf\xC3\xA9 \xF0\x9F\x98\x80"}, {"assistant", "bad \xFF\xC3 end"}},
                           {{"user", "\"quoted\"\n\t"}, {"assistant", std::string("nul\0inside", 10)}}}),
    };
    for (const KessalJson& turns : cases) {
        // The default dump throws on bytes that are not UTF-8, so even the trace text needs the
        // replacing handler.
        SCOPED_TRACE(turns.dump(-1, ' ', false, KessalJson::error_handler_t::replace));
        // The cast gives both list entries the same pointer type, without which the loop's list
        // would not compile.
        for (const KessalJson* withMeta : {static_cast<const KessalJson*>(nullptr), &meta}) {
            AIProjectStorage::saveChat("chat_1", "lib_1", QString("org/m"), QString("M\u00e9"),
                                       chat_json_file::dumped(turns), withMeta);
            // Builds the expected object in the order the file should have; metadata keys are
            // added afterwards and so land behind turns.
            KessalJson whole = {{"id", "chat_1"}, {"repo_id", "org/m"}, {"title", "M\xC3\xA9"}, {"turns", turns}};
            if (withMeta != nullptr) {
                for (const auto& [key, value] : withMeta->items()) {
                    whole[key] = value;
                }
            }
            EXPECT_EQ(readFile(chatsPath(folder, "chat_1.json")).toStdString(),
                      whole.dump(-1, ' ', false, KessalJson::error_handler_t::replace));
        }
    }
}

TEST(ProjectChatSave, FailedWriteReachesTheCallerAndKeepsTheOldFile) {
    TempSaveFolder folder;
    writeFile(chatsPath(folder, "chat_1.json"), R"({"id":"chat_1"})");
    auto files = std::make_shared<FailingFiles>();
    const QString path = chatsPath(folder, "chat_1.json");
    // Matches one operation on one path, so making folders and other file work still succeed and
    // the failure can come only from writing the chat itself.
    files->fails = [path](const QString& operation, const QString& target) {
        return operation == "write" && target == path;
    };
    folder.useFiles(files);
    EXPECT_THROW(
        AIProjectStorage::saveChat("chat_1", "lib_1", std::nullopt, std::nullopt, KessalJson::array(), nullptr),
        StorageError);
    // One attempt and no retry; the old content checked next shows that the failed write did not
    // truncate the file.
    EXPECT_EQ(files->count("write", path), 1);
    EXPECT_EQ(readFile(chatsPath(folder, "chat_1.json")), R"({"id":"chat_1"})");
}

TEST(ProjectChatLoad, MissingDamagedAndOddFilesReadEmpty) {
    struct Case {
        const char* content;  // null: no file
        const char* turns;
    };
    // Only the outer shape is checked: turns that are not an array read as empty, but an array is
    // returned as it is, even when its entry is the number 1.
    const Case cases[] = {
        {nullptr, "[]"}, {"{cut", "[]"}, {"[1]", "[]"}, {R"({"turns":7})", "[]"}, {R"({"turns":[1]})", "[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content != nullptr ? c.content : "no file");
        TempSaveFolder folder;
        if (c.content != nullptr) {
            writeFile(chatsPath(folder, "chat_1.json"), c.content);
        }
        EXPECT_EQ(AIProjectStorage::loadChat("lib_1", "chat_1"), json(c.turns));
    }
    TempSaveFolder folder;
    // Nothing was ever saved for lib_2, so the folder checked below can come only from this read.
    AIProjectStorage::loadChat("lib_2", "chat_1");
    EXPECT_TRUE(QFileInfo(folder.path("models/rag/projects/lib_2/chats")).isDir()) << "reads make the chats folder";
}

TEST(ProjectChatList, NamesQuirksAndMalformedFilesNewestFirst) {
    TempSaveFolder folder;
    struct Entry {
        const char* name;
        const char* content;
    };
    // Only names ending in lower-case .json are listed, and .json and dot..json are left out as
    // well. The id comes from the file name, so mismatch keeps its name despite the id inside.
    // From notes.json.json both endings are removed, giving the id notes; that id points to
    // notes.json, which does not exist, so the row shows no turns.
    const Entry entries[] = {
        {"chat_1.json", R"({"id":"chat_1","repo_id":"org/m","title":"M","turns":[{"user":"Q"},{"assistant":" A "}]})"},
        {"notes.json.json", R"({"turns":[{"user":"in the double file"}]})"},
        {"mismatch.json", R"({"id":"other","turns":[{"user":"Q"}]})"},
        {"upper.JSON", R"({"turns":[]})"},
        {"mixed.Json", R"({"turns":[]})"},
        {"readme.txt", "text"},
        {".json", R"({"turns":[]})"},
        {"dot..json", R"({"turns":[]})"},
        {"bad_json.json", "{"},
        {"array.json", "[]"},
        {"repo_number.json", R"({"repo_id":5,"turns":[{"user":"Q"}]})"},
        {"title_object.json", R"({"title":{},"turns":[{"user":"Q"}]})"},
        {"last_turn_text.json", R"({"repo_id":"org/m","turns":[{"user":"Q"},"A"]})"},
        {"null_values.json", R"({"repo_id":null,"title":null,"turns":"none"})"},
    };
    int seconds = 0;
    for (const Entry& entry : entries) {
        writeFile(chatsPath(folder, entry.name), entry.content);
        // Each file is one second newer than the one before, so the newest-first list must come
        // out in the reverse order of this table.
        setModified(chatsPath(folder, entry.name), ++seconds);
    }
    // A folder whose name ends like a chat file must not be listed.
    QDir().mkpath(chatsPath(folder, "folder.json"));

    const std::vector<AIProjectChatSummary> chats = AIProjectStorage::listChats("lib_1");
    QStringList rows;
    for (const AIProjectChatSummary& chat : chats) {
        EXPECT_EQ(chat.projectId, "lib_1");
        // The first call fills %1 and %2 together, and each later one fills the lowest markers
        // left, so the order of the calls matters.
        rows << QString("%1 %2 %3 %4 %5")
                    .arg(chat.id, chat.hasRepoId ? chat.repoId : "-")
                    .arg(chat.turnCount)
                    .arg(chat.preview, chat.unreadable ? "unreadable" : "ok");
    }
    // An unreadable file still gets a row, so the user can see that it exists, but with none of
    // its content: last_turn_text loses even its valid repo id. Null values and turns that are not
    // an array do not make a file unreadable.
    EXPECT_EQ(rows, QStringList({
                        "null_values - 0 No messages yet ok",
                        "last_turn_text - 0 No messages yet unreadable",
                        "title_object - 0 No messages yet unreadable",
                        "repo_number - 0 No messages yet unreadable",
                        "array - 0 No messages yet unreadable",
                        "bad_json - 0 No messages yet unreadable",
                        "mismatch - 1 Q ok",
                        "notes - 0 No messages yet ok",
                        "chat_1 org/m 2 A ok",
                    }));
    EXPECT_EQ(chats.back().modified, QFileInfo(chatsPath(folder, "chat_1.json")).lastModified());
    // Index 7 is the notes row.
    EXPECT_EQ(chats.at(7).modified, QFileInfo(chatsPath(folder, "notes.json.json")).lastModified())
        << "the listed file's time, not the file its id names";
}

TEST(ProjectChatList, EntriesNamedInBytesThatAreNotUtf8AreLeftOut) {
    TempSaveFolder folder;
    // Also creates the chats folder, which must exist before the oddly named entry can be put in
    // it.
    AIProjectStorage::saveChat("chat_1", "lib_1", std::nullopt, std::nullopt, KessalJson::array(), nullptr);
    // The byte E9 followed by a dot is not valid UTF-8, so the name has no faithful QString form
    // and the entry has to be made through raw bytes.
    const std::string odd = TempSaveFolder::makeEntryNamedInBytes(chatsPath(folder, ""), "caf\xe9.json");
    const std::vector<AIProjectChatSummary> chats = AIProjectStorage::listChats("lib_1");
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].id, "chat_1");
    // The entry is skipped in the list but stays on disk.
    EXPECT_TRUE(TempSaveFolder::existsInBytes(odd));
}

TEST(ProjectIndexRows, StreamsObjectLinesAcrossEveryLineBreak) {
    struct Case {
        const char* name;
        QByteArray content;
        const char* rows;
    };
    // A line feed, a carriage return and the pair of both each end a line, and the last line needs
    // no ending. In the first case the cut object is dropped alone and reading goes on with the
    // next line, giving a and c. Valid JSON that is not an object, such as 7, is skipped too.
    const Case cases[] = {
        {"blank, array and cut lines", "{\"a\":1}\n\n   \n[1,2]\n{\"b\":\n{\"c\":3}\n", R"([{"a":1},{"c":3}])"},
        {"carriage returns", "{\"a\":1}\r{\"b\":2}\r\n{\"c\":3}\r\r\n{\"d\":4}",
         R"([{"a":1},{"b":2},{"c":3},{"d":4}])"},
        {"line not trimmed before decoding", " \t{\"a\":1} \n\"text\"\n7\n", R"([{"a":1}])"},
        {"empty file", "", "[]"},
        {"text of other scripts", "{\"t\":\"\xC3\xA9\xF0\x9F\x98\x80\"}\n", "[{\"t\":\"\xC3\xA9\xF0\x9F\x98\x80\"}]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        writeFile(rowsPath(folder), c.content);
        const std::vector<KessalJson> rows = AIProjectStorage::loadIndexedRows("lib_1");
        EXPECT_EQ(KessalJson(rows), json(c.rows));
    }
    TempSaveFolder folder;
    EXPECT_TRUE(AIProjectStorage::loadIndexedRows("lib_1").empty()) << "no file";
}

TEST(ProjectIndexRows, BytesThatAreNotUtf8FailTheWholeRead) {
    // Unlike a line of broken JSON, bad bytes fail the read even when another line is good. The
    // cases are a byte that UTF-8 never uses, a two-byte character cut off by the end of the file,
    // and an encoded surrogate half.
    for (const QByteArray& content : {QByteArray("{\"a\":1}\n{\"b\":\"\xFF\"}\n"), QByteArray("{\"a\":1}\n\xC3"),
                                      QByteArray("\xED\xA0\x80\n{\"a\":1}")}) {
        SCOPED_TRACE(content.toHex().toStdString());
        TempSaveFolder folder;
        writeFile(rowsPath(folder), content);
        EXPECT_THROW(AIProjectStorage::loadIndexedRows("lib_1"), StorageError);
    }
}

TEST(ProjectChatIds, HostileIdsAreRefusedAndTouchNothing) {
    TempSaveFolder folder;
    AIProjectStorage::saveChat("chat_1", "lib_1", std::nullopt, std::nullopt, KessalJson::array(), nullptr);
    // These two files lie where an unchecked id would lead: "." joined to the projects folder
    // gives this rows.jsonl, and ".." gives the chats folder of the next file. A read that
    // followed such an id would return their content instead of nothing.
    writeFile(folder.path("models/rag/projects/rows.jsonl"), "{\"outside\":1}\n");
    writeFile(folder.path("models/rag/chats/x.json"), R"({"turns":[{"user":"outside"}]})");
    const QString top = QFileInfo(folder.documents()).path();
    // Taken after the setup and from the parent of the documents folder, so anything created,
    // changed or removed beside the save folder shows up as well.
    const QMap<QString, QByteArray> before = tree(top);
    for (const char* id : {"", ".", "..", "a/b", "a\\b", "../x", "lib_1/..", "/tmp"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(AIProjectStorage::projectDir(id), StorageError);
        EXPECT_THROW(AIProjectStorage::chatsDir(id), StorageError);
        EXPECT_THROW(AIProjectStorage::chatFile("lib_1", id), StorageError);
        EXPECT_THROW(AIProjectStorage::saveChat("chat_1", id, std::nullopt, std::nullopt, KessalJson::array(), nullptr),
                     StorageError);
        EXPECT_THROW(AIProjectStorage::saveChat(id, "lib_1", std::nullopt, std::nullopt, KessalJson::array(), nullptr),
                     StorageError);
        // Functions that give a path or write throw, while readers turn the same refusal into an
        // empty result, so callers of the two groups need different handling.
        EXPECT_EQ(AIProjectStorage::loadChat(id, "chat_1"), KessalJson::array());
        EXPECT_EQ(AIProjectStorage::loadChat("lib_1", id), KessalJson::array());
        EXPECT_EQ(AIProjectStorage::loadChatMeta("lib_1", id), KessalJson::object());
        EXPECT_TRUE(AIProjectStorage::listChats(id).empty());
        EXPECT_TRUE(AIProjectStorage::loadIndexedRows(id).empty());
    }
    // Half of a surrogate pair has no UTF-8 form, so it could not become a faithful file name; it
    // is refused just like a path separator.
    const QString lone = QString("lib_") + QChar(0xD800);
    EXPECT_THROW(AIProjectStorage::chatsDir(lone), StorageError);
    EXPECT_THROW(AIProjectStorage::chatFile("lib_1", lone), StorageError);
    EXPECT_TRUE(AIProjectStorage::listChats(lone).empty());
    // Reads normally create the chats folder, so an unchanged tree shows that the ids are refused
    // before that step.
    EXPECT_EQ(tree(top), before);
}

TEST(ProjectChatIds, NewIdsCarryTheClocksMilliseconds) {
    EXPECT_EQ(AIProjectStorage::newChatId(1700000000000), "chat_1700000000000");
}

// A chat folder that a link would place outside the save folder is not made: a thread's folder and a library's
// chats folder are refused, and nothing appears outside.
TEST(ChatFolders, NoneIsMadeThroughALinkOutOfTheSaveFolder) {
    TempSaveFolder folder;
    const QString outside = folder.documents() + "/outside";
    QDir().mkpath(outside);
    // Makes models as well, so the parent folders of both links exist.
    QDir().mkpath(folder.path("models/rag"));
    QFile::link(outside, folder.path("models/zarnik_threads"));
    QFile::link(outside, folder.path("models/rag/projects"));
    // With lib_1 already present behind the link, only the chats folder would remain to be made,
    // so the refusal cannot come from a missing library folder.
    QDir().mkpath(outside + "/lib_1");

    // Each lambda has its own type, so std::function is what lets them share an array.
    const std::function<QString()> makers[] = {
        [] { return AIZarnikThreadStorage::threadFile("thread_1"); },
        [] { return AIProjectStorage::chatsDir("lib_1"); },
    };
    for (const auto& make : makers) {
        EXPECT_THROW(make(), StorageError);
    }
    // Catches a maker that creates its folder first and throws afterwards: outside may hold only
    // the lib_1 made above, which must still be empty.
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"lib_1"});
    EXPECT_TRUE(QDir(outside + "/lib_1").isEmpty());
}

}  // namespace ai_project_storage_test
