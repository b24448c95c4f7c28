#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include "engine/kessal_engine.h"
#include "engine/kessal_primary_viewport.h"
#include "engine/ui/engine_frame_view.h"
#include "multiverse_page_fixture.h"
#include "support/call_log_reading.h"
#include "widgets/app_route.h"

namespace {

using RoutePauseTest = MultiversePageTest;

// Runs the event loop until the condition holds, and returns false after 15 s without failing the
// test itself, so callers wrap it in ASSERT_TRUE or EXPECT_TRUE.
bool waitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, MultiversePageTest::kWaitMs);
}

// The step of the first tick logged after the last call of the export; empty when there is none.
std::string firstTickStepAfterLast(const std::string& exportName) {
    const nlohmann::json log = standin::callLog();
    std::string step;
    for (const auto& entry : log) {
        if (entry["export"] == exportName) {
            // Every later call of the export discards the step found so far. With a log of pause,
            // tick A, resume, tick B, tick C, the result is B.
            step.clear();
        } else if (entry["export"] == "KessalTick" && step.empty()) {
            step = entry["args"].back();
        }
    }
    return step;
}

TEST_F(RoutePauseTest, APageOverTheWorldPausesItAndItsPopResumesTheSameView) {
    MultiversePage& world = openReadyWorld();
    // Preset 1 differs from the 0 that a boot sets, so a resume that fell back to the boot's view
    // would show.
    world.engine()->multiverseSetViewPreset(1);
    ASSERT_TRUE(waitFor([&] { return world.state().viewPreset == 1 && world.viewport().hasFrame(); }));

    coverWorld();
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::paused; }));
    // The wait above saw a frame, so its absence here is an effect of the pause.
    EXPECT_FALSE(world.viewport().hasFrame());
    EXPECT_EQ(standin::lastArgs("KessalConstructSetViewerPaused").back(), "1");
    EXPECT_FALSE(m_world.audio.gameplayMusicWanted());
    // A covered world costs nothing per frame.
    const int ticks = calls("KessalTick");
    // These are frames of the page's ticker, which keeps firing while the world is covered; only
    // the engine's ticks must stop.
    waitFrames(5);
    EXPECT_EQ(calls("KessalTick"), ticks);

    navigator().pop();
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::ready; }));
    // A resume in place clears the status, whereas a resume that boots a new engine ends on
    // "ready".
    EXPECT_EQ(world.state().status, "");
    EXPECT_EQ(world.state().viewPreset, 1);
    EXPECT_TRUE(world.state().controlsOpen);
    EXPECT_EQ(standin::lastArgs("KessalConstructSetViewerPaused").back(), "0");
    EXPECT_EQ(standin::lastArgs("KessalMultiverseSetViewPreset").back(), "1");
    EXPECT_EQ(calls("KessalInit"), 1);
    EXPECT_EQ(calls("KessalLoadMultiverse"), 1);
    // The first tick after the resume counts 1/60 s again.
    ASSERT_TRUE(waitFor([&] { return calls("KessalTick") > ticks; }));
    // The export's last call is the resume, so this is the step of the first tick after it; the
    // time spent covered must not be counted in.
    EXPECT_EQ(firstTickStepAfterLast("KessalConstructSetViewerPaused"), standin::real(1.0 / 60.0));
    EXPECT_TRUE(waitFor([&] { return world.viewport().hasFrame(); }));
}

// Runs once for each route kind that leaves the world visible behind it.
class PopupOverWorldTest : public MultiversePageTest, public ::testing::WithParamInterface<RouteKind> {};

TEST_P(PopupOverWorldTest, LeavesTheWorldRunningBehindIt) {
    MultiversePage& world = openReadyWorld();
    coverWorld(GetParam());
    const int ticks = calls("KessalTick");
    waitFrames(5);
    EXPECT_EQ(world.state().phase, WorldPhase::ready);
    EXPECT_GT(calls("KessalTick"), ticks);

    navigator().pop();
    waitFrames(4);
    EXPECT_EQ(world.state().phase, WorldPhase::ready);
    // Zero over the whole test: neither the push nor the pop sent the engine a pause or a resume.
    EXPECT_EQ(calls("KessalConstructSetViewerPaused"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PopupOverWorldTest,
                         ::testing::Values(RouteKind::Dialog, RouteKind::BottomSheet, RouteKind::Popup),
                         [](const ::testing::TestParamInfo<RouteKind>& info) {
                             // The last branch catches every other kind, so a further kind needs
                             // its own name here: GoogleTest rejects duplicate test names.
                             return std::string(info.param == RouteKind::Dialog        ? "Dialog"
                                                : info.param == RouteKind::BottomSheet ? "BottomSheet"
                                                                                       : "Popup");
                         });

TEST_F(RoutePauseTest, AGpuReleasedWhileCoveredBootsANewEngineOnThePop) {
    MultiversePage& world = openReadyWorld();
    // Holding the old engine keeps its address from being reused, so the inequality below proves
    // that a new object was made.
    const std::shared_ptr<KessalEngine> before = world.engine();
    coverWorld();
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::paused; }));
    // What a 3D page does before it boots its own engine.
    QFuture<KessalGpuRelease> released = kessal_primary_viewport::releaseGpu();
    ASSERT_TRUE(waitFor([&] { return released.isFinished(); }));
    // A zero handle marks the engine as released; the page cannot resume on it and has to boot
    // another.
    ASSERT_EQ(before->handle(), 0U);

    navigator().pop();
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::ready; }))
        << world.state().status.toStdString();
    EXPECT_NE(world.engine(), before);
    EXPECT_EQ(kessal_primary_viewport::get(), world.engine());
    EXPECT_TRUE(statuses().contains("resuming planet…"));
    EXPECT_EQ(world.state().status, "ready");
    EXPECT_EQ(calls("KessalInit"), 2);
    EXPECT_EQ(calls("KessalLoadMultiverse"), 2);
    EXPECT_TRUE(waitFor([&] { return world.viewport().hasFrame(); }));
}

