// The feed page in a window with a notice host: it starts the hub when shown and shuts it down when closed, shows
// its two halves, copies the run command, and shows a new run's layout at once while its tiles are drawn.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QUdpSocket>
#include <QWindow>

#include <gtest/gtest.h>

#include "morvi/morvi_hub.h"
#include "morvi/morvi_panel_status.h"
#include "morvi/morvi_run_command.h"
#include "morvi/ui/morvi_canvas_view.h"
#include "morvi/ui/morvi_console_panel.h"
#include "morvi/ui/morvi_page.h"
#include "morvi/ui/morvi_panel.h"
#include "morvi/ui/morvi_view_3d.h"
#include "morvi_canvas_pixels.h"
#include "support/find_button.h"
#include "support/standin_control.h"
#include "support/test_window.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"

namespace {

constexpr int kPageWaitMs = 15000;
constexpr int kTilesWaitMs = 120000;

// A labelled run of `layers` layers of one type, each alone in its cell of a grid ten wide and ten deep, as the
// datagrams of fifty lines a sender sends.
std::vector<QByteArray> runDatagrams(const std::string& label, int layers, const std::string& type) {
    std::vector<QByteArray> datagrams{
        QByteArray::fromStdString(R"({"v":"morvi1","phase":"sweep","layer":"Sequential","label":")" + label + "\"}")};
    for (int idx = 0; idx < layers; ++idx) {
        if (idx % 50 == 0) {
            datagrams.emplace_back();
        }
        datagrams.back() += QByteArray::fromStdString(
            R"({"v":"morvi1","idx":)" + std::to_string(idx) + R"(,"x":)" + std::to_string(idx % 10) + R"(,"y":)" +
            std::to_string(idx / 10 % 10) + R"(,"z":)" + std::to_string(idx / 100) + R"(,"layer":")" + type +
            R"(","t0_ns":)" + std::to_string(idx * 1000) + R"(,"t1_ns":)" + std::to_string(idx * 1000 + 800) + "}\n");
    }
    return datagrams;
}

// Every paint of the canvas as the window then showed it, taken once the paint returned (at the next event the
// application handles): the canvas's part of the window, the layout painted, and the canvas's tiles.
class CanvasFrames : public QObject {
public:
    struct Frame {
        const MorviLayout* layout = nullptr;
        std::size_t tiles = 0;
        bool drawing = false;
        QImage shown;
    };

    explicit CanvasFrames(MorviCanvasView& canvas) : m_canvas(canvas) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CanvasFrames() override { QCoreApplication::instance()->removeEventFilter(this); }
    CanvasFrames(const CanvasFrames&) = delete;
    CanvasFrames& operator=(const CanvasFrames&) = delete;

