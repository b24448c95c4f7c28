/*
 * Runs the startup loads against temporary save folders and checks the order of the steps, what is
 * printed when the folder cannot be made, and what the window reports about unreadable store
 * files. The fixture swaps in a message handler that gathers debug lines, which the first two
 * tests search for storage messages. Steps are passed in as callbacks, so a test can record them
 * or let them load a real store.
 */
#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "app/audio_store.h"
#include "app/dev_tools_store.h"
#include "app/json_store_file.h"
#include "app/screen_wake_lock.h"
#include "app/startup_loads.h"
#include "app/ui/zozizadivo_app.h"
#include "base/kessal_json.h"
#include "onboarding/onboarding_store.h"
#include "support/temp_save_folder.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"

#include <QDir>
#include <QLabel>

#include <sys/stat.h>

namespace {

// Global because a Qt message handler is a plain function and can carry no state of its own.
QStringList g_debugLines;

// Keeps debug messages only; other types are dropped while this handler is installed.
void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg) {
        g_debugLines << message;
    }
}

class StartupLoadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_debugLines.clear();
        m_previous = qInstallMessageHandler(captureDebug);
    }
    // The handler is process-wide, so the previous one is put back before other tests run.
    void TearDown() override { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(StartupLoadsTest, AFirstRunCreatesTheSaveFolderAndRunsTheLaterStepsInOrder) {
    TempSaveFolder folder;
    std::vector<std::string> order;
    runStartupLoads({.onboardingFlags = [&order] { order.push_back("onboarding flags"); },
                     .planetResources = [&order] { order.push_back("planet resources"); },
                     .startInBackground = [&order] { order.push_back("background"); }});
    EXPECT_TRUE(QFileInfo(folder.root()).isDir());
    EXPECT_EQ(order, (std::vector<std::string>{"onboarding flags", "planet resources"}))
        << "the last load waits for the event loop";
    // Delivers the deferred background step, which must be absent from the order before this call
    // and last after it.
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"onboarding flags", "planet resources", "background"}));
    EXPECT_FALSE(g_debugLines.join('\n').contains("ZozizadivoStorage: "));
}

TEST_F(StartupLoadsTest, ASaveFolderThatCannotBeMadeIsOnlyPrintedAndEveryStoreKeepsItsDefaults) {
    TempSaveFolder folder;
    // A file where the documents folder's save folder should go: the root cannot be created.
    TempSaveFolder::writeText(folder.documents() + "/blocker", "x");
    // A path below a regular file cannot be created whatever rights the user has, so this fails
    // even for root, where a read-only folder might not.
    ZozizadivoStorage::setRootForTesting(folder.documents() + "/blocker/zozizadivo", folder.documents());

    bool laterRan = false;
    runStartupLoads({.onboardingFlags = [] { OnboardingStore::instance().load(); },
                     .planetResources = [&laterRan] { laterRan = true; }});

    const QStringList storageLines = g_debugLines.filter("ZozizadivoStorage: ");
    // Exactly one line is expected, and the fatal check also keeps front() from being called on an
    // empty list.
    ASSERT_EQ(storageLines.size(), 1);
    EXPECT_TRUE(storageLines.front().startsWith("ZozizadivoStorage: "));
    EXPECT_TRUE(laterRan);
    EXPECT_FALSE(DevToolsStore::instance().showFpsOverlay());
    EXPECT_FALSE(OnboardingStore::instance().aiRiskDisclaimerAccepted());
    EXPECT_FALSE(OnboardingStore::instance().hatchIntroSeen());
}

// Lets the app window be shown without asking the system to keep the screen on.
class NoWakeLock : public ScreenWakeLock {
public:
    void setEnabled(bool) override {}
};

// Odd files named as stores (a FIFO, a link to /dev/zero, a 10 MB file, a folder) neither block nor freeze the
// loads; once the window is up its banner says which files could not be read.
TEST_F(StartupLoadsTest, OddStoreFilesDoNotHoldUpTheStartAndTheWindowSaysWhatItCouldNotRead) {
    TempSaveFolder folder;
    // The odd files are placed before the loads run, so the folder must already exist.
    QDir().mkpath(folder.root());
    const QString fifo = folder.path("planet_resources.json");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString zero = folder.path("dev_tools.json");
    // Reading this link to its end would never finish, as /dev/zero has no end.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString big = folder.path("onboarding_config.json");
    TempSaveFolder::writeText(big, QByteArray(10 * 1024 * 1024, ' '));
    const QString dir = folder.path("audio_config.json");
    QDir().mkpath(dir);

    JsonStoreFile resources("planet_resources.json");
    runStartupLoads({.onboardingFlags = [] { OnboardingStore::instance().load(); },
                     .planetResources =
                         [&resources] {
                             JsonStoreFile::Json object;
                             resources.read(object);
                         }});

    // Built after the loads have run, so what they could not read has to be kept until a window is
    // there to show it.
    ZoziZadivoApp app([] { return new QLabel("home"); }, std::make_unique<NoWakeLock>());
    app.show();
    QCoreApplication::processEvents();
    AppNoticeController* notices = AppNoticeHost::maybeControllerOf(&app.navigator());
    ASSERT_NE(notices, nullptr);
    ASSERT_TRUE(notices->current().has_value());
    EXPECT_TRUE(notices->current()->error);
    // One notice must name all four paths; a notice for the last failure alone would not pass.
    for (const QString& path : {fifo, zero, big, dir}) {
        EXPECT_TRUE(notices->current()->text.contains(path)) << path.toStdString();
    }
}

}  // namespace
