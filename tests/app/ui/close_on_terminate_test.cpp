// SIGTERM sent to a running app (its own process): it closes its window as the user would, so the save at close
// finishes, the run ends normally and the save folder's lock is released.

#include <csignal>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/save_folder_lock.h"

namespace close_on_terminate_test {

constexpr int kWaitMs = 60'000;

TEST(CloseOnTerminate, SigtermClosesTheWindowSavesAndReleasesTheLock) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess run;
    run.setProgram(QCoreApplication::applicationDirPath() + "/terminated_window");
    run.setArguments({folder.path()});
    run.start();
    ASSERT_TRUE(run.waitForStarted(kWaitMs));
    while (!run.readAllStandardOutput().contains("ready")) {
        ASSERT_TRUE(run.waitForReadyRead(kWaitMs)) << run.readAllStandardError().toStdString();
    }
    const QString lockFile = SaveFolderLock(folder.path()).lockFilePath();
    ASSERT_TRUE(QFileInfo::exists(lockFile));

    ASSERT_EQ(::kill(static_cast<pid_t>(run.processId()), SIGTERM), 0);
    ASSERT_TRUE(run.waitForFinished(kWaitMs));

    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "ended by the signal";
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QFile closed(folder.path() + "/closed.txt");
    ASSERT_TRUE(closed.open(QIODevice::ReadOnly)) << "the window's close did not save";
    EXPECT_EQ(closed.readAll(), "saved at close");
    EXPECT_FALSE(QFileInfo::exists(lockFile)) << "the lock is left";
}

}  // namespace close_on_terminate_test