    // Called with each frame as it is taken.
    std::function<void(const Frame&)> taken;
    std::vector<Frame> frames;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_painted) {
            m_painted = false;
            take();
        }
        if (watched == m_canvas.viewport() && event->type() == QEvent::Paint) {
            m_painted = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void take() {
        using Picture = MorviCanvasLayers::Picture;
        const MorviCanvasLayers& layers = m_canvas.layers();
        Frame frame;
        frame.layout = m_canvas.painter() ? &m_canvas.painter()->layout() : nullptr;
        frame.tiles =
            layers.tilesDrawn(Picture::inactive) + layers.tilesDrawn(Picture::unlit) + layers.tilesDrawn(Picture::lit);
        frame.drawing = layers.drawing();
        // What the window holds now, without painting it again.
        QWidget* viewport = m_canvas.viewport();
        const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
        frame.shown =
            viewport->screen()
                ->grabWindow(viewport->window()->winId(), at.x(), at.y(), viewport->width(), viewport->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        frames.push_back(frame);
        if (taken) {
            taken(frames.back());
        }
    }

    MorviCanvasView& m_canvas;
    bool m_painted = false;
};

// A "SwiGLU" slab (0xFF2EFF8A), green, which no other colour of these runs leans to.
int swigluPixels(const QImage& image) {
    return pixelsWhere(image, [](int r, int g, int b) { return g > r + 40 && g > b + 20; });
}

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

    // Sends the datagrams to the feed's socket, as a sender on this machine does.
    static void send(const std::vector<QByteArray>& datagrams) {
        QUdpSocket sender;
        const QHostAddress loopback(QHostAddress::LocalHost);
        for (const QByteArray& datagram : datagrams) {
            sender.writeDatagram(datagram, loopback, MorviHub::instance().receiver().localPort());
        }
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

TEST_F(MorviPageTest, ANewRunsLayoutShowsAtOnceAsPlainSlabsAndItsTilesAppearAsTheWorkerHandsThemOver) {
    MorviPage& page = openPage();
    ASSERT_TRUE(QTest::qWaitFor([] { return MorviHub::instance().isStarted(); }, kPageWaitMs));
    MorviCanvasView& canvas = page.panel().canvas();
    CanvasFrames watch(canvas);
    send(runDatagrams("first", 400, "Dense"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.frames.empty(); }, kPageWaitMs));

    // The first paint of the layout returned before any tile was drawn: its slabs as plain boxes, no label yet.
    const CanvasFrames::Frame first = watch.frames.front();
    ASSERT_NE(first.layout, nullptr);
    EXPECT_EQ(first.tiles, 0u);
    EXPECT_TRUE(first.drawing);
    EXPECT_GT(drawnPixels(first.shown), 0);
    EXPECT_EQ(labelPixels(first.shown), 0);

    // The tiles come as the worker hands them over, and the window shows the labelled layout.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return MorviHub::instance().state().eventCount() == 401 && !canvas.layers().drawing() &&
                   !watch.frames.back().drawing && watch.frames.back().layout->anchors().size() == 400;
        },
        kTilesWaitMs));
    EXPECT_GT(watch.frames.back().tiles, 0u);
    // Labels are bright only while the run's glow lights them, and the glow may have faded by the last frame.
    EXPECT_TRUE(std::any_of(watch.frames.begin(), watch.frames.end(), [](const CanvasFrames::Frame& frame) {
        return frame.tiles > 0 && labelPixels(frame.shown) > 0;
    }));
}

TEST_F(MorviPageTest, ANewRunWhileTheLastOnesTilesAreDrawnNeverShowsThem) {
    MorviPage& page = openPage();
    ASSERT_TRUE(QTest::qWaitFor([] { return MorviHub::instance().isStarted(); }, kPageWaitMs));
    MorviCanvasView& canvas = page.panel().canvas();
    CanvasFrames watch(canvas);
    std::string next;
    for (const QByteArray& datagram : runDatagrams("blue", 200, "Dense")) {
        next += datagram.toStdString() + "\n";
    }
    // Once the green run shows whole and its tiles are being drawn, the blue run arrives.
    const MorviLayout* green = nullptr;
    int blueFrames = 0;
    int blueFramesWithGreen = 0;
    watch.taken = [&](const CanvasFrames::Frame& frame) {
        if (green == nullptr && frame.drawing && frame.layout != nullptr && frame.layout->anchors().size() == 600) {
            green = frame.layout;
            EXPECT_GT(swigluPixels(frame.shown), 0);
            MorviHub::instance().receiver().ingestText(next);
        }
        if (green != nullptr) {
            const bool blue = frame.layout != green;
            blueFrames += blue ? 1 : 0;
            blueFramesWithGreen += blue && swigluPixels(frame.shown) > 0 ? 1 : 0;
        }
    };
    send(runDatagrams("green", 600, "SwiGLU"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return green != nullptr; }, kTilesWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const CanvasFrames::Frame& last = watch.frames.back();
            return blueFramesWithGreen > 0 || (last.layout != green && last.layout->anchors().size() == 200 &&
                                               !last.drawing && !canvas.layers().drawing());
        },
        kTilesWaitMs));

    EXPECT_EQ(blueFramesWithGreen, 0) << "of " << blueFrames << " frames of the blue run";
    EXPECT_GT(blueFrames, 1);
    EXPECT_GT(watch.frames.back().tiles, 0u);
    EXPECT_GT(labelPixels(watch.frames.back().shown), 0);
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
    QToolButton* copy = support::findButton<QToolButton>(page, "Copy run command");
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromStdString("cd '" + morviTessivarFolder() + "'\nZARNIK_MORVI=1 ./cpu.sh"));
    EXPECT_EQ(notice(), "cpu.sh command copied");
    EXPECT_EQ(lastNoticeDuration, std::chrono::milliseconds(2000));
}

}  // namespace
