// The viewport base of the engine pages over the stand-in engine: what reaches the engine before and after it is
// ready, the frames it shows and the render size it keeps on its layout.

#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "engine/kessal_engine.h"
#include "engine/ui/engine_viewport.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"

namespace {

// Upper bound for a wait, not a delay: qWaitFor returns as soon as its condition holds.
constexpr int kViewportWaitMs = 15000;

// Gives each test an initialised engine and a shown 320x180 viewport that is not ready yet; a test
// calls setReady itself, after setting the options it needs.
class EngineViewportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the engine is created, so that the call counts and arguments a test reads
        // belong to its own engine.
        standin::reset();
        m_engine = KessalEngine::create();
        ASSERT_EQ(m_engine->init(320, 180, 1.0), 0);
        ASSERT_EQ(m_engine->loadEmojiPowerLab(), 0);
        m_viewport = std::make_unique<EngineViewport>();
        m_viewport->resize(320, 180);
        m_viewport->setEngine(m_engine);
        m_viewport->setStatus("loading arena…");
        m_viewport->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_viewport.get()));
    }

    // The viewport goes first, so that none of its ticks or events can reach an engine already
    // destroyed.
    void TearDown() override {
        m_viewport.reset();
        m_engine->destroy();
    }

    // Runs the event loop until the ticker has fired n times. These are ticks, not shown frames,
    // so it also works before the engine is ready, when nothing is shown.
    void waitFrames(int n) {
        int frames = 0;
        const auto counting = QObject::connect(&m_viewport->ticker(), &FrameTicker::frame, [&] { ++frames; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames >= n; }, kViewportWaitMs));
        // The lambda holds a reference to the local counter, so the connection must not outlive
        // this call.
        QObject::disconnect(counting);
    }

    // A drag from one point to another, then a touchpad pinch that grows to 1.5 and stays there a step.
    void dragAndPinch(QPoint from, QPoint to) {
        // Events go straight to the child under the point. The same coordinates serve as that
        // child's local ones, which holds while the child starts at the viewport's origin.
        QWidget* view = m_viewport->childAt(from);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(view, nullptr);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
        const QPointingDevice* pad = QPointingDevice::primaryPointingDevice();
        // A zoom value is the change of scale since the last event, so 0.5 takes the pinch from 1
        // to 1.5 and 0.0 keeps it there. Both zoom steps are expected to scroll, since the scroll
        // follows the scale reached and not the change.
        for (const auto& [type, value] : {std::pair{Qt::BeginNativeGesture, 0.0},
                                          {Qt::ZoomNativeGesture, 0.5},
                                          {Qt::ZoomNativeGesture, 0.0},
                                          {Qt::EndNativeGesture, 0.0}}) {
            QNativeGestureEvent gesture(type, pad, 2, QPointF(from), QPointF(from), QPointF(from), value, QPointF());
            QCoreApplication::sendEvent(view, &gesture);
        }
    }

    // Returns one string per logged call of the export, in log order, with the arguments after the
    // handle joined by spaces: handle, 320, 180 becomes "320 180". A call with only the handle
    // gives an empty string and still counts. The export must log at least the handle, as the loop
    // starts one past the first argument.
    std::vector<std::string> args(const std::string& exportName) const {
        std::vector<std::string> found;
        for (const auto& entry : standin::callLog()) {
            if (entry["export"] == exportName) {
                // The handle first, then the call's own arguments.
                const auto all = entry["args"].get<std::vector<std::string>>();
                std::string joined;
                for (auto arg = all.begin() + 1; arg != all.end(); ++arg) {
                    joined += (joined.empty() ? "" : " ") + *arg;
                }
                found.push_back(joined);
            }
        }
        return found;
    }

    std::shared_ptr<KessalEngine> m_engine;
    std::unique_ptr<EngineViewport> m_viewport;
};

// Ticks, input and a new layout are all tried before setReady, and the waits let the ticker run so
// that a call sent from a tick would show up in the log.
TEST_F(EngineViewportTest, BeforeTheEngineIsReadyNothingReachesItAndTheStatusShows) {
    waitFrames(3);
    dragAndPinch(QPoint(30, 40), QPoint(50, 40));
    m_viewport->resize(400, 200);
    waitFrames(2);
    for (const char* name : {"KessalTick", "KessalReadFrame", "KessalResize", "KessalPointerDown", "KessalPointerMove",
                             "KessalPointerUp", "KessalScroll"}) {
        EXPECT_EQ(standin::callCount(name), 0) << name;
    }
    EXPECT_FALSE(m_viewport->hasFrame());
    const auto* status = m_viewport->findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), "loading arena…");
}

