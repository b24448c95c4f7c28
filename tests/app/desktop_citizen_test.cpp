// The executable as a desktop knows it: installed under a prefix and started from there, its desktop entry, and a
// second start on a save folder whose app (this test process, holding the lock and the socket) is running.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/running_app_link.h"
#include "app/save_folder_lock.h"
#include "app/ui/zozizadivo_app.h"

namespace {

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The environment of an app started by a test: its own home, documents and runtime folders, offscreen.
QProcessEnvironment appEnvironment(const QTemporaryDir& home, const QTemporaryDir& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("ZZ_STANDIN_TIME_SCALE", "0.05");
    return env;
}

// The value of a key of the entry's [Desktop Entry] group, as written.
QString entryValue(const QString& entry, const QString& key) {
    for (const QString& line : entry.split('\n')) {
        if (line.startsWith(key + "=")) {
            return line.mid(key.size() + 1);
        }
    }
    return {};
}

TEST(DesktopInstall, ThePrefixHoldsTheAppItsEngineAssetsEntryAndIconAndTheAppStartsFromThere) {
    QTemporaryDir scratch;
    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(scratch.isValid() && home.isValid() && runtime.isValid());
    // A prefix with a space, which the entry's Exec must quote.
    const QString prefix = scratch.filePath("my apps");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(ZZ_CMAKE_COMMAND, {"--install", ZZ_BINARY_DIR, "--prefix", prefix});
    ASSERT_TRUE(install.waitForFinished(240'000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

    const QString app = prefix + "/lib/zozizadivo";
    for (const QString& file : {app + "/zozizadivo", app + "/libzarurireruda.so", app + "/assets/logo.png",
                                app + "/assets/scenes/quorvel/manifest.json", app + "/assets/fonts/OpenSans-Bold.ttf",
                                prefix + "/share/icons/hicolor/128x128/apps/zozizadivo.png",
                                prefix + "/share/applications/zozizadivo.desktop"}) {
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(app + "/assets/CMakeLists.txt"));
    const QFileInfo launcher(prefix + "/bin/zozizadivo");
    EXPECT_TRUE(launcher.isSymLink());
    EXPECT_EQ(launcher.canonicalFilePath(), QFileInfo(app + "/zozizadivo").canonicalFilePath());

    const QString entryPath = prefix + "/share/applications/zozizadivo.desktop";
    const QString entry = fileText(entryPath);
    EXPECT_EQ(entryValue(entry, "Name"), "ZoziZadivo");
    EXPECT_EQ(entryValue(entry, "Exec"), "\"" + prefix + "/bin/zozizadivo\"");
    EXPECT_EQ(entryValue(entry, "Icon"), "zozizadivo");
    EXPECT_EQ(entryValue(entry, "StartupWMClass"), ZoziZadivoApp::kTitle) << "the window's class is the app's name";
    EXPECT_FALSE(entryValue(entry, "Categories").isEmpty());
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start("desktop-file-validate", {entryPath});
    ASSERT_TRUE(validate.waitForFinished(60'000)) << "desktop-file-validate (desktop-file-utils) is not installed";
    EXPECT_EQ(validate.exitCode(), 0);
    EXPECT_EQ(validate.readAll().toStdString(), "");

    // Started through the link, the app finds its engine and assets beside the executable: frames arrive.
    const QString log = home.filePath("standin.log");
    QProcessEnvironment env = appEnvironment(home, runtime);
    env.insert("ZZ_STANDIN_LOG", log);
    QProcess started;
    started.setProcessEnvironment(env);
    started.setWorkingDirectory(scratch.path());
    started.start(launcher.filePath(), {});
    ASSERT_TRUE(started.waitForStarted(10'000));
    const bool frames = QTest::qWaitFor(
        [&] {
            const QString calls = fileText(log);
            return calls.contains("KessalLoadMultiverse") && calls.contains("KessalReadFrame");
        },
        90'000);
    const bool running = started.state() == QProcess::Running;
    started.kill();
    started.waitForFinished(10'000);
    EXPECT_TRUE(running) << started.readAllStandardError().toStdString();
    EXPECT_TRUE(frames) << fileText(log).right(2000).toStdString();
}

// This process holds the folder and listens as a running app does; the second start asks it for the window and
// ends quietly, touching nothing.
TEST(SecondStart, ARunningAppIsAskedToRaiseItsWindowAndTheSecondStartEndsQuietly) {
    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString folder = home.filePath("Documents/zozizadivo");
    SaveFolderLock held(folder);
    ASSERT_EQ(held.claim(), SaveFolderLock::Outcome::held);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    RunningAppLink running;
    int raised = 0;
    QObject::connect(&running, &RunningAppLink::raiseRequested, [&] { ++raised; });
    const bool listening = running.listen(folder);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    ASSERT_TRUE(listening);
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QProcess second;
    second.setProcessEnvironment(appEnvironment(home, runtime));
    second.start(QCoreApplication::applicationDirPath() + "/zozizadivo", {});
    ASSERT_TRUE(second.waitForStarted(10'000));
    const bool ended = QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60'000);
    if (!ended) {
        second.kill();
        second.waitForFinished(10'000);
    }
    const QString said = QString::fromLocal8Bit(second.readAllStandardError());

    EXPECT_TRUE(ended);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(said.contains("already running")) << said.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

}  // namespace
