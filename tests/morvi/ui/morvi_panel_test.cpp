// The HUD panel driven by the hub receiver's states (lines fed in directly, no socket): its status line, the
// layout or placeholder on the canvas, the scrubber and the console.

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "morvi/morvi_hub.h"
#include "morvi/ui/morvi_canvas_view.h"
#include "morvi/ui/morvi_console_model.h"
#include "morvi/ui/morvi_console_panel.h"
#include "morvi/ui/morvi_panel.h"
#include "morvi/ui/morvi_scrubber.h"

namespace {

// Upper bound for every wait in this test; a wait ends as soon as its condition holds, so only a
// failing check takes the full 15 seconds.
constexpr int kPanelWaitMs = 15000;

// Builds one JSON line with the index under both idx and l. The closing newline lets callers join
// several lines into one datagram, as in layer(0) + layer(1).
std::string layer(int idx, const char* type = "Dense", long long t0 = 0, long long t1 = 0) {
    return R"({"v":"morvi1","idx":)" + std::to_string(idx) + R"(,"l":)" + std::to_string(idx) + R"(,"layer":")" + type +
           R"(","t0_ns":)" + std::to_string(t0) + R"(,"t1_ns":)" + std::to_string(t1) + "}\n";
}

// The label goes into the JSON unescaped, so it must not contain a double quote or a backslash.
std::string sweep(const char* label) {
    return std::string(R"({"v":"morvi1","phase":"sweep","label":")") + label + "\"}\n";
}

class MorviPanelTest : public ::testing::Test {
protected:
    // The hub is one instance shared by all tests in the process, so it is shut down before the
    // panel is built and no test relies on what an earlier one left behind.
    void SetUp() override {
        MorviHub::instance().shutdown();
        m_panel = std::make_unique<MorviPanel>();
        m_panel->resize(440, 640);
        m_panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel.get()));
    }

    // The panel goes first, while the hub it shows is still up. No event loop runs between tests,
    // so objects waiting in deleteLater are deleted here by hand.
    void TearDown() override {
        m_panel.reset();
        MorviHub::instance().shutdown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static MorviReceiver& receiver() { return MorviHub::instance().receiver(); }

    // Feeds a datagram and waits until the panel shows its last state.
    void feed(const std::string& datagram) {
        const std::int64_t before = receiver().state().eventCount();
        receiver().ingestText(datagram);
        const std::int64_t after = receiver().state().eventCount();
        // Without a newly counted line the status text would stay as it was, and settle() would
        // succeed at once on the old state.
        ASSERT_GT(after, before);
        settle();
    }

    // Waits until the panel rebuilt from the receiver's current state.
    void settle() {
        // The status text serves as the sign that a state arrived because it carries the packet
        // count. A change that leaves this text alone, such as a cleared log or a moved playhead,
        // needs its own wait.
        const std::string expected = morviStatusText(receiver().state());
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_panel->status().toStdString() == expected; }, kPanelWaitMs))
            << m_panel->status().toStdString() << " / " << expected;
    }

    QString consoleHeader() const { return m_panel->console().header()->text(); }

    std::unique_ptr<MorviPanel> m_panel;
};

TEST_F(MorviPanelTest, BeforeAndAfterTheFirstStateWithoutASender) {
    // No events have been processed since the panel was shown, so these are the texts it starts
    // with.
    EXPECT_EQ(m_panel->status(), "waiting for UDP…");
    EXPECT_FALSE(m_panel->showsLayout());
    EXPECT_EQ(m_panel->placeholder(), "waiting for morvi1 JSON…");
    EXPECT_EQ(consoleHeader(), "console (0)");

    // The receiver publishes its state once bound; any published state without lines reads the same.
    receiver().clearLog();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_panel->status() == "listening — waiting for Brannix morvi1…"; }, kPanelWaitMs));
    EXPECT_EQ(m_panel->placeholder(), "waiting for morvi1 JSON…");
    EXPECT_EQ(consoleHeader(), "console (0)");
}

