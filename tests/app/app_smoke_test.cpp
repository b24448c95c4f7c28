// Starts the real executable on the offscreen platform and watches, through the stand-in engine's call log, that
// it boots the multiverse and reads whole frames back, that a machine without sound says so in one line, and that
// Qt prints no warning on the way.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>

#include <gtest/gtest.h>

#include "app/save_folder_lock.h"
#include "qt_warnings.h"

namespace {

QString readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// A call-log line of a frame read that copied a whole frame: "... KessalReadFrame ... -> <n>" with n > 0.
bool hasWholeFrameRead(const QString& log) {
    const QStringList lines = log.split('\n');
    for (const QString& line : lines) {
        if (!line.contains("KessalReadFrame")) {
            continue;
        }
        const qsizetype arrow = line.lastIndexOf("->");
        if (arrow >= 0 && line.mid(arrow + 2).trimmed().toLongLong() > 0) {
            return true;
        }
    }
    return false;
}

// Each message is printed as "<type>|<file>|<text>" (see the pattern below); these are Qt's warnings among them.
QStringList qtWarningLines(const QString& messages) {
    static const std::map<QString, QtMsgType> kTypes = {{"debug", QtDebugMsg},
                                                        {"info", QtInfoMsg},
                                                        {"warning", QtWarningMsg},
                                                        {"critical", QtCriticalMsg},
                                                        {"fatal", QtFatalMsg}};
    QStringList found;
    for (const QString& line : messages.split('\n')) {
        const QStringList parts = line.split('|');
        const auto type = parts.size() >= 3 ? kTypes.find(parts[0]) : kTypes.end();
        if (type != kTypes.end() && isQtWarning(type->second, parts[1].isEmpty() ? nullptr : qPrintable(parts[1]))) {
            found.push_back(parts.mid(2).join('|'));
        }
    }
    return found;
}

TEST(AppSmoke, BootsTheMultiverseAndShowsFrames) {
    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString logPath = home.filePath("standin.log");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_DOCUMENTS_DIR", home.filePath("Documents"));
    env.insert("ZZ_STANDIN_LOG", logPath);
    env.insert("ZZ_STANDIN_TIME_SCALE", "0.05");
    // A shell without a session has no runtime folder, which Qt would warn about.
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_MESSAGE_PATTERN", "%{type}|%{file}|%{message}");

    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    app.start(QCoreApplication::applicationDirPath() + "/zozizadivo", {});
    ASSERT_TRUE(app.waitForStarted(10'000));

    const bool framesArrived = QTest::qWaitFor([&] { return hasWholeFrameRead(readAll(logPath)); }, 60'000);
    const bool stillRunning = app.state() == QProcess::Running;
    app.kill();
    app.waitForFinished(10'000);
    const QString messages = QString::fromUtf8(app.readAllStandardError());
    std::fputs(messages.toLocal8Bit().constData(), stderr);

    const QString log = readAll(logPath);
    EXPECT_TRUE(stillRunning) << "the application ended early";
    EXPECT_TRUE(log.contains("KessalLoadMultiverse")) << log.left(4000).toStdString();
    EXPECT_TRUE(framesArrived) << log.right(4000).toStdString();
    // Without a sound server the only audio message is the application's own line.
    EXPECT_FALSE(messages.contains("PulseAudioService")) << messages.toStdString();
    EXPECT_LE(messages.count("QtSoundPlayer"), 1) << messages.toStdString();
    EXPECT_EQ(qtWarningLines(messages).join('\n').toStdString(), "");
}

// A second app on a save folder that a running one holds says so and touches none of its files: the stale
// temporary of a store, which the first start of a folder removes, stays, and no probe is written.
TEST(AppSmoke, ASecondStartOnAHeldSaveFolderSaysItRunsAndLeavesTheFiles) {
    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    const QString folder = home.filePath("Documents/zozizadivo");
    SaveFolderLock held(folder);
    ASSERT_EQ(held.claim(), SaveFolderLock::Outcome::held);
    QFile temporary(folder + "/dev_tools.json.AbCdEf");
    ASSERT_TRUE(temporary.open(QIODevice::WriteOnly));
    temporary.close();
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QCoreApplication::applicationDirPath() + "/zozizadivo", {});
    ASSERT_TRUE(app.waitForStarted(10'000));
    QString said;
    const bool answered = QTest::qWaitFor(
        [&] {
            said += QString::fromLocal8Bit(app.readAllStandardError());
            return said.contains("already running") || app.state() == QProcess::NotRunning;
        },
        60'000);
    EXPECT_TRUE(answered);
    const QStringList after = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    app.kill();
    app.waitForFinished(10'000);

    EXPECT_TRUE(said.contains("ZoziZadivo is already running with the save folder " + folder)) << said.toStdString();
    EXPECT_EQ(after, before);
}

}  // namespace
