#include <string>
#include <vector>

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "engine/engine_render_size.h"
#include "engine/ui/engine_frame_view.h"
#include "multiverse/ui/multiverse_pointer_input.h"
#include "multiverse/world_state.h"

namespace {

// The engine calls, written down as "down 1000 500", "move …", "up", "scroll -5".
class RecordingSink : public WorldPointerSink {
public:
    void pointerDown(double x, double y) override { calls.push_back("down " + number(x) + " " + number(y)); }
    void pointerMove(double x, double y) override { calls.push_back("move " + number(x) + " " + number(y)); }
    void pointerUp() override { calls.push_back("up"); }
    void scroll(double delta) override {
        calls.push_back("scroll");
        deltas.push_back(delta);
    }

    std::vector<std::string> calls;
    std::vector<double> deltas;

private:
    static std::string number(double value) { return QString::number(value).toStdString(); }
};

// A world state sized as the page sizes it: the layout in logical units, the framebuffer at the pixel ratio.
WorldState sizedState(double width, double height, double devicePixelRatio) {
    WorldState state;
    const QSizeF pixels = sceneGalleryPixelSize(width, height, devicePixelRatio);
    state.viewportWidth = width;
    state.viewportHeight = height;
    state.pixelWidth = static_cast<int>(pixels.width());
    state.pixelHeight = static_cast<int>(pixels.height());
    state.phase = WorldPhase::ready;
    return state;
}

struct MappingCase {
    double width, height, ratio;
    QPointF press;
    std::string sent;
};

TEST(MultiversePointerInputTest, PositionsGoFromLayoutUnitsToFramebufferPixels) {
    const MappingCase cases[] = {
        {1000, 500, 2.0, {500, 250}, "down 1000 500"},
        // The framebuffer is clamped to 2048 × 1250, so the press lands at its own scale.
        {1000, 500, 2.5, {500, 250}, "down 1024 625"},
        {1280, 720, 1.5, {0, 0}, "down 0 0"},
        {1280, 720, 1.5, {640.5, 720}, "down 960.75 1080"},
    };
    for (const MappingCase& c : cases) {
        WorldState state = sizedState(c.width, c.height, c.ratio);
        RecordingSink sink;
        MultiversePointerInput input(state, sink);
        input.down(MultiversePointerInput::kMousePointerId, c.press);
        EXPECT_EQ(sink.calls, std::vector<std::string>{c.sent}) << c.width << "x" << c.height << " @" << c.ratio;
    }
}

TEST(MultiversePointerInputTest, NothingIsSentWithoutALayoutSize) {
    WorldState state = sizedState(1000, 500, 1);
    state.viewportWidth = 0;
    RecordingSink sink;
    MultiversePointerInput input(state, sink);
    input.down(1, {10, 10});
    input.move(1, {20, 20});
    EXPECT_TRUE(sink.calls.empty());
}

TEST(MultiversePointerInputTest, ASecondFingerEndsTheDragAndTheLastOneLiftedSendsUp) {
    WorldState state = sizedState(100, 100, 1);
    RecordingSink sink;
    MultiversePointerInput input(state, sink);
    input.down(1, {10, 10});
    input.move(1, {12, 10});
    input.down(2, {50, 50});
    input.move(1, {14, 10});
    input.move(2, {52, 50});
    input.down(3, {70, 70});
    input.up(2);
    input.up(3);
    input.up(1);
    const std::vector<std::string> expected{"down 10 10", "move 12 10", "up", "up"};
    EXPECT_EQ(sink.calls, expected);
}

TEST(MultiversePointerInputTest, WheelAndPinchZoomThroughScroll) {
    WorldState state = sizedState(800, 600, 1);
    RecordingSink sink;
    MultiversePointerInput input(state, sink);

    input.wheel(100);  // toward the user: out
    input.pinchStart();
    input.pinchUpdate(1.1);
    input.pinchUpdate(1.21);
    input.pinchUpdate(1.21);  // the same scale again: no step
    input.pinchEnd();

    ASSERT_EQ(sink.deltas.size(), 3U);
    EXPECT_DOUBLE_EQ(sink.deltas[0], -5);
    // Steps are relative to the previous one, not to the start of the gesture.
    EXPECT_NEAR(sink.deltas[1], 3, 1e-9);
    EXPECT_NEAR(sink.deltas[2], 3, 1e-9);
}

TEST(MultiversePointerInputTest, DuringTheHatchIntroTheWheelZoomsButAPinchDoesNot) {
    WorldState state = sizedState(800, 600, 1);
    state.moveSurface(SurfaceMove::hatchStarted);
    RecordingSink sink;
    MultiversePointerInput input(state, sink);
    input.pinchStart();
    input.pinchUpdate(1.5);
    input.wheel(-100);
    ASSERT_EQ(sink.deltas.size(), 1U);
    EXPECT_DOUBLE_EQ(sink.deltas[0], 5);

    state.moveSurface(SurfaceMove::hatchEnded);
    state.viewPreset = 2;
    EXPECT_FALSE(input.pinchEnabled());
}

// A release that never came (the window lost the pointer) must not leave the viewport deaf: without the reset the
// stale pointer makes every later press a "second finger", which only ends drags.
TEST(MultiversePointerInputTest, ResetForgetsPointersWhoseReleaseNeverCame) {
    WorldState state = sizedState(100, 100, 1);
    RecordingSink sink;
    MultiversePointerInput input(state, sink);
    input.down(7, {10, 10});
    input.reset();
    input.reset();  // nothing is down any more: nothing sent
    input.down(MultiversePointerInput::kMousePointerId, {20, 20});
    const std::vector<std::string> expected{"down 10 10", "up", "down 20 20"};
    EXPECT_EQ(sink.calls, expected);
}

struct WheelCase {
    QPoint pixelDelta;
    QPoint angleDelta;
    double stepPixels;
};

TEST(EngineFrameViewTest, WheelStepsAreLogicalPixelsTowardTheUser) {
    const WheelCase cases[] = {
        {{0, 0}, {0, 120}, -60},      // one notch away from the user
        {{0, 0}, {0, -240}, 120},     // two notches toward the user
        {{0, -100}, {0, -120}, 100},  // a touchpad's own pixels win
        {{0, 0}, {0, 0}, 0},
    };
    for (const WheelCase& c : cases) {
        EXPECT_DOUBLE_EQ(EngineFrameView::wheelStepPixels(c.pixelDelta, c.angleDelta), c.stepPixels);
    }
}

// The viewport's events reach the rules: mouse drags, wheel steps, and a lost touch release forgotten when the
// window is deactivated.
TEST(EngineFrameViewTest, EventsReachTheRulesAndDeactivationForgetsStalePointers) {
    WorldState state = sizedState(200, 100, 1);
    RecordingSink sink;
    MultiversePointerInput input(state, sink);
    EngineFrameView viewport(input);
    viewport.resize(200, 100);
    viewport.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewport));

    QTest::mousePress(&viewport, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseMove(&viewport, QPoint(60, 50));
    QTest::mouseRelease(&viewport, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    QWheelEvent wheel(QPointF(10, 10), viewport.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&viewport, &wheel);
    const std::vector<std::string> dragged{"down 50 50", "move 60 50", "up", "scroll"};
    EXPECT_EQ(sink.calls, dragged);
    ASSERT_EQ(sink.deltas.size(), 1U);
    EXPECT_DOUBLE_EQ(sink.deltas[0], 3);

    QPointingDevice* touchScreen = QTest::createTouchDevice();
    QTest::touchEvent(&viewport, touchScreen).press(4, QPoint(20, 20));
    sink.calls.clear();
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&viewport, &deactivate);
    QTest::mousePress(&viewport, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    const std::vector<std::string> afterDeactivation{"up", "down 30 30"};
    EXPECT_EQ(sink.calls, afterDeactivation);
}

}  // namespace
