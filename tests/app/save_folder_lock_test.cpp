// The save-folder lock between real processes: this test binary started again as the holder.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "app/save_folder_lock.h"

namespace {

// Carries the folder to the child process. In a plain run of the binary it is normally unset, and
// the holder test skips itself.
constexpr const char* kHolderFolder = "ZZ_LOCK_HOLDER_FOLDER";

// Run only as the child: takes the lock, says so, and holds it until its input closes.
TEST(SaveFolderLockHolder, HoldsUntilInputCloses) {
    const QString folder = qEnvironmentVariable(kHolderFolder);
    if (folder.isEmpty()) {
        GTEST_SKIP() << "started by the lock tests only";
    }
    // The lock is a local, so it lives until the test body ends, after the input has closed.
    SaveFolderLock lock(folder);
    // std::endl flushes; without that the word could stay in the buffer while the child waits, and
    // the parent would not see it.
    std::cout << (lock.claim() == SaveFolderLock::Outcome::held ? "held" : "refused") << std::endl;
    std::string line;
    // Blocks while the parent keeps the write end of the pipe open, and returns once it is closed.
    std::getline(std::cin, line);
}

class SaveFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString folder() const { return m_dir.filePath("zozizadivo"); }

    // Starts the holder and waits for its word.
    void startHolder() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kHolderFolder, folder());
        m_holder.setProcessEnvironment(env);
        // The filter keeps the child to the holder test, so it does not run the lock tests and
        // start children of its own.
        m_holder.start(QCoreApplication::applicationFilePath(),
                       {"--gtest_filter=SaveFolderLockHolder.HoldsUntilInputCloses"});
        ASSERT_TRUE(m_holder.waitForStarted(30'000));
        QByteArray out;
        // The output can come in pieces and mixed with gtest's own lines, so it is gathered until
        // either word is in it or no more arrives within a minute.
        while (!out.contains("held") && !out.contains("refused") && m_holder.waitForReadyRead(60'000)) {
            out += m_holder.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("held")) << out.toStdString();
    }

    // A failed assertion can leave a test with its holder still running, so it is ended here.
    void TearDown() override {
        if (m_holder.state() != QProcess::NotRunning) {
            m_holder.kill();
            m_holder.waitForFinished(30'000);
        }
    }

    QTemporaryDir m_dir;
    QProcess m_holder;
};

// The refused claim must also leave the lock file as it was, so its bytes are compared before and
// after.
TEST_F(SaveFolderLockTest, ARunningHolderKeepsTheFolderAndItsLockFile) {
    startHolder();
    QFile lockFile(folder() + "/.zozizadivo.lock");
    ASSERT_TRUE(lockFile.open(QIODevice::ReadOnly));
    const QByteArray before = lockFile.readAll();
    lockFile.close();

    SaveFolderLock second(folder());
    EXPECT_EQ(second.claim(), SaveFolderLock::Outcome::heldElsewhere);
    ASSERT_TRUE(lockFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(lockFile.readAll(), before);
}

// A holder that ended, whether it quit or was killed and left its lock file behind, gives the folder free.
TEST_F(SaveFolderLockTest, TheLockOfAnEndedHolderIsTakenOver) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "quit");
        startHolder();
        if (killed) {
            m_holder.kill();
        } else {
            m_holder.closeWriteChannel();
        }
        ASSERT_TRUE(m_holder.waitForFinished(30'000));
        // Shows that the two endings differ: a holder that quits removes its lock file, a killed
        // one leaves it behind.
        EXPECT_EQ(QFile::exists(folder() + "/.zozizadivo.lock"), killed);

        // Goes out of scope with each round, so the holder of the second round finds the folder
        // free.
        SaveFolderLock next(folder());
        EXPECT_EQ(next.claim(), SaveFolderLock::Outcome::held);
    }
}

TEST_F(SaveFolderLockTest, AFolderThatRefusesTheLockFileIsUnavailable) {
    // A regular file stands where a parent folder is needed, so the folder can't be created even
    // by root, whom permission bits would not stop.
    QFile blocker(m_dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SaveFolderLock lock(m_dir.filePath("file/zozizadivo"));
    EXPECT_EQ(lock.claim(), SaveFolderLock::Outcome::unavailable);
}

}  // namespace
