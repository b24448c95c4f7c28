// The feed page in a window with a notice host: it starts the hub when shown and shuts it down when closed, shows
// its two halves, and copies the run command.

#include <chrono>
#include <memory>
#include <thread>

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "morvi/morvi_hub.h"
#include "morvi/morvi_panel_status.h"
#include "morvi/morvi_run_command.h"
#include "morvi/ui/morvi_console_panel.h"
#include "morvi/ui/morvi_page.h"
#include "morvi/ui/morvi_panel.h"
#include "morvi/ui/morvi_view_3d.h"
#include "support/standin_control.h"
#include "support/test_window.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"

namespace {

constexpr int kPageWaitMs = 15000;

class MorviPageTest : public ::testing::Test, protected TestWindow {
protected:
    MorviPageTest() : TestWindow({1200, 720}, new QWidget, "world") {}

    void SetUp() override {
        standin::reset();
        MorviHub::instance().shutdown();
        // A free port: a running application or a parallel test run holds the feed's own.
        MorviHub::instance().setListenConfig(MorviListenConfig{MorviListenScope::loopback, 0});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override {
        popToHome();
        runPostedWork();
        EXPECT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kPageWaitMs));
        MorviHub::instance().shutdown();
        MorviHub::instance().setListenConfig(MorviListenConfig::fromEnvironment());
    }

    MorviPage& openPage() {
        auto* page = new MorviPage;
        navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, "morvi");
        return *page;
    }

    static void runPostedWork() {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

TEST_F(MorviPageTest, ShownItStartsTheHubAndClosedItShutsItDownSoTheNextOpeningStartsAfresh) {
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        EXPECT_FALSE(MorviHub::instance().isStarted());
        MorviPage& page = openPage();
        ASSERT_TRUE(QTest::qWaitFor([] { return MorviHub::instance().isStarted(); }, kPageWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.panel().status() == "listening — waiting for Brannix morvi1…"; },
                                    kPageWaitMs));
        EXPECT_EQ(page.panel().placeholder(), "waiting for morvi1 JSON…");
        EXPECT_EQ(MorviHub::instance().state().eventCount(), 0);
        MorviHub::instance().receiver().ingestText(R"({"v":"morvi1","idx":0,"layer":"Dense"})");
        EXPECT_EQ(MorviHub::instance().state().eventCount(), 1);

        ASSERT_TRUE(closeRoute(&page));
        runPostedWork();
        EXPECT_FALSE(MorviHub::instance().isStarted());
    }
}

TEST_F(MorviPageTest, APortHeldByAnotherProgramIsSaidInsteadOfAnEmptyFeed) {
    // Held as an older instance held it, sharing the port.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::ShareAddress));
    MorviHub::instance().setListenConfig(MorviListenConfig{MorviListenScope::loopback, holder.localPort()});
    MorviPage& page = openPage();
    const QString said = QStringLiteral("Port %1 is in use by another program").arg(holder.localPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.panel().status() == said; }, kPageWaitMs))
        << page.panel().status().toStdString();
    EXPECT_EQ(page.panel().placeholder(), said);
    EXPECT_FALSE(MorviHub::instance().isStarted());
}

TEST_F(MorviPageTest, ABurstBeyondWhatTheFeedHoldsShowsTheDroppedCountInTheConsole) {
    // A small hold, so that a burst sent while the page cannot fold overflows it.
    MorviListenConfig config{MorviListenScope::loopback, 0};
    config.queueBytes = 16 * 1024;
    MorviHub::instance().setListenConfig(config);
    MorviPage& page = openPage();
    ASSERT_TRUE(QTest::qWaitFor([] { return MorviHub::instance().isStarted(); }, kPageWaitMs));
    MorviReceiver& receiver = MorviHub::instance().receiver();
    const QHostAddress loopback(QHostAddress::LocalHost);
    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(loopback, 0));
    constexpr int kBurst = 2000;
    const QByteArray line(R"({"v":"morvi1","idx":0,"layer":"Dense"})");
    for (int i = 0; i < kBurst; ++i) {
        sender.writeDatagram(line, loopback, receiver.localPort());
    }
    // All of it read off the socket before the page folds any.
    QElapsedTimer waited;
    waited.start();
    while (receiver.datagramsRead() < kBurst && waited.elapsed() < 20000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(receiver.datagramsRead(), static_cast<std::uint64_t>(kBurst));
    QToolButton* header = page.panel().console().header();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const MorviState& state = MorviHub::instance().state();
            return state.eventCount() + state.droppedDatagrams() == kBurst;
        },
        60000));
    const std::int64_t dropped = MorviHub::instance().state().droppedDatagrams();
    EXPECT_GT(dropped, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->text().endsWith(QStringLiteral(" dropped")); }, kPageWaitMs));
    EXPECT_EQ(header->text(), QStringLiteral("console (200) · %1 dropped").arg(dropped));
}

TEST_F(MorviPageTest, ItShowsTheTitleTheHelpAndBothHalvesSideBySide) {
    MorviPage& page = openPage();
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        texts.push_back(label->text());
    }
    for (const QString& expected :
         {QStringLiteral("MORVI"), QStringLiteral("3D"), QStringLiteral("HUD"), QString::fromUtf8(MorviPage::kHelp)}) {
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    }
    // Under the help, where the feed listens: a sender on another machine is ignored unless the feed is opened.
    EXPECT_TRUE(texts.contains(page.listenHelp()));
    EXPECT_EQ(page.listenHelp().toStdString(), morviListenHelpText(MorviHub::instance().listenConfig()));
    EXPECT_TRUE(page.listenHelp().contains(QStringLiteral("this machine only")));
    const QRect view = page.view().geometry().translated(page.view().parentWidget()->pos());
    const QRect panel = page.panel().geometry().translated(page.panel().parentWidget()->pos());
    EXPECT_LT(view.right(), panel.left());
    EXPECT_LE(std::abs(view.width() - panel.width()), 2);
}

TEST_F(MorviPageTest, TheTerminalActionCopiesTheRunCommandAndSaysSoForTwoSeconds) {
    MorviPage& page = openPage();
    QToolButton* copy = nullptr;
    for (QToolButton* button : page.findChildren<QToolButton*>()) {
        if (button->toolTip() == "Copy run command") {
            copy = button;
        }
    }
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromStdString("cd '" + morviTessivarFolder() + "'\nZARNIK_MORVI=1 ./cpu.sh"));
    EXPECT_EQ(notice(), "cpu.sh command copied");
    EXPECT_EQ(lastNoticeDuration, std::chrono::milliseconds(2000));
}

}  // namespace