TEST_F(MorviPanelTest, ALabelledRunShowsItsLayoutOnceCompleteAndANewRunFallsBackToThePlaceholder) {
    feed(sweep("resnet-ish") + layer(0) + layer(1));
    // The sweep line counts as a packet too: one sweep and two layers make 3.
    EXPECT_EQ(m_panel->status(), "resnet-ish (loading…) · 3 pkts");
    EXPECT_FALSE(m_panel->showsLayout());
    EXPECT_EQ(m_panel->placeholder(), "resnet-ish\nloading topology…");

    // The third layer completes the run, and with it the loading note leaves the status and the
    // layout replaces the placeholder.
    feed(layer(2, "LSTM", 10, 30));
    EXPECT_EQ(m_panel->status(), "resnet-ish · 4 pkts");
    ASSERT_TRUE(m_panel->showsLayout());
    ASSERT_TRUE(m_panel->canvas().painter());
    EXPECT_EQ(m_panel->canvas().painter()->layoutSig(), "0:Dense|1:Dense|2:LSTM");
    EXPECT_EQ(consoleHeader(), "console (4)");

    // The run's later lines keep its layout; a new run hides it until that run is complete.
    feed(layer(1, "RNN"));
    // A line for a known index replaces that layer's type in place: index 1 turns from Dense to
    // RNN and the signature keeps its three entries.
    EXPECT_EQ(m_panel->canvas().painter()->layoutSig(), "0:Dense|1:RNN|2:LSTM");
    feed(sweep("next") + layer(0));
    EXPECT_FALSE(m_panel->showsLayout());
    EXPECT_EQ(m_panel->placeholder(), "next\nloading topology…");
    feed(layer(1) + layer(2));
    EXPECT_TRUE(m_panel->showsLayout());
}

TEST_F(MorviPanelTest, APlainNetworkOfTwoLayersNeverCompletes) {
    // No sweep line comes first, so the status has no label to show. Three such layers are enough
    // for a finished status, as the next test shows.
    feed(layer(0) + layer(1));
    EXPECT_EQ(m_panel->status(), "receiving layers… · 2 pkts");
    EXPECT_FALSE(m_panel->showsLayout());
    EXPECT_EQ(m_panel->placeholder(), "building layout…");
}

TEST_F(MorviPanelTest, ClearEmptiesTheConsoleButKeepsThePacketCount) {
    feed(layer(0) + layer(1) + layer(2));
    EXPECT_EQ(consoleHeader(), "console (3)");
    // Row 0 holds the oldest line. Coordinates and connections that the line leaves out are shown
    // as 0.
    EXPECT_EQ(m_panel->console().model()->data(m_panel->console().model()->index(0)).toString(),
              "#0     Dense @ z0·y0·x0·L0 conn=0");
    QTest::mouseClick(m_panel->console().clearButton(), Qt::LeftButton);
    // Clearing does not change the status text, so the header is what shows that the cleared log
    // has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return consoleHeader() == "console (0)"; }, kPanelWaitMs));
    EXPECT_EQ(m_panel->status(), "3 layers · 3 pkts");
}

TEST_F(MorviPanelTest, TheSliderLeavesLiveModeAndTheChipReturnsToItAtTheNextLayersEnd) {
    // A first layer that ends before it starts leaves the window closed (1000 to 1): no scrubber.
    MorviScrubber& scrubber = m_panel->scrubber();
    feed(layer(0, "Dense", 1000, 0));
    EXPECT_TRUE(scrubber.isHidden());
    // These two layers move the window's end to 9000, past its start at 1000, which brings the
    // scrubber into view.
    feed(layer(1, "Dense", 2000, 5000) + layer(2, "Dense", 5000, 9000));
    EXPECT_EQ(receiver().state().timeMinNs(), 1000);
    ASSERT_FALSE(scrubber.isHidden());
    EXPECT_EQ(scrubber.chip()->text(), "live");
    EXPECT_TRUE(scrubber.chip()->isChecked());
    EXPECT_EQ(scrubber.slider()->value(), scrubber.slider()->maximum());

    // Dragged to the middle of the window, 1000 to 9000.
    scrubber.slider()->setValue(scrubber.slider()->maximum() / 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !receiver().state().followLive(); }, kPanelWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrubber.chip()->text() == "scrub"; }, kPanelWaitMs));
    EXPECT_FALSE(scrubber.chip()->isChecked());
    const std::int64_t scrubbed = receiver().state().playheadNs();
    // Half of the slider's range is half of the 8000 ns window: 1000 + 4000 = 5000.
    EXPECT_EQ(scrubbed, 5000);
    // This layer ends at 9500, beyond the old window, yet the playhead must stay at 5000 while
    // live mode is off.
    feed(layer(3, "Dense", 9000, 9500));
    EXPECT_EQ(receiver().state().playheadNs(), scrubbed);

    QTest::mouseClick(scrubber.chip(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver().state().followLive(); }, kPanelWaitMs));
    // The chip only switches following back on. The playhead waits at 5000 until the next layer
    // ends, and then jumps to 9700.
    EXPECT_EQ(receiver().state().playheadNs(), scrubbed);
    feed(layer(4, "Dense", 9500, 9700));
    EXPECT_EQ(receiver().state().playheadNs(), 9700);
    EXPECT_EQ(scrubber.chip()->text(), "live");
}