// Covered and uncovered while its boot is inside the engine: the resume waits for that boot instead of loading the
// multiverse beside it, and the boot makes the world ready.
TEST_F(RoutePauseTest, ACoverPoppedDuringTheBootLetsThatBootMakeTheWorldReady) {
    // The load must stay inside the engine long enough for the cover to be pushed, noticed and
    // popped.
    ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadMultiverse": 1500}})"), 0);
    MultiversePage& world = openWorld();
    // This reads the call count, because the call log gets its entry only when the load returns,
    // which is too late to cover a running boot.
    ASSERT_TRUE(waitFor([&] { return calls("KessalLoadMultiverse") == 1; }));
    coverWorld();
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::paused; }));
    navigator().pop();

    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::ready; }))
        << world.state().status.toStdString();
    EXPECT_EQ(world.state().status, "ready");
    EXPECT_EQ(calls("KessalInit"), 1);
    EXPECT_EQ(calls("KessalLoadMultiverse"), 1);
    EXPECT_TRUE(waitFor([&] { return world.viewport().hasFrame(); }));
}

TEST_F(RoutePauseTest, AnotherSceneLoadedWhileCoveredIsReplacedByTheMultiverseInPlace) {
    MultiversePage& world = openReadyWorld();
    world.engine()->multiverseSetViewPreset(1);
    ASSERT_TRUE(waitFor([&] { return world.state().viewPreset == 1; }));
    coverWorld();
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::paused; }));
    // Loaded straight on the page's engine, behind the page's back; the handle stays valid, so
    // only the scene has to be replaced.
    ASSERT_EQ(world.engine()->loadScene(5), 0);

    navigator().pop();
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::ready; }))
        << world.state().status.toStdString();
    // Scene -3 is the multiverse, back in place of scene 5.
    EXPECT_EQ(world.engine()->sceneIndex(), -3);
    // The same engine is kept, so there is no second init, but the load and the session steps
    // after it run again: once at boot, once at the reload.
    EXPECT_EQ(calls("KessalInit"), 1);
    EXPECT_EQ(calls("KessalLoadMultiverse"), 2);
    EXPECT_EQ(calls("KessalEchoLoadCodexJSON"), 2);
    EXPECT_EQ(calls("KessalPatchClaimSyncJSON"), 2);
    // The reload sets the orbit view; the preset before the cover is not restored.
    EXPECT_EQ(world.state().viewPreset, 0);
}

TEST_F(RoutePauseTest, AFailedReloadInPlaceShowsItsCode) {
    MultiversePage& world = openReadyWorld();
    coverWorld();
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::paused; }));
    ASSERT_EQ(world.engine()->loadScene(5), 0);
    // Set only after the first boot, which would otherwise fail on the same load.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalLoadMultiverse": -4}})"), 0);

    navigator().pop();
    // Searches all recorded statuses, so the text still counts if another one has replaced it by
    // the time of the check.
    ASSERT_TRUE(waitFor([&] { return statuses().contains("resume failed (-4)"); }))
        << statuses().join(" | ").toStdString();
    EXPECT_NE(world.state().phase, WorldPhase::ready);
}

// A page pushed right after the cover was popped: the resume that was due must not mark the world ready and
// ticking under it.
TEST_F(RoutePauseTest, APageCoveringAgainBeforeTheResumeKeepsTheWorldPaused) {
    MultiversePage& world = openReadyWorld();
    coverWorld();
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::paused; }));

    // The test does not run the event loop between the pop and the push, so the resume is still
    // due when the second page arrives.
    navigator().pop();
    coverWorld();
    waitFrames(6);
    EXPECT_EQ(world.state().phase, WorldPhase::paused);
    // The phase alone would not show a world that still ticks, so the engine's ticks are compared
    // too.
    const int ticks = calls("KessalTick");
    waitFrames(3);
    EXPECT_EQ(calls("KessalTick"), ticks);

    navigator().pop();
    EXPECT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::ready; }));
}

TEST_F(RoutePauseTest, ADialogOnTopWhenTheCoverIsPoppedKeepsTheWorldPausedUntilItCloses) {
    MultiversePage& world = openReadyWorld();
    coverWorld();
    ASSERT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::paused; }));

    navigator().pop();
    // A dialog does not pause a running world, but here it must hold back the resume of a paused
    // one.
    coverWorld(RouteKind::Dialog);
    waitFrames(6);
    EXPECT_EQ(world.state().phase, WorldPhase::paused);

    navigator().pop();
    EXPECT_TRUE(waitFor([&] { return world.state().phase == WorldPhase::ready; }));
}

TEST_F(RoutePauseTest, APagePushedOverADialogOverTheWorldIsNotReportedToIt) {
    MultiversePage& world = openReadyWorld();
    coverWorld(RouteKind::BottomSheet);
    waitFrames(2);
    // The sheet, not this page, lies directly on the world, so the world stays ready even though a
    // page is on top.
    coverWorld();
    waitFrames(5);
    EXPECT_EQ(world.state().phase, WorldPhase::ready);
}

}  // namespace
