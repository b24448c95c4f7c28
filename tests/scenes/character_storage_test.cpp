/*
 * Checks how a character reaches its JSON file in a temporary save folder, and how the thread link
 * inside that file is later set and cleared. The two paths treat failure differently: save throws
 * a StorageError, while the link calls return normally and leave the old file as it was. Real
 * obstacles such as a FIFO, a denied permission or a file size limit are used beside injected
 * write failures. File contents are compared byte for byte, so key order, indentation and number
 * format are part of what is fixed here.
 */
#include "scenes/character_storage.h"

#include <functional>

#include <sys/stat.h>

#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "app/storage_error.h"
#include "base/kessal_json.h"
#include "support/disk_faults.h"
#include "support/failing_files.h"
#include "support/temp_save_folder.h"

namespace character_storage_test {

// Microseconds since the epoch. Its decimal digits become the character's id and file name, and
// its last three digits, 456, end up in created_at.
constexpr std::int64_t kNowUs = 1700000000123456;

// Supplies created_at down to the millisecond, .123, because QDateTime holds nothing finer. It is
// a different day from kNowUs, so the expected text shows which of the two each part comes from.
QDateTime localMoment() {
    return QDateTime(QDate(2025, 3, 1), QTime(12, 34, 56, 123));
}

QString characterFile(const TempSaveFolder& folder, const QString& id) {
    return folder.path("characters/" + id + ".json");
}

// Maps each path below the folder, hidden entries included, to its bytes or to a marker for a
// directory. Two equal maps mean that nothing was added, removed or changed in content; a rewrite
// with the same bytes would not show.
QMap<QString, QByteArray> tree(const QString& folder) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(path, it.fileInfo().isDir() ? QByteArray("<dir>") : TempSaveFolder::readText(path));
    }
    return entries;
}

TEST(CharacterFile, IsWrittenByteExactWithFixedPartsAndWithoutTheSceneColours) {
    TempSaveFolder folder;
    CharacterLook look;
    look.bodyColor = 0xFF73B8F2;
    look.eyeColor = 0xFFFAFAFF;
    // Pupil, cheek and body style get values other than the fixed ones, so the checks below can
    // tell a reset from a value passed through.
    look.pupilColor = 0xFF000000;
    look.cheekColor = 0xFF000001;
    look.pedestalColor = 0xFF123456;
    look.backgroundColor = 0xFF654321;
    look.bodyStyle = 4;
    look.eyeStyle = 2;
    look.scale = 140;
    look.voiceBubble = 1;
    const SavedCharacter saved = CharacterStorage::save(QString::fromUtf8("  Pïp 🐣 "), look, kNowUs, localMoment());
    EXPECT_EQ(saved.id, "1700000000123456");
    EXPECT_EQ(saved.name, QString::fromUtf8("Pïp 🐣"));
    EXPECT_EQ(saved.look.pupilColor, 0xFF1E2438U);
    EXPECT_EQ(saved.look.cheekColor, 0xFFFF8C9AU);
    EXPECT_EQ(saved.look.bodyStyle, 1);
    // The pedestal colour survives in the returned look although the file has no key for it, so
    // reading the file back could not restore it.
    EXPECT_EQ(saved.look.pedestalColor, 0xFF123456U);
    // Colours are written as unsigned decimals with the alpha byte included: 0xFF73B8F2 becomes
    // 4285774066. A signed 32-bit conversion would give a negative number instead.
    EXPECT_EQ(TempSaveFolder::readText(characterFile(folder, saved.id)),
              QByteArray("{\n"
                         "  \"id\": \"1700000000123456\",\n"
                         "  \"name\": \"P\xC3\xAFp \xF0\x9F\x90\xA3\",\n"
                         "  \"created_at\": \"2025-03-01T12:34:56.123456\",\n"
                         "  \"body_style\": 1,\n"
                         "  \"eye_style\": 2,\n"
                         "  \"scale\": 140,\n"
                         "  \"body_color\": 4285774066,\n"
                         "  \"eye_color\": 4294638335,\n"
                         "  \"pupil_color\": 4280165432,\n"
                         "  \"cheek_color\": 4294937754,\n"
                         "  \"voice_bubble\": 1\n"
                         "}"));
}