TEST_F(EngineViewportTest, WhenReadyItTicksShowsFramesFollowsItsLayoutAndForwardsInput) {
    // Records 320x94 as the size the engine has, so that the 320x180 layout counts as a change
    // when the viewport becomes ready.
    m_viewport->setRenderSize(QSize(320, 94));  // the boot's size
    m_viewport->setReady(true);
    // The layout's size goes out at once, not the boot's.
    EXPECT_EQ(args("KessalResize"), std::vector<std::string>{"320 180"});
    EXPECT_EQ(m_viewport->renderSize(), QSize(320, 180));

    int shown = 0;
    QObject::connect(m_viewport.get(), &EngineViewport::frameShown, [&] { ++shown; });
    // Two frames are needed because the first tick has the fixed step and only the second a
    // measured one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown >= 2; }, kViewportWaitMs));
    EXPECT_TRUE(m_viewport->hasFrame());
    EXPECT_FALSE(m_viewport->findChild<QLabel*>()->isVisible());
    const std::vector<std::string> ticks = args("KessalTick");
    ASSERT_GE(ticks.size(), 2U);
    EXPECT_EQ(ticks[0], standin::real(1.0 / 60.0));
    // The measured step depends on the machine, so only its sign is checked.
    EXPECT_GT(std::stod(ticks[1]), 0.0);

    dragAndPinch(QPoint(30, 40), QPoint(50, 45));
    EXPECT_EQ(args("KessalPointerDown"), std::vector<std::string>{"30 40"});
    EXPECT_EQ(args("KessalPointerMove"), std::vector<std::string>{"50 45"});
    EXPECT_EQ(args("KessalPointerUp").size(), 1U);
    // (1.5 - 1) * 30 = 15, once for each of the two zoom steps.
    EXPECT_EQ(args("KessalScroll"), (std::vector<std::string>{"15", "15"}));

    // Only a layout that changes the render size resizes the engine; the clamp counts.
    for (const QSize logical : {QSize(400, 200), QSize(400, 200), QSize(400, 30), QSize(400, 20)}) {
        // At a ratio of 1, the second 400x200 changes nothing, a height of 30 is clamped to 64,
        // and 20 clamps to the same 64, so the four layouts add two resizes.
        m_viewport->resize(logical);
    }
    EXPECT_EQ(args("KessalResize"), (std::vector<std::string>{"320 180", "400 200", "400 64"}));

    // Losing readiness drops the frame and brings the status label back.
    m_viewport->setReady(false);
    EXPECT_FALSE(m_viewport->hasFrame());
    EXPECT_TRUE(m_viewport->findChild<QLabel*>()->isVisible());
}

// The options are set before setReady and must still hold after it.
TEST_F(EngineViewportTest, ItsOptionsChangeThePinchFactorTheWheelAndWhereInputComesFrom) {
    m_viewport->setPinchScrollFactor(40);
    m_viewport->setPointerInDevicePixels(true);  // the offscreen screen's ratio is 1
    m_viewport->setWheelScrolls(true);
    auto* pad = new QWidget(m_viewport.get());
    // The button is a child of the pad, so its events need mapping through two parents to become
    // viewport points.
    auto* button = new QPushButton("+", pad);
    pad->setGeometry(200, 20, 60, 60);
    button->setGeometry(10, 10, 40, 40);
    m_viewport->addInputOverlay(pad);
    pad->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    // Nothing goes through before the engine is ready, the overlay's events neither.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    // The click itself still reached the button, which is why two clicks are expected at the end.
    EXPECT_EQ(standin::callCount("KessalPointerDown"), 0);
    m_viewport->setReady(true);

    dragAndPinch(QPoint(30, 40), QPoint(50, 45));
    // (1.5 - 1) * 40 = 20 for each zoom step.
    EXPECT_EQ(args("KessalScroll"), (std::vector<std::string>{"20", "20"}));
    // One wheel notch of -120 with no pixel delta; it must arrive as a scroll of 60, with the sign
    // turned.
    QWheelEvent step(QPointF(30, 40), m_viewport->mapToGlobal(QPointF(30, 40)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_viewport->childAt(QPoint(30, 40)), &step);
    EXPECT_EQ(args("KessalScroll"), (std::vector<std::string>{"20", "20", "60"}));

    // A tap on the overlay's button is a click and a pointer down and up at the viewport's point.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    EXPECT_EQ(clicks, 2);
    // Pad (200, 20) plus button (10, 10) plus click (5, 6) is (215, 36).
    EXPECT_EQ(args("KessalPointerDown"), (std::vector<std::string>{"30 40", "215 36"}));
    EXPECT_EQ(args("KessalPointerUp").size(), 2U);
}

TEST_F(EngineViewportTest, ByDefaultTheWheelSendsNothing) {
    // Made ready first, so that the missing scroll comes from the wheel option and not from the
    // engine being held back.
    m_viewport->setReady(true);
    QWheelEvent step(QPointF(30, 40), m_viewport->mapToGlobal(QPointF(30, 40)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_viewport->childAt(QPoint(30, 40)), &step);
    EXPECT_EQ(standin::callCount("KessalScroll"), 0);
}

}  // namespace
