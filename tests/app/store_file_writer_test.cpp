/*
 * Checks how JsonStoreFile writes JSON in the background: the order of writes, which queued values
 * reach the disk, what a read sees meanwhile, and what happens when the disk refuses. The tests
 * steer this by giving the temporary save folder a file layer that holds writes at a gate or
 * refuses chosen operations. They then compare the futures, the logged warnings and the bytes on
 * disk.
 */
#include "app/store_file_writer.h"

#include <condition_variable>
#include <mutex>
#include <vector>

#include <QDir>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/json_store_file.h"
#include "support/failing_files.h"
#include "support/temp_save_folder.h"

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// The local disk, with every write held at a gate until the test opens it; it records the bytes of each write
// that started and whether two writes ever ran at once.
class WriterGatedFiles : public SaveFolderFiles {
public:
    // Runs on the writing thread. The start is recorded before the wait at the gate, so the test
    // can tell that a write is under way while nothing has reached the disk yet.
    bool writeFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr) override {
        {
            std::unique_lock lock(m_mutex);
            // Looks for a write already inside before counting itself, and stays true once set, so
            // a brief overlap is still seen at the end of the test.
            m_overlapped = m_overlapped || m_running > 0;
            ++m_running;
            m_started.push_back(bytes);
            m_changed.notify_all();
            // The wait gives up the mutex, which lets the test call started() or open() while the
            // write is held. The gate does not close again, so later writes pass straight through.
            m_changed.wait(lock, [this] { return m_open; });
        }
        // The real write happens without the mutex. If it were held here, a second write could not
        // get in to be noticed and the overlap check would prove nothing.
        const bool written = SaveFolderFiles::writeFile(path, bytes, reason);
        const std::lock_guard lock(m_mutex);
        --m_running;
        return written;
    }

    void open() {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Gives up after 30 seconds and returns false, so a write that does not start fails the test
    // instead of hanging it.
    bool waitUntilStarted(std::size_t writes) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [&] { return m_started.size() >= writes; });
    }
    std::vector<QByteArray> started() {
        const std::lock_guard lock(m_mutex);
        return m_started;
    }
    bool overlapped() {
        const std::lock_guard lock(m_mutex);
        return m_overlapped;
    }

private:
    // Guards all the fields below, which the test thread and the writing thread share.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_running = 0;
    bool m_overlapped = false;
    std::vector<QByteArray> m_started;
};

// A value big enough that a torn write would show: its number and a long filler.
Json writerValue(int n) {
    // The filler letter repeats after 26 values, so 0 and 26 share "a" and the number tells them
    // apart; 50 gets "y", since 50 % 26 is 24.
    return {{"n", n}, {"filler", std::string(64 * 1024, static_cast<char>('a' + n % 26))}};
}

// Warnings, from whichever thread logs them.
std::mutex g_writerLogMutex;
// Null outside the fixture below; a message that arrives then is not recorded.
QStringList* g_writerWarnings = nullptr;

// Messages of other types are swallowed, not passed on to the previous handler.
void captureWriterWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const std::lock_guard lock(g_writerLogMutex);
    if (type == QtWarningMsg && g_writerWarnings != nullptr) {
        g_writerWarnings->push_back(message);
    }
}

class StoreFileWriterLog : public ::testing::Test {
protected:
    // The list is in place before the handler that fills it, so the first warning already has
    // somewhere to go.
    void SetUp() override {
        g_writerWarnings = &m_warnings;
        m_previous = qInstallMessageHandler(captureWriterWarning);
    }
    // The order matters: pending writes finish first so their warnings still land in the list,
    // then the old handler returns, and the pointer is cleared under the mutex because another
    // thread may still be inside the handler.
    void TearDown() override {
        TempSaveFolder::settleWrites();
        qInstallMessageHandler(m_previous);
        const std::lock_guard lock(g_writerLogMutex);
        g_writerWarnings = nullptr;
    }
    QStringList warnings() {
        const std::lock_guard lock(g_writerLogMutex);
        return m_warnings;
    }

private:
    QStringList m_warnings;
    QtMessageHandler m_previous = nullptr;
};