TEST(CharacterFile, NameBubbleAndMicrosecondRules) {
    struct Case {
        const char* name;
        int voiceBubble;
        std::int64_t nowUs;
        const char* savedName;
        int storedBubble;
        const char* createdAt;
    };
    // The last three digits of nowUs are appended to the milliseconds unless they are 000: 123000
    // gives ".123", while 123001 gives ".123001" with its zeros kept. The bubble is clamped to
    // 0..2, as 5 and -1 show.
    const Case cases[] = {
        {"  Mo  ", 5, 1700000000123000, "Mo", 2, "2025-03-01T12:34:56.123"},
        {"", -1, 1700000000123001, "Buddy", 0, "2025-03-01T12:34:56.123001"},
        {" \t ", 2, 1700000000123999, "Buddy", 2, "2025-03-01T12:34:56.123999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        CharacterLook look;
        look.voiceBubble = c.voiceBubble;
        const SavedCharacter saved = CharacterStorage::save(c.name, look, c.nowUs, localMoment());
        EXPECT_EQ(saved.name, c.savedName);
        const KessalJson file =
            kessal_json::parse(TempSaveFolder::readText(characterFile(folder, saved.id)).toStdString());
        EXPECT_EQ(file.at("name"), c.savedName);
        EXPECT_EQ(file.at("voice_bubble"), c.storedBubble);
        EXPECT_EQ(file.at("created_at"), c.createdAt);
    }
}

TEST(CharacterFile, AFailedSaveReachesTheCaller) {
    TempSaveFolder folder;
    auto files = std::make_shared<FailingFiles>();
    files->fails = [](const QString& operation, const QString& path) {
        return operation == "write" && path.endsWith(".json");
    };
    folder.useFiles(files);
    EXPECT_THROW(CharacterStorage::save("Pip", CharacterLook(), kNowUs, localMoment()), StorageError);
}

TEST(CharacterThreadId, SetAndClearEditOnlyThatMemberInPlace) {
    TempSaveFolder folder;
    const QString path = characterFile(folder, "42");
    // The unknown "extra" member must survive the rewrite. The file starts out compact and comes
    // back indented by two spaces, with a key that was not there before added at the end.
    TempSaveFolder::writeText(path, R"({"id":"42","extra":[1,{}],"name":"Pip"})");
    CharacterStorage::setZarnikThreadId("42", "buddy_1");
    EXPECT_EQ(TempSaveFolder::readText(path),
              "{\n  \"id\": \"42\",\n  \"extra\": [\n    1,\n    {}\n  ],\n  \"name\": \"Pip\",\n"
              "  \"zarnik_thread_id\": \"buddy_1\"\n}");

    // The old link sits between two other members, so the result shows that replacing a value
    // keeps the key's position instead of moving it to the end.
    TempSaveFolder::writeText(path, R"({"id":"42","zarnik_thread_id":"old","name":"Pip"})");
    CharacterStorage::setZarnikThreadId("42", "buddy_1");
    CharacterStorage::setZarnikThreadId("42", "buddy_2");
    EXPECT_EQ(TempSaveFolder::readText(path),
              "{\n  \"id\": \"42\",\n  \"zarnik_thread_id\": \"buddy_2\",\n  \"name\": \"Pip\"\n}");

    CharacterStorage::clearZarnikThreadId("42");
    EXPECT_EQ(TempSaveFolder::readText(path), "{\n  \"id\": \"42\",\n  \"name\": \"Pip\"\n}");
    // There is no link to remove here. The change from compact to indented text is what reveals
    // that the file was written anyway.
    TempSaveFolder::writeText(path, R"({"id":"42"})");
    CharacterStorage::clearZarnikThreadId("42");
    EXPECT_EQ(TempSaveFolder::readText(path), "{\n  \"id\": \"42\"\n}") << "written back all the same";
}

TEST(CharacterThreadId, MissingAndDamagedFilesAndFailedWritesChangeNothing) {
    TempSaveFolder folder;
    // With no file for the id, neither call may create one.
    CharacterStorage::setZarnikThreadId("7", "buddy_7");
    CharacterStorage::clearZarnikThreadId("7");
    EXPECT_FALSE(QFileInfo::exists(characterFile(folder, "7")));

    // The first and last contents are valid JSON but not objects, so parsing alone is not enough
    // to accept a file. All three must stay byte for byte.
    for (const QByteArray& content : {QByteArray("[1,2]"), QByteArray("not json"), QByteArray("\"text\"")}) {
        SCOPED_TRACE(content.toStdString());
        TempSaveFolder::writeText(characterFile(folder, "8"), content);
        CharacterStorage::setZarnikThreadId("8", "buddy_8");
        CharacterStorage::clearZarnikThreadId("8");
        EXPECT_EQ(TempSaveFolder::readText(characterFile(folder, "8")), content);
    }

    TempSaveFolder::writeText(characterFile(folder, "9"), R"({"id":"9"})");
    auto files = std::make_shared<FailingFiles>();
    files->fails = [](const QString& operation, const QString& path) {
        return operation == "write" && path.endsWith("/9.json");
    };
    folder.useFiles(files);
    // Unlike save, a link that cannot be written does not throw. The count of 1 proves that the
    // write was attempted and not skipped, and that it was not repeated.
    EXPECT_NO_THROW(CharacterStorage::setZarnikThreadId("9", "buddy_9"));
    EXPECT_EQ(files->count("write", characterFile(folder, "9")), 1);
    EXPECT_EQ(TempSaveFolder::readText(characterFile(folder, "9")), R"({"id":"9"})");
}

// A character file that cannot be read for real is left as it is, and the link that was not saved is said.
TEST(CharacterThreadId, AFileThatCannotBeReadStaysAndTheLinkNotSavedIsSaid) {
    struct Case {
        const char* name;
        // Puts the obstacle at the given path; reason is a piece of text that the resulting notice
        // must contain.
        std::function<void(const QString& path)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder", [](const QString& path) { QDir().mkpath(path); }, "Not a regular file"},
        {"a FIFO", [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0644); },
         "Not a regular file"},
        {"larger than any character",
         [](const QString& path) {
             // The 1,048,576 filler bytes plus 9 bytes of JSON around them take the file just past
             // 1 MiB.
             TempSaveFolder::writeText(path, R"({"id":")" + QByteArray(1024 * 1024, 'x') + R"("})");
         },
         "Larger than"},
        {"not permitted",
         [](const QString& path) {
             TempSaveFolder::writeText(path, R"({"id":"8"})");
             ::chmod(QFile::encodeName(path).constData(), 0);
         },
         "Permission denied"},
        {"not a character", [](const QString& path) { TempSaveFolder::writeText(path, "[1,2]"); }, "no character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        const QString path = characterFile(folder, "8");
        // Called for its effect, as the result is dropped: mkfifo in the cases below cannot create
        // a parent folder, so "characters" has to exist before make runs.
        ZozizadivoStorage::charactersDir();
        c.make(path);
        // The call under test runs as another user, who needs to get through the folders above the
        // file. Otherwise every case would fail on permission instead of for its own reason.
        disk_faults::openFoldersToOthers(QDir::cleanPath(folder.documents() + "/.."), folder.path("characters"));
        // The bytes of a file; a folder or a FIFO is not read.
        const auto stateOf = [&path] {
            const SaveFolderFiles::Kind kind = SaveFolderFiles().kind(path);
            // Opening a FIFO for reading blocks until a writer appears, so anything that is not a
            // regular file is represented by the number of its kind.
            return kind == SaveFolderFiles::Kind::File ? TempSaveFolder::readText(path)
                                                       : QByteArray::number(static_cast<int>(kind));
        };
        const QByteArray before = stateOf();
        // QDir::System is needed for the FIFO, which AllEntries alone leaves out of the listing.
        const QStringList entriesBefore = QDir(folder.path("characters")).entryList(QDir::AllEntries | QDir::System);
        disk_faults::HeardNotices heard;
        {
            disk_faults::AsUnprivilegedUser unprivileged;
            // Root ignores permission bits, so without a real change of user the "not permitted"
            // file would simply be read and the case would prove nothing.
            ASSERT_TRUE(unprivileged.holds());
            CharacterStorage::setZarnikThreadId("8", "buddy_8");
        }
        const QStringList texts = heard.texts();
        ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
        EXPECT_TRUE(texts.front().contains(path));
        EXPECT_TRUE(texts.front().contains(c.reason)) << texts.front().toStdString();
        ::chmod(QFile::encodeName(path).constData(), 0644);
        // Compared after the mode is put back to 0644, since a file with mode 0 may not be
        // readable for the comparison either.
        EXPECT_EQ(stateOf(), before);
        EXPECT_EQ(QDir(folder.path("characters")).entryList(QDir::AllEntries | QDir::System), entriesBefore);
    }
}

TEST(CharacterThreadId, IdsOtherThanDigitsNameNoFile) {
    TempSaveFolder folder;
    // These files are bait: ids such as "a", "12 " and "../outside" would find a real file if they
    // were pasted into a path unchecked, and "12/../12" would resolve to 12.json.
    TempSaveFolder::writeText(folder.path("characters/12.json"), R"({"id":"12"})");
    TempSaveFolder::writeText(folder.path("outside.json"), R"({"id":"outside"})");
    TempSaveFolder::writeText(folder.path("characters/a.json"), R"({"id":"a"})");
    TempSaveFolder::writeText(folder.path("characters/12 .json"), R"({"id":"12 "})");
    const QString top = QFileInfo(folder.documents()).path();
    // The snapshot starts one level above the documents folder, so a file written outside the save
    // folder would be noticed too.
    const QMap<QString, QByteArray> before = tree(top);
    for (const char* id : {"", ".", "..", "a/b", "a\\b", "../x", "../outside", "12/../12", "a", "12 ", "-12", "+12",
                           "\xD9\xA1\xD9\xA2"}) {
        SCOPED_TRACE(id);
        CharacterStorage::setZarnikThreadId(QString::fromUtf8(id), "buddy_x");
        CharacterStorage::clearZarnikThreadId(QString::fromUtf8(id));
    }
    EXPECT_EQ(tree(top), before);
}

TEST(CharacterLookParts, ColourPartsInEngineOrderAndCopyResetsTheFixedParts) {
    CharacterLook look;
    look.bodyColor = 1;
    look.eyeColor = 2;
    look.pupilColor = 3;
    look.cheekColor = 4;
    look.pedestalColor = 5;
    look.backgroundColor = 6;
    look.bodyStyle = 7;
    look.eyeStyle = 2;
    look.scale = 70;
    look.voiceBubble = 2;
    // Pupil and cheek have no part here because they are fixed; the other four appear under short
    // keys in this order.
    EXPECT_EQ(look.colorParts().dump(), R"({"body":1,"eye":2,"pedestal":5,"bg":6})");
    const CharacterLook copy = look.copy();
    EXPECT_EQ(copy.colorParts(), look.colorParts());
    EXPECT_EQ(copy.pupilColor, 0xFF1E2438U);
    EXPECT_EQ(copy.cheekColor, 0xFFFF8C9AU);
    // The copy does not carry over the 7 set above: body style goes back to 1 and pupil and cheek
    // to their fixed colours, while eye style, scale and bubble are taken as they are.
    EXPECT_EQ(copy.bodyStyle, 1);
    EXPECT_EQ(copy.eyeStyle, 2);
    EXPECT_EQ(copy.scale, 70);
    EXPECT_EQ(copy.voiceBubble, 2);
}

// The buddy and its thread link under a write that really fails (a file size limit below the new file): the old
// file stays, the save throws and the link's failure is told once.
TEST(CharacterFile, WritesThatReallyFailKeepTheOldFileAndAreSaid) {
    TempSaveFolder folder;
    const QString path = characterFile(folder, "9");
    const QByteArray old = R"({"id":"9","name":"Pip"})";
    TempSaveFolder::writeText(path, old);
    ZozizadivoStorage::charactersDir();
    // The limit applies to a whole process, so it is set in a child and the test's own output is
    // not cut off. Eight bytes is less than either write needs, and the child's outcome comes back
    // as the number it returns.
    const int result = disk_faults::inChildWithFileSizeLimit(8, [&] {
        disk_faults::HeardNotices heard;
        CharacterStorage::setZarnikThreadId("9", "buddy_9");
        const QStringList texts = heard.texts();
        if (texts.size() != 1 || !texts.front().contains(path) || !texts.front().contains("File too large")) {
            return 1;
        }
        try {
            CharacterStorage::save("Pip", CharacterLook(), kNowUs, localMoment());
        } catch (const StorageError&) {
            return 0;
        }
        return 2;
    });
    EXPECT_EQ(result, 0) << "1: the link's failure was not said, 2: the save reported success";
    EXPECT_EQ(TempSaveFolder::readText(path), old);
    // Not even a truncated file may remain under the id that the failed save would have used.
    EXPECT_FALSE(QFileInfo::exists(characterFile(folder, QString::number(kNowUs))));
}

TEST(CharacterFile, AWriteThroughALinkOutOfTheSaveFolderIsRefused) {
    TempSaveFolder folder;
    const QString outside = folder.documents() + "/elsewhere";
    QDir().mkpath(outside);
    // The root has to exist first, because creating a link does not create its parent folders. The
    // link then makes "characters" lead to a folder beside the save root.
    QDir().mkpath(folder.root());
    ASSERT_TRUE(QFile::link(outside, folder.path("characters")));
    EXPECT_THROW(CharacterStorage::save("Pip", CharacterLook(), kNowUs, localMoment()), StorageError);
    // An exception alone could still come after a write, so the target must also be empty.
    EXPECT_TRUE(QDir(outside).isEmpty());
}

}  // namespace character_storage_test