TEST_F(MorviPanelTest, TheOpenConsoleFollowsTheNewestLineAndAClosedOneHidesItsList) {
    std::string lines;
    for (int idx = 0; idx < 40; ++idx) {
        lines += layer(idx);
    }
    feed(lines);
    QListView& list = *m_panel->console().list();
    EXPECT_EQ(list.height(), MorviConsolePanel::kListHeight);
    // Forty lines must overflow the list; otherwise the bar's value and maximum would both be 0
    // and the check for following would pass without any scrolling.
    ASSERT_GT(list.verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return list.verticalScrollBar()->value() == list.verticalScrollBar()->maximum(); }, kPanelWaitMs));

    QTest::mouseClick(m_panel->console().header(), Qt::LeftButton);
    EXPECT_FALSE(m_panel->console().isOpen());
    EXPECT_TRUE(list.isHidden());
    // Parks the bar at the top, so that any following while the console is closed would show as a
    // value other than 0. The header still counts the two new lines.
    list.verticalScrollBar()->setValue(0);
    feed(layer(40) + layer(41));
    EXPECT_EQ(consoleHeader(), "console (42)");
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);

    QTest::mouseClick(m_panel->console().header(), Qt::LeftButton);
    EXPECT_TRUE(m_panel->console().isOpen());
    EXPECT_FALSE(list.isHidden());
}

// The hub's glow steps, taken here one by one as its timer would: once the glow has gone and the canvas has drawn
// what it shows, a step finds nothing to do and nothing in the panel is painted again.
TEST_F(MorviPanelTest, OnceTheGlowHasFadedTheGlowStepsPaintNothing) {
    // Counts the paint events of the panel and of the widgets inside it. It sits on the
    // application object and so sees the events of all widgets; passing each one on to the base
    // class keeps their handling unchanged.
    struct Paints : QObject {
        explicit Paints(const QWidget& panel) : panel(panel) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && widget != nullptr &&
                (widget == &panel || panel.isAncestorOf(widget))) {
                ++count;
            }
            return QObject::eventFilter(watched, event);
        }
        const QWidget& panel;
        int count = 0;
    } paints(*m_panel);
    // Compares the shared pointers and not the maps' contents, so it holds only once the panel has
    // the very map that the receiver published last.
    const auto panelShowsReceiversGlow = [&] {
        return m_panel->state().pulseByIdx() == receiver().state().pulseByIdx();
    };
    // Steps the glow until its map is empty, letting the panel catch up after each step. It then
    // waits for the canvas to finish drawing and runs the events still queued, so that no late
    // repaint falls into the counting that follows.
    const auto stepsUntilIdle = [&] {
        while (!receiver().state().pulseByIdx()->empty()) {
            receiver().tickPulse();
            ASSERT_TRUE(QTest::qWaitFor(panelShowsReceiversGlow, kPanelWaitMs));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_panel->canvas().layers().drawing(); }, kPanelWaitMs));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    feed(sweep("idle") + layer(0) + layer(1) + layer(2));
    ASSERT_TRUE(m_panel->showsLayout());
    stepsUntilIdle();
    // Installed only after the fade, so the paints of the fade itself are not counted.
    QCoreApplication::instance()->installEventFilter(&paints);
    // Holding this pointer keeps the map alive, so a new map cannot take over its address and pass
    // for the old one.
    const std::shared_ptr<const MorviPulseMap> shownGlow = m_panel->state().pulseByIdx();
    // Events are run after each step, so an update queued by a step would be painted and counted
    // within the loop.
    for (int step = 0; step < 40; ++step) {
        receiver().tickPulse();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // No state reached the panel, so it has nothing to rebuild, and nothing was painted.
    EXPECT_EQ(m_panel->state().pulseByIdx(), shownGlow);
    EXPECT_EQ(paints.count, 0);

    // A line lights the layers again, and that is painted.
    receiver().ingestText(layer(2));
    // Also proves that the filter does see the panel's paints, which gives the count of 0 above
    // its meaning.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, kPanelWaitMs));
    stepsUntilIdle();
    QCoreApplication::instance()->removeEventFilter(&paints);
}

}  // namespace