TEST(StoreFileWriter, WritesOfOneFileRunOneAtATimeAndTheLastValueWinsWhole) {
    TempSaveFolder folder;
    auto files = std::make_shared<WriterGatedFiles>();
    folder.useFiles(files);
    JsonStoreFile file("s.json");
    std::vector<QFuture<void>> futures;
    futures.push_back(file.writeInBackground(writerValue(0), -1, "Test"));
    // Value 0 must have started before the others are queued. Otherwise a later value could
    // replace it, and the list of two writes expected below would not hold.
    ASSERT_TRUE(files->waitUntilStarted(1));
    for (int n = 1; n <= 50; ++n) {
        futures.push_back(file.writeInBackground(writerValue(n), -1, "Test"));
    }

    Json read;
    // A second object for the same file name sees the waiting value, so a pending write belongs to
    // the file and not to the object that queued it.
    EXPECT_EQ(JsonStoreFile("s.json").read(read), JsonStoreFile::ReadResult::Read);
    EXPECT_EQ(read.value("n", -1), 50) << "a read while writes wait sees the value queued last";

    files->open();
    futures.back().waitForFinished();
    // The futures of values that were passed over must finish as well, or a caller waiting on one
    // would hang.
    for (QFuture<void>& future : futures) {
        future.waitForFinished();
        EXPECT_TRUE(future.isFinished());
    }
    TempSaveFolder::settleWrites();
    const QByteArray last = QByteArray::fromStdString(writerValue(50).dump());
    EXPECT_EQ(files->started(), (std::vector<QByteArray>{QByteArray::fromStdString(writerValue(0).dump()), last}))
        << "the values queued while the first was written gave way to the last";
    EXPECT_FALSE(files->overlapped());
    EXPECT_EQ(TempSaveFolder::readText(folder.path("s.json")), last);
}

TEST(StoreFileWriter, ManyQuickWritesOfTwoFilesEachEndWithTheirLastValue) {
    TempSaveFolder folder;
    JsonStoreFile first("a.json");
    JsonStoreFile second("b.json");
    for (int n = 0; n < 200; ++n) {
        first.writeInBackground(writerValue(n), -1, "Test");
        // The second argument is the indentation: 2 gives the spread-out text expected below, -1
        // the compact form that dump() gives by default.
        second.writeInBackground({{"n", 1000 + n}}, 2, "Test");
    }
    EXPECT_EQ(TempSaveFolder::readText(folder.path("a.json")), QByteArray::fromStdString(writerValue(199).dump()));
    EXPECT_EQ(TempSaveFolder::readText(folder.path("b.json")), "{\n  \"n\": 1199\n}");
}

TEST_F(StoreFileWriterLog, AFailedWriteIsLoggedUnderItsNameAndLeavesTheFile) {
    TempSaveFolder folder;
    TempSaveFolder::writeText(folder.path("s.json"), R"({"n":1})");
    auto files = std::make_shared<FailingFiles>();
    // Refuses writes to s.json alone, so other operations, such as the read at the end, still
    // reach the disk.
    files->fails = [](const QString& operation, const QString& path) {
        return operation == "write" && path.endsWith("/s.json");
    };
    folder.useFiles(files);
    JsonStoreFile("s.json").writeInBackground({{"n", 2}}, -1, "PlanetViewStore").waitForFinished();
    TempSaveFolder::settleWrites();

    EXPECT_EQ(TempSaveFolder::readText(folder.path("s.json")), R"({"n":1})");
    EXPECT_TRUE(
        warnings().contains("PlanetViewStore: Cannot write \"" + folder.path("s.json") + "\": Refused by the test"))
        << warnings().join('\n').toStdString();
    Json read;
    ASSERT_EQ(JsonStoreFile("s.json").read(read), JsonStoreFile::ReadResult::Read);
    EXPECT_EQ(read["n"], 1) << "once the write failed, reads go to the disk again";
}

// While the rename is refused, the damaged bytes outrank the new value: 1 is given up and the file
// stays as it was. Once renaming works, writing 2 moves the damaged file aside and 3 replaces a
// sound file, so one copy is kept, not two.
TEST(StoreFileWriter, ADamagedFileIsKeptAsideFirstAndOneThatCannotBeIsKeptUntilARenameWorks) {
    TempSaveFolder folder;
    TempSaveFolder::writeText(folder.path("s.json"), "{broken");
    auto files = std::make_shared<FailingFiles>();
    bool renamesFail = true;
    // Captured by reference, so clearing the flag later changes what the installed file layer
    // does.
    files->fails = [&renamesFail](const QString& operation, const QString&) {
        return renamesFail && operation == "rename";
    };
    folder.useFiles(files);
    JsonStoreFile file("s.json");
    Json read;
    ASSERT_EQ(file.read(read), JsonStoreFile::ReadResult::Corrupt);

    file.writeInBackground({{"n", 1}}, -1, "Test").waitForFinished();
    TempSaveFolder::settleWrites();
    EXPECT_EQ(TempSaveFolder::readText(folder.path("s.json")), "{broken") << "not overwritten";
    EXPECT_EQ(folder.keptAside("s.json"), QByteArrayList{});

    renamesFail = false;
    file.writeInBackground({{"n", 2}}, -1, "Test").waitForFinished();
    file.writeInBackground({{"n", 3}}, -1, "Test").waitForFinished();
    EXPECT_EQ(folder.keptAside("s.json"), QByteArrayList{"{broken"});
    EXPECT_EQ(TempSaveFolder::readText(folder.path("s.json")), R"({"n":3})");
}

}  // namespace
