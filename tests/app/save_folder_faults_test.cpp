// The file layer and the stores of the save folder under real disk faults: a write that fails (a file size limit
// in a child process), a folder the user may not write, a file the user may not read, a FIFO, a device, an
// oversized file and links out of the save folder.

#include <atomic>

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "app/audio_store.h"
#include "app/dev_tools_store.h"
#include "app/save_folder_files.h"
#include "app/sound_player.h"
#include "app/storage_error.h"
#include "app/zozizadivo_storage.h"
#include "support/disk_faults.h"
#include "support/temp_save_folder.h"

namespace save_folder_faults_test {

using disk_faults::HeardNotices;
using disk_faults::inChildWithFileSizeLimit;

// In bytes: above the 12 bytes of the old record and below both sizes written, 4096 and 65536, so
// either write must pass it and fail.
constexpr rlim_t kFileSizeLimit = 1024;
// Below QFile's 16 KB write buffer, and above it.
constexpr qsizetype kSmallWrite = 4 * 1024;
constexpr qsizetype kLargeWrite = 64 * 1024;

// An unreadable file gives a marker and not empty bytes, so a failed open can't pass for an empty
// file in a comparison.
QByteArray bytesOf(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
}

// The Hidden and System filters bring in dot files, FIFOs and broken links, so a leftover of any
// such kind shows up. Sorting by name lets the result be compared with a fixed list.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What the child checks reports as its exit code.
constexpr int kFailedAndSaid = 0;
// The write claimed success under the limit. The dev tools row below also returns it when the new
// value is not kept in memory.
constexpr int kReportedSuccess = 1;
// The write failed as it should, but the reason lacks the system's own words for it.
constexpr int kNoReason = 2;
// The user got no notice, more than one, or one without the file's path or the system's reason.
constexpr int kNotSaid = 3;

// With a buffered file the small write can stay in memory until it is flushed, while the large one
// meets the disk during the write itself. The error therefore comes up at different steps, and
// both must lead to the same result.
TEST(SaveFolderFaults, AWriteThatFailsKeepsTheOldFileWholeAndFails) {
    for (const qsizetype size : {kSmallWrite, kLargeWrite}) {
        SCOPED_TRACE(size);
        TempSaveFolder folder;
        const QString path = folder.path("record.json");
        TempSaveFolder::writeText(path, R"({"old":true})");

        // The limit holds for the whole process, so it is set in a child and the parent's own
        // files stay unaffected. A gtest expectation failing in the child would not reach the
        // parent's results, so the lambda returns a number instead.
        const int result = inChildWithFileSizeLimit(kFileSizeLimit, [&] {
            QString reason;
            if (SaveFolderFiles().writeFile(path, QByteArray(size, 'x'), &reason)) {
                return kReportedSuccess;
            }
            // "File too large" is the system's text for EFBIG, the error of a write past the
            // process's file size limit.
            return reason.contains("File too large") ? kFailedAndSaid : kNoReason;
        });

        EXPECT_EQ(result, kFailedAndSaid);
        EXPECT_EQ(bytesOf(path), R"({"old":true})");
        EXPECT_EQ(entriesOf(folder.root()), QStringList{"record.json"}) << "no temporary is left";
    }
}

// A store's save as the user causes it, given a store whose file holds its old value; the child's result.
struct StoreWrite {
    const char* name;
    const char* file;
    // Written to the file before the child starts and compared byte for byte afterwards.
    const char* old;
    // Runs inside the child. Returning kFailedAndSaid means only that nothing has gone wrong so
    // far; the notices are checked after it.
    std::function<int()> write;
};

// Both rows go through the same steps: old file in place, root found, save made in a limited
// child, then the notice judged in the child and the file in the parent. The stores differ in when
// they write, at once or in the background, and neither may lose the failure.
TEST(SaveFolderFaults, AStoreWhoseSmallWriteFailsKeepsItsFileAndTellsTheUser) {
    const StoreWrite writes[] = {
        {"written at once, the failure logged", "dev_tools.json", R"({"show_fps_overlay":false})",
         [] {
             // A failed write does not take the setting back, so reading true here is the right
             // outcome. The failure itself has to show in the notice.
             DevToolsStore store;
             store.setShowFpsOverlay(true);
             return store.showFpsOverlay() ? kFailedAndSaid : kReportedSuccess;
         }},
        {"written in the background", "audio_config.json", R"({"masterVolume":0.5})",
         [] {
             // The factory yields no player, which is enough here because only the saved config is
             // under test.
             AudioStore store(QString(), [] { return std::unique_ptr<SoundPlayer>(); });
             store.setMasterVolume(0.25);
             // The future is only waited for. Nothing is read from it, so a failure in the
             // background must reach the user by way of the notice.
             store.save().waitForFinished();
             return kFailedAndSaid;
         }},
    };
    for (const StoreWrite& write : writes) {
        SCOPED_TRACE(write.name);
        TempSaveFolder folder;
        const QString path = folder.path(write.file);
        TempSaveFolder::writeText(path, write.old);
        // Finding the root includes a trial write, which a file size limit can make fail. Doing it
        // in the parent, before the limit is set, leaves the store's own write as the one that
        // fails.
        ZozizadivoStorage::root();

        // Far below QFile's buffer: today's buffered write would only fail in the commit, which then succeeds.
        const int result = inChildWithFileSizeLimit(8, [&] {
            // Created in the child and before the write, because a notice raised there exists only
            // in that process.
            HeardNotices heard;
            const int wrote = write.write();
            // Comes before the notices are counted, so that a save still under way can't add one
            // after the count.
            TempSaveFolder::settleWrites();
            if (wrote != kFailedAndSaid) {
                return wrote;
            }
            // Exactly one notice counts. A second one for the same failure gives kNotSaid, just as
            // silence does.
            const QStringList texts = heard.texts();
            return texts.size() == 1 && texts.front().contains(path) && texts.front().contains("File too large")
                       ? kFailedAndSaid
                       : kNotSaid;
        });

        EXPECT_EQ(result, kFailedAndSaid);
        EXPECT_EQ(bytesOf(path), write.old);
    }
}

// Three changes are refused in a row and make one notice; once the rights are back, the next
// changes reach the file without a further notice.
TEST(SaveFolderFaults, AFailedSaveIsSaidOnceAndTheNextChangeWritesAgain) {
    TempSaveFolder folder;
    const QString path = folder.path("dev_tools.json");
    TempSaveFolder::writeText(path, R"({"show_fps_overlay":false})");
    DevToolsStore store;
    // Loading comes before the rights are dropped, so the store starts from a file it could read
    // and only its writes are refused.
    store.load();
    // The folders on the way must let the other user through, or the refusal could come from a
    // parent folder and not from the save folder.
    disk_faults::openFoldersToOthers(QDir::cleanPath(folder.documents() + "/.."), folder.root());
    HeardNotices heard;
    {
        // The lower rights last as long as this object. The inner braces end them before the file
        // is read back and written again.
        disk_faults::AsUnprivilegedUser unprivileged;
        // Root passes over permission bits, so if the switch did not take hold, the writes below
        // would succeed and the test would prove nothing.
        ASSERT_TRUE(unprivileged.holds());
        // The values alternate so that each call is a real change and calls for a write. The last
        // one is true, which differs from the false still on disk.
        store.setShowFpsOverlay(true);
        store.setShowFpsOverlay(false);
        store.setShowFpsOverlay(true);
    }
    EXPECT_TRUE(store.showFpsOverlay()) << "the value stays in memory";
    EXPECT_EQ(bytesOf(path), R"({"show_fps_overlay":false})");
    ASSERT_EQ(heard.texts().size(), 1) << heard.texts().join('\n').toStdString();
    EXPECT_TRUE(heard.texts().front().contains(path));
    EXPECT_TRUE(heard.texts().front().contains("Permission denied"));

    // Memory already holds true, so going through false first makes both calls real changes. The
    // file ends on true, which it could not hold without a new write.
    store.setShowFpsOverlay(false);
    store.setShowFpsOverlay(true);
    EXPECT_EQ(bytesOf(path), R"({"show_fps_overlay":true})") << "the next change tries again";
    EXPECT_EQ(heard.texts().size(), 1);
}

// An existing save folder whose probe fails says the probe's reason; only a refusal brings the advice to change the
// folder's owner.
TEST(SaveFolderFaults, AFailedProbeSaysItsOwnReasonAndAdvisesTheOwnerOnlyForARefusal) {
    TempSaveFolder folder;
    QDir().mkpath(folder.root());
    // The text is compared whole, with the quotes around the path that keep a folder name with
    // spaces in one piece in the shell.
    const QString advice = "Zozizadivo save folder is not writable. Run: sudo chown -R $USER \"" + folder.root() + "\"";

    // A limit of one byte still allows an empty file to be created but not filled, so the expected
    // message names the write step. Here the advice about the owner would mislead, because
    // changing the owner does not lift the limit.
    const int full = inChildWithFileSizeLimit(1, [&] {
        try {
            ZozizadivoStorage::root();
        } catch (const StorageError& error) {
            return error.message() == "Zozizadivo save folder is not writable: write: File too large" ? kFailedAndSaid
                                                                                                      : kNoReason;
        }
        return kReportedSuccess;
    });
    EXPECT_EQ(full, kFailedAndSaid) << "a file size limit is no matter of ownership";

    ::chmod(QFile::encodeName(folder.root()).constData(), 0555);
    // This stops at the documents folder, while other tests go on to the root. The root thus keeps
    // its mode of 0555: it can be listed and entered, but nothing can be created in it.
    disk_faults::openFoldersToOthers(QDir::cleanPath(folder.documents() + "/.."), folder.documents());
    // Sets the root again after the mode has changed, so that the call below judges the folder as
    // it now stands.
    ZozizadivoStorage::setRootForTesting(folder.root(), folder.documents());
    {
        disk_faults::AsUnprivilegedUser unprivileged;
        ASSERT_TRUE(unprivileged.holds());
        try {
            ZozizadivoStorage::root();
            ADD_FAILURE() << "a folder that refuses writes was taken";
        } catch (const StorageError& error) {
            EXPECT_EQ(error.message(), advice);
        }
    }
    ::chmod(QFile::encodeName(folder.root()).constData(), 0755);
}

// Opening a FIFO for reading normally waits for a writer, and /dev/zero never comes to an end. A
// read that did not look at the kind of file first could hang here or fill the memory.
TEST(SaveFolderFaults, OnlyRegularFilesAreReadAndNothingBlocks) {
    TempSaveFolder folder;
    QDir().mkpath(folder.root());
    const QString fifo = folder.path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString zero = folder.path("zero");
    // The link stands in the save folder, but the kind of its target decides: this one is refused,
    // while the link to a regular file below is read.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString dir = folder.path("dir");
    QDir().mkpath(dir);
    const QString big = folder.path("big");
    TempSaveFolder::writeText(big, QByteArray(64 * 1024, ' '));
    const QString file = folder.path("file");
    TempSaveFolder::writeText(file, "text");
    const QString link = folder.path("link");
    ASSERT_TRUE(QFile::link(file, link));

    using Failure = SaveFolderFiles::ReadFailure;
    struct Case {
        QString path;
        // The most bytes the read may return. The limit itself is still allowed: "text" has 4
        // bytes and passes with a limit of 4, while 65536 bytes against 1024 give TooLarge.
        qint64 limit;
        Failure failure;
    };
    const Case cases[] = {
        {fifo, SaveFolderFiles::kNoLimit, Failure::NotAFile},
        {zero, SaveFolderFiles::kNoLimit, Failure::NotAFile},
        {dir, SaveFolderFiles::kNoLimit, Failure::NotAFile},
        {big, 1024, Failure::TooLarge},
        {big, SaveFolderFiles::kNoLimit, Failure::None},
        {file, 4, Failure::None},
        {link, SaveFolderFiles::kNoLimit, Failure::None},
        {folder.path("missing"), SaveFolderFiles::kNoLimit, Failure::CannotOpen},
    };
    // Asking ahead for the bytes of every one of them opens none that could block and changes no read.
    QStringList all;
    for (const Case& c : cases) {
        all.append(c.path);
    }
    // The list holds the FIFO, the device and the missing path too, so asking ahead has to cope
    // with them without waiting or failing. The reads that follow show that their results stay the
    // same.
    SaveFolderFiles().readAhead(all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const SaveFolderFiles::Read read = SaveFolderFiles().read(c.path, c.limit);
        EXPECT_EQ(read.failure, c.failure);
        // Bytes and reason exclude each other: a good read has bytes and an empty reason, a failed
        // one has a reason and no bytes.
        EXPECT_EQ(read.bytes.has_value(), c.failure == Failure::None);
        EXPECT_EQ(read.reason.isEmpty(), c.failure == Failure::None);
    }
    EXPECT_EQ(SaveFolderFiles().readFile(file), "text");
}

// The store can't use what it finds, so it starts from its defaults, tells the user once and
// clears the name for its next save. The old content stays in the folder under a new name.
TEST(SaveFolderFaults, AStoreFileThatIsNotARegularFileOrTooLargeIsKeptAsideAndTold) {
    struct Case {
        const char* name;
        // Puts the odd entry at the path. The save folder must exist by then, as mkfifo and link
        // create no parent folders.
        std::function<void(const QString& path)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0644); }},
        {"a link to /dev/zero", [](const QString& path) { QFile::link("/dev/zero", path); }},
        {"a folder", [](const QString& path) { QDir().mkpath(path); }},
        {"10 MB", [](const QString& path) { TempSaveFolder::writeText(path, QByteArray(10 * 1024 * 1024, ' ')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempSaveFolder folder;
        QDir().mkpath(folder.root());
        const QString path = folder.path("dev_tools.json");
        c.make(path);
        // Listening starts before the load, since the load is what raises the notice.
        HeardNotices heard;
        DevToolsStore store;
        store.load();
        EXPECT_FALSE(store.showFpsOverlay());
        ASSERT_EQ(heard.texts().size(), 1);
        EXPECT_TRUE(heard.texts().front().contains(path));

        // This save works only if the odd entry no longer holds the name. Otherwise a folder, for
        // one, would stand in the way of the new file.
        store.setShowFpsOverlay(true);
        EXPECT_EQ(bytesOf(path), R"({"show_fps_overlay":true})");
        // QDir lists a FIFO only with the System filter; without it the count would be 0 for that
        // case although the entry is there.
        const QStringList aside =
            QDir(folder.root()).entryList({"dev_tools.json.corrupt-*"}, QDir::AllEntries | QDir::System);
        EXPECT_EQ(aside.size(), 1) << "the odd file is kept aside, not removed";
    }
}

// Unlike an odd file, one that can't be opened may hold good settings. It is neither moved aside
// nor replaced, and the store keeps to memory for the rest of the run.
TEST(SaveFolderFaults, AFileThatCannotBeOpenedIsLeftAloneAndNotWrittenOver) {
    TempSaveFolder folder;
    const QString path = folder.path("dev_tools.json");
    TempSaveFolder::writeText(path, R"({"show_fps_overlay":true})");
    ::chmod(QFile::encodeName(path).constData(), 0);
    disk_faults::openFoldersToOthers(QDir::cleanPath(folder.documents() + "/.."), folder.root());
    // The root is found while the rights are still full, so that the store's file is what refuses
    // the other user.
    ZozizadivoStorage::root();
    HeardNotices heard;
    DevToolsStore store;
    {
        disk_faults::AsUnprivilegedUser unprivileged;
        ASSERT_TRUE(unprivileged.holds());
        store.load();
    }
    EXPECT_FALSE(store.showFpsOverlay()) << "the defaults for this run";
    ASSERT_EQ(heard.texts().size(), 1);
    EXPECT_TRUE(heard.texts().front().contains(path));
    EXPECT_TRUE(heard.texts().front().contains("Permission denied"));

    // The rights are back, so a write would succeed here; the store holds back because its load
    // failed. The last value is false so that a write would show: the file must still say true.
    store.setShowFpsOverlay(true);
    store.setShowFpsOverlay(false);
    EXPECT_EQ(heard.texts().size(), 1) << "said once";
    ::chmod(QFile::encodeName(path).constData(), 0644);
    EXPECT_EQ(bytesOf(path), R"({"show_fps_overlay":true})");
    // Nothing was set aside either: the file is still there under its own name.
    EXPECT_TRUE(QDir(folder.root()).entryList({"dev_tools.json.corrupt-*"}, QDir::AllEntries).isEmpty());
}

// The links cover a file, a folder at the top, a folder deeper down and a relative path. What
// counts is where the path ends up, so links that stay inside the save folder are still written
// through.
TEST(SaveFolderFaults, WritesDoNotFollowALinkOutOfTheSaveFolder) {
    TempSaveFolder folder;
    const QString outside = folder.documents() + "/outside";
    QDir().mkpath(outside);
    TempSaveFolder::writeText(outside + "/victim.json", "outside");
    QDir().mkpath(folder.path("models/zarnik_threads"));
    QDir().mkpath(folder.path("inside"));
    QFile::link(outside + "/victim.json", folder.path("dev_tools.json"));
    QFile::link(outside, folder.path("characters"));
    QFile::link(outside, folder.path("models/zarnik_threads/t1"));
    // A relative link starts from the folder that holds it. From models, the first step up reaches
    // the root and the second leaves it, so this leads to the same outside folder as the links
    // above.
    QFile::link("../../outside", folder.path("models/chatlogs"));
    QFile::link("inside", folder.path("linked_inside"));
    // The target does not exist yet. The write has to judge a link whose end is missing and then
    // create the file there.
    QFile::link(folder.path("inside/target.json"), folder.path("audio_config.json"));

    struct Case {
        QString path;
        bool allowed;
    };
    // The t2 entry lies right beside the t1 link in a real folder, so one bad link must not close
    // its siblings.
    const Case cases[] = {
        {folder.path("dev_tools.json"), false},
        {folder.path("characters/1.json"), false},
        {folder.path("models/zarnik_threads/t1/thread.json"), false},
        {folder.path("models/chatlogs/c.md"), false},
        {folder.path("models/zarnik_threads/t2.json"), true},
        {folder.path("linked_inside/a.json"), true},
        {folder.path("audio_config.json"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (c.allowed) {
            EXPECT_NO_THROW(ZozizadivoStorage::writeFile(c.path, "{}"));
        } else {
            EXPECT_THROW(ZozizadivoStorage::writeFile(c.path, "{}"), StorageError);
        }
    }
    // The refused writes left no new file outside, such as 1.json or c.md, and no temporary.
    EXPECT_EQ(entriesOf(outside), QStringList{"victim.json"});
    EXPECT_EQ(bytesOf(outside + "/victim.json"), "outside");
    // The allowed write went through the link and made its target.
    EXPECT_EQ(bytesOf(folder.path("inside/target.json")), "{}");

    // The same refusal by way of a store: the setter does not throw to its caller but turns the
    // error into one notice.
    HeardNotices heard;
    DevToolsStore store;
    store.setShowFpsOverlay(true);
    EXPECT_EQ(bytesOf(outside + "/victim.json"), "outside");
    ASSERT_EQ(heard.texts().size(), 1);
    EXPECT_TRUE(heard.texts().front().contains("leads out of the save folder"));
}

// A child rewrites the file over and over, telling each write on a pipe; it is killed after a number of writes
// that varies by round, mid-write as often as not. The file is always one whole version.
TEST(SaveFolderFaults, AKillDuringASaveLeavesOneWholeVersion) {
    TempSaveFolder folder;
    QDir().mkpath(folder.root());
    const QString path = folder.path("record.json");
    // The versions differ in letter and length, so a cut file, a mix of both, or a short version
    // written over the start of the long one equals neither.
    const QByteArray versions[] = {QByteArray(64 * 1024, 'a'), QByteArray(3 * 1024, 'b')};
    TempSaveFolder::writeText(path, versions[0]);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        int told[2];
        // The pipe sets the pace: a byte arrives after each finished write, so the parent knows
        // how many are done when it kills the child.
        ASSERT_EQ(::pipe(told), 0);
        const pid_t child = ::fork();
        // The child never leaves this branch. It loops until it is killed or the pipe fails, and
        // then ends with _exit, which skips the exit handlers and the rest of the tests.
        if (child == 0) {
            ::close(told[0]);
            SaveFolderFiles files;
            for (int n = 0;; ++n) {
                files.writeFile(path, versions[n % 2]);
                if (::write(told[1], "w", 1) != 1) {
                    ::_exit(1);
                }
            }
        }
        ::close(told[1]);
        char byte = 0;
        // Reads round % 7 + 1 bytes: one in round 0, seven in round 6, one again in round 7. If
        // the child dies early, read returns 0 and the loop ends, which needs the parent's own
        // write end closed first.
        for (int n = 0; n <= round % 7 && ::read(told[0], &byte, 1) == 1; ++n) {
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(told[0]);
        // Read only after the child has been waited for, so no write can still be under way.
        const QByteArray now = bytesOf(path);
        EXPECT_TRUE(now == versions[0] || now == versions[1]) << now.size() << " bytes";
    }
}

TEST(SaveFolderFaults, TheRootIsFoundOnceWhileABackgroundSaveAsksForItToo) {
    TempSaveFolder folder;
    // A first attempt that fails: a file where the save folder belongs.
    TempSaveFolder::writeText(folder.root(), "not a folder");
    // The failure must not be remembered: once the blocking file is gone, the same call has to
    // find the folder.
    EXPECT_THROW(ZozizadivoStorage::root(), StorageError);
    QFile::remove(folder.root());

    // The chat's runner: one worker of its own.
    QThreadPool runner;
    runner.setMaxThreadCount(1);
    std::atomic<int> found = 0;
    constexpr int kRounds = 200;
    // The worker starts before the main thread has found the root, so both may be the first to
    // ask. Each path is compared in full, so a half-set root would cost a count.
    runner.start([&] {
        for (int i = 0; i < kRounds; ++i) {
            found += ZozizadivoStorage::file("dev_tools.json") == folder.path("dev_tools.json") ? 1 : 0;
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        found += ZozizadivoStorage::root() == folder.root() ? 1 : 0;
    }
    runner.waitForDone();
    // Each thread adds 1 for every right answer, 200 each, so any wrong one leaves the sum under
    // 400.
    EXPECT_EQ(found, 2 * kRounds);
}

}  // namespace save_folder_faults_test
