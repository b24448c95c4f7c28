/*
 * Drives JsonStoreFile against a temporary save folder and checks both what it returns and what is
 * left on disk. A read sorts a file into read, missing, corrupt or unavailable. A write after a
 * corrupt read must first move the damaged file aside, or throw and leave it as it was. Storage
 * faults come from a FailingFiles object whose predicate picks the operations or paths that fail.
 */
#include "app/json_store_file.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/failing_files.h"
#include "support/temp_save_folder.h"

namespace {

using Json = nlohmann::ordered_json;
using Read = JsonStoreFile::ReadResult;

// Returns bare file names, not paths, so a caller puts the folder's root in front before it opens
// one.
QStringList asideCopies(const TempSaveFolder& folder, const QString& name) {
    return QDir(folder.root()).entryList({name + ".corrupt-*"}, QDir::Files | QDir::Hidden);
}

TEST(JsonStoreFile, ReadsAnObjectAndTellsMissingAndDamagedFilesApart) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
        Read result;
    };
    const Case cases[] = {
        {"missing", nullptr, Read::Missing},
        {"object", R"({"a":1})", Read::Read},
        {"empty", "", Read::Corrupt},
        {"not JSON", "{\"a\":", Read::Corrupt},
        {"array", "[1]", Read::Corrupt},
        {"number", "7", Read::Corrupt},
        {"not UTF-8", "{\"a\":\"\xff\"}", Read::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        if (c.content != nullptr) {
            TempSaveFolder::writeText(folder.path("s.json"), c.content);
        }
        JsonStoreFile file("s.json");
        // Filled beforehand so that a read that yields nothing can be seen to leave the caller's
        // object untouched.
        Json object = {{"kept", true}};
        EXPECT_EQ(file.read(object), c.result);
        EXPECT_EQ(object, c.result == Read::Read ? Json({{"a", 1}}) : Json({{"kept", true}}));
    }
}

TEST(JsonStoreFile, DamagedFileIsKeptAsideBeforeTheNextWriteReplacesIt) {
    TempSaveFolder folder;
    TempSaveFolder::writeText(folder.path("s.json"), "{broken");
    JsonStoreFile file("s.json");
    Json object;
    ASSERT_EQ(file.read(object), Read::Corrupt);
    EXPECT_TRUE(asideCopies(folder, "s.json").isEmpty()) << "kept aside before any write";

    file.write({{"a", 1}});
    // The second write finds a good file, so it must not set another copy aside: one copy remains
    // and the file holds the later value.
    file.write({{"a", 2}});

    const QStringList aside = asideCopies(folder, "s.json");
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QRegularExpression(R"(^s\.json\.corrupt-\d{8}-\d{6}$)").match(aside.first()).hasMatch())
        << aside.first().toStdString();
    EXPECT_EQ(TempSaveFolder::readText(folder.root() + "/" + aside.first()), "{broken");
    EXPECT_EQ(TempSaveFolder::readText(folder.path("s.json")), R"({"a":2})");
}

TEST(JsonStoreFile, DamagedFileThatCannotBeKeptAsideIsNotOverwritten) {
    TempSaveFolder folder;
    auto files = std::make_shared<FailingFiles>();
    // Only the rename fails, so the damaged file cannot be moved away.
    files->fails = [](const QString& operation, const QString&) { return operation == "rename"; };
    folder.useFiles(files);
    TempSaveFolder::writeText(folder.path("s.json"), "{broken");
    JsonStoreFile file("s.json");
    Json object;
    file.read(object);
    EXPECT_THROW(file.write({{"a", 1}}), StorageError);
    EXPECT_EQ(TempSaveFolder::readText(folder.path("s.json")), "{broken");
}

TEST(JsonStoreFile, WritesCompactOrIndentedAndFailsWithoutASaveFolder) {
    TempSaveFolder folder;
    JsonStoreFile file("s.json");
    // The ordered JSON type keeps insertion order, so b stays ahead of a in the text.
    file.write({{"b", 1}, {"a", {1, 2}}});
    EXPECT_EQ(TempSaveFolder::readText(folder.path("s.json")), R"({"b":1,"a":[1,2]})");
    file.write({{"b", 1}}, 2);
    EXPECT_EQ(TempSaveFolder::readText(folder.path("s.json")), "{\n  \"b\": 1\n}");

    auto files = std::make_shared<FailingFiles>();
    // The file from the writes above is still there, so Unavailable comes from the failing probe
    // path, not from a missing or damaged file.
    files->fails = [](const QString&, const QString& path) { return path.endsWith("/.write_probe"); };
    folder.useFiles(files);
    Json object;
    EXPECT_EQ(file.read(object), Read::Unavailable);
    EXPECT_THROW(file.write({{"b", 2}}), StorageError);
}

}  // namespace
