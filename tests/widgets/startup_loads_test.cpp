#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "app/audio_store.h"
#include "app/dev_tools_store.h"
#include "app/startup_loads.h"
#include "onboarding/onboarding_store.h"
#include "support/temp_save_folder.h"

namespace {

QStringList g_debugLines;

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
    void TearDown() override { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous = nullptr;
};

TEST_F(StartupLoadsTest, AFirstRunCreatesTheSaveFolderAndRunsTheLaterStepsInOrder) {
    TempSaveFolder folder;
    std::vector<std::string> order;
    runStartupLoads({.planetResources = [&order] { order.push_back("planet resources"); },
                     .startInBackground = [&order] { order.push_back("background"); }});
    EXPECT_TRUE(QFileInfo(folder.root()).isDir());
    EXPECT_EQ(order, (std::vector<std::string>{"planet resources"})) << "the last load waits for the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"planet resources", "background"}));
    EXPECT_FALSE(g_debugLines.join('\n').contains("ZozizadivoStorage: "));
}

TEST_F(StartupLoadsTest, ASaveFolderThatCannotBeMadeIsOnlyPrintedAndEveryStoreKeepsItsDefaults) {
    TempSaveFolder folder;
    // A file where the documents folder's save folder should go: the root cannot be created.
    TempSaveFolder::writeText(folder.documents() + "/blocker", "x");
    ZozizadivoStorage::setRootForTesting(folder.documents() + "/blocker/zozizadivo", folder.documents());

    bool laterRan = false;
    runStartupLoads({.planetResources = [&laterRan] { laterRan = true; }});

    const QStringList storageLines = g_debugLines.filter("ZozizadivoStorage: ");
    ASSERT_EQ(storageLines.size(), 1);
    EXPECT_TRUE(storageLines.front().startsWith("ZozizadivoStorage: "));
    EXPECT_TRUE(laterRan);
    EXPECT_FALSE(DevToolsStore::instance().showFpsOverlay());
    EXPECT_FALSE(OnboardingStore::instance().aiRiskDisclaimerAccepted());
    EXPECT_FALSE(OnboardingStore::instance().hatchIntroSeen());
}

}  // namespace
