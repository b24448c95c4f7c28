// The scene runner over the stand-in engine: it boots an engine of its own into the scene after the world gave up
// its GPU, shows the pad and the frame rate once ready, passes nothing on during the boot, follows the window
// afterwards, shows a failed boot's text, and shuts its engine down when it closes, also during the boot.

#include <memory>
#include <string>
#include <vector>

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QToolButton>

#include "app/ui/fps_overlay.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_primary_viewport.h"
#include "engine/kessal_workers.h"
#include "engine/ui/engine_viewport.h"
#include "engine/ui/kessal_engine_scope.h"
#include "scene_ui_window.h"
#include "scenes/ui/scene_control_pad.h"
#include "scenes/ui/scene_gallery_page.h"
#include "scenes/ui/scene_runner_bottom_panel.h"
#include "scenes/ui/scene_runner_page.h"
#include "scenes/ui/scene_runner_top_bar.h"
#include "scenes/ui/scene_view.h"
#include "scenes/ui/scenes_theme.h"
#include "support/call_log_reading.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"
#include "widgets/app_dialog.h"

namespace {

constexpr const char* kTimedOut = "GPU init timed out — force-quit and reopen";

// The logged calls of one export as their arguments after the handle, joined by blanks.
std::vector<std::string> runnerArgs(const std::string& exportName) {
    std::vector<std::string> found;
    for (const auto& entry : standin::callLog()) {
        if (entry["export"] == exportName) {
            const auto all = entry["args"].get<std::vector<std::string>>();
            std::string joined;
            // The handle is skipped because it differs from run to run. A call logged without
            // arguments starts at the end instead of one past it.
            for (auto arg = all.begin() + (all.empty() ? 0 : 1); arg != all.end(); ++arg) {
                joined += (joined.empty() ? "" : " ") + *arg;
            }
            found.push_back(joined);
        }
    }
    // Strings stand in log order, so front() is the first call; an export that was not called
    // gives an empty list.
    return found;
}

// Where the export's last logged call on the handle stands in the log; -1 when it is not there.
int runnerLogPosition(const std::string& exportName, std::uint64_t handle) {
    const nlohmann::json log = standin::callLog();
    // The test comes before the decrement: a log of three entries is read at 2, 1, 0, and an empty
    // one is not entered, though the index is unsigned.
    for (std::size_t i = log.size(); i-- > 0;) {
        const auto args = log[i]["args"].get<std::vector<std::string>>();
        if (log[i]["export"] == exportName && !args.empty() && args[0] == std::to_string(handle)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The waits return void because ASSERT needs it. ASSERT leaves only the helper it stands in, so
// the test body goes on after a wait that ran out.
class SceneRunnerPageTest : public SceneUiTest {
protected:
    void TearDown() override {
        SceneUiTest::TearDown();
        // The slot is not owned by the fixture and would carry an engine over into the next test.
        // Passing its present holder to clearIf names whichever engine the test left there.
        kessal_primary_viewport::clearIf(kessal_primary_viewport::get().get());
    }

    // The page is valid only until its route is closed. The default scene and the folder come back
    // in the first test's expected log.
    SceneRunnerPage& openRunner(std::int32_t sceneIndex = 5, const QString& title = "Simple Car") {
        auto* page = new SceneRunnerPage(sceneIndex, title, "/saved/scenes");
        navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, "sceneRunner");
        return *page;
    }

    static void waitReady(const SceneRunnerPage& page) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.isReady(); }, kWaitMs))
            << page.view().viewport().status().toStdString();
    }

    static void waitBooting(const SceneRunnerPage& page) {
        // The view is asked for its engine first, since it may have none yet. The caller makes the
        // load hang; a quick boot could begin and end between two polls.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return page.view().engine() && kessal_workers::busy(page.view().engine()->handle()); }, kWaitMs));
    }

    // Counts the ticker's frames and not KessalTick calls, so it also works where no tick may
    // reach the engine.
    static void waitFrames(SceneRunnerPage& page, int n) {
        int frames = 0;
        FrameTicker& ticker = page.view().viewport().ticker();
        const auto counting = QObject::connect(&ticker, &FrameTicker::frame, [&] { ++frames; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames >= n; }, kWaitMs));
        // The lambda refers to a local counter, so it must be disconnected before this function
        // returns; the ticker lives on with the page.
        QObject::disconnect(counting);
    }

    static void closeRunner(SceneRunnerPage& page) {
        ASSERT_TRUE(closeRoute(&page));
        // Runs the page's deferred deletion, so callers must copy what they still need, such as
        // the handle, before closing.
        runPostedWork();
    }

    // A drag over the view, then a touchpad pinch to the scale and back.
    static void dragAndPinch(SceneRunnerPage& page, double scale) {
        // Events are sent straight to a widget, without a search for the one under the pointer, so
        // the child that covers the point is looked up here.
        QWidget* target = page.view().viewport().childAt(QPoint(300, 300));
        ASSERT_NE(target, nullptr);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
        QTest::mouseMove(target, QPoint(320, 310));
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(320, 310));
        const QPointingDevice* pad = QPointingDevice::primaryPointingDevice();
        const QPointF at(300, 300);
        // A zoom gesture carries the change in scale and not the scale itself: 1.5 is sent as 0.5,
        // and 0.5 as -0.5.
        for (const auto& [type, value] : {std::pair{Qt::BeginNativeGesture, 0.0},
                                          {Qt::ZoomNativeGesture, scale - 1},
                                          {Qt::EndNativeGesture, 0.0}}) {
            QNativeGestureEvent gesture(type, pad, 2, at, at, at, value, QPointF());
            QCoreApplication::sendEvent(target, &gesture);
        }
    }
};

TEST_F(SceneRunnerPageTest, ItBootsAnEngineOfItsOwnIntoTheSceneAndThenShowsThePadAndTheFrameRate) {
    const AppLookForScreens look;
    SceneRunnerPage& page = openRunner();
    // No events have run since the page was pushed, so this is the state before the boot makes
    // progress.
    EXPECT_EQ(page.view().viewport().status(), QString::fromUtf8("starting…"));
    EXPECT_EQ(page.topBar().title(), "Simple Car");
    EXPECT_EQ(page.findChild<SceneControlPad*>(), nullptr);
    EXPECT_EQ(page.findChild<FpsOverlay*>(), nullptr);
    EXPECT_EQ(page.bottomPanel().content()->height(), SceneRunnerBottomPanel::kEmptyHeight);
    waitReady(page);
    ASSERT_TRUE(page.engine());
    EXPECT_EQ(page.engine(), page.view().engine());
    const std::string handle = std::to_string(page.engine()->handle());

    // Booted at the window's size, straight into the scene, from the extracted folder.
    EXPECT_EQ(runnerArgs("KessalInit"), std::vector<std::string>{"0 1200 720 1"});
    // Unlike runnerArgs, lastArgs keeps the handle in front, which also proves that the calls went
    // to this page's engine.
    EXPECT_EQ(standin::lastArgs("KessalSetScenesRoot"),
              (std::vector<std::string>{handle, standin::quoted("/saved/scenes")}));
    EXPECT_EQ(standin::lastArgs("KessalLoadScene"), (std::vector<std::string>{handle, "5"}));

    // The pad and the frame rate come, each in a scope with the scene's engine; the loading line goes.
    auto* pad = page.findChild<SceneControlPad*>();
    auto* fps = page.findChild<FpsOverlay*>();
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ(KessalEngineScope::read(pad), page.engine());
    EXPECT_EQ(KessalEngineScope::read(fps), page.engine());
    EXPECT_TRUE(pad->isVisible());
    // A loading label may still exist as long as it is hidden, hence text and visibility are
    // tested together.
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text() == QString::fromUtf8("Loading scene…") && label->isVisible());
    }

    // Frames: the first tick is a sixtieth of a second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.view().viewport().hasFrame(); }, kWaitMs));
    EXPECT_EQ(runnerArgs("KessalTick").front(), standin::real(1.0 / 60.0));
    saveWidgetShot(host, "scene_runner_1200x720");

    // A shared pointer held here would keep the engine alive and the wait below could not end.
    const std::weak_ptr<KessalEngine> engine = page.engine();
    closeRunner(page);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.expired(); }, kWaitMs));
    EXPECT_EQ(standin::callCount("KessalShutdown"), 1);
}

TEST_F(SceneRunnerPageTest, ReadyWithoutAFrameTheMiddleSaysTheSceneIsLoadingOverTheDarkBackdrop) {
    ASSERT_EQ(standin::control(R"({"frame": "zero"})"), 0);
    SceneRunnerPage& page = openRunner();
    waitReady(page);
    // Lets several frames pass after ready, so that a missing picture is not just one that had no
    // time to come.
    waitFrames(page, 3);
    EXPECT_GT(standin::callCount("KessalTick"), 0);
    EXPECT_FALSE(page.view().viewport().hasFrame());
    EXPECT_EQ(page.view().viewport().status(), QString::fromUtf8("loading scene…"));
    // The page's near-black, not the surface's black.
    const QImage shown = page.view().viewport().grab().toImage();
    EXPECT_EQ(shown.pixel(4, shown.height() / 2), AppColors::kSceneRunnerPage);
    closeRunner(page);
}

TEST_F(SceneRunnerPageTest, TheBootSizeIsTheWindowsClampedToTheEnginesLimits) {
    // Each side is clamped by itself: 100 x 50 keeps its width and gets height 64, while 3000 x
    // 1000 is cut to width 2048 and keeps its height.
    const struct {
        QSize window;
        const char* init;
    } cases[] = {{QSize(100, 50), "0 100 64 1"}, {QSize(3000, 1000), "0 2048 1000 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.init);
        // Empties the log; otherwise the second round would find the first round's KessalInit as
        // well.
        standin::reset();
        host.resize(c.window);
        SceneRunnerPage& page = openRunner();
        waitReady(page);
        EXPECT_EQ(runnerArgs("KessalInit"), std::vector<std::string>{c.init});
        // The view fills the window: becoming ready sends no resize of its own.
        EXPECT_TRUE(runnerArgs("KessalResize").empty());
        closeRunner(page);
        ASSERT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kWaitMs));
    }
}

TEST_F(SceneRunnerPageTest, TheWorldsGpuIsReleasedBeforeTheSceneBoots) {
    const std::shared_ptr<KessalEngine> world = KessalEngine::create();
    ASSERT_EQ(world->init(1200, 720, 1.0), 0);
    ASSERT_EQ(world->loadMultiverse(), 0);
    kessal_primary_viewport::set(world);
    // Taken now because the handle reads 0 once the world has been released, and the log is
    // searched by the old number.
    const std::uint64_t worldHandle = world->handle();
    SceneRunnerPage& page = openRunner();
    waitReady(page);
    EXPECT_EQ(world->handle(), 0U);
    const int worldShutdown = runnerLogPosition("KessalShutdown", worldHandle);
    // A missing call gives -1, which would pass the comparison below, so its presence is checked
    // first.
    ASSERT_GE(worldShutdown, 0);
    EXPECT_LT(worldShutdown, runnerLogPosition("KessalInit", page.engine()->handle()));
    const nlohmann::json stats = standin::stats();
    // Two engines ran in this test, yet the peak number holding the GPU at once stayed at one.
    EXPECT_EQ(stats["max_gpu_holders"], 1);
    EXPECT_EQ(stats["gpu_conflicts"], 0);
    closeRunner(page);
}

TEST_F(SceneRunnerPageTest, AFailedBootShowsItsTextAndLeavesThePageWithoutPadOrTicks) {
    // Without error text the page builds its line from the status, -5 giving "init failed (-5)";
    // with text, that text stands alone and the -3 is not shown.
    const struct {
        const char* name;
        const char* control;
        const char* status;
    } cases[] = {
        {"a load without error text", R"({"fail": {"KessalLoadScene": -5}})", "init failed (-5)"},
        {"a load with error text", R"({"fail": {"KessalLoadScene": {"status": -3, "error": "scene file missing"}}})",
         "scene file missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin::reset();
        ASSERT_EQ(standin::control(c.control), 0);
        SceneRunnerPage& page = openRunner();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.view().phase() == SceneViewPhase::failed; }, kWaitMs));
        EXPECT_EQ(page.view().viewport().status(), c.status);
        EXPECT_FALSE(page.isReady());
        EXPECT_EQ(page.findChild<SceneControlPad*>(), nullptr);
        // The ticker goes on after a failed boot, so a count of zero means the ticks were held
        // back and not that no frame came round.
        waitFrames(page, 3);
        EXPECT_EQ(standin::callCount("KessalTick"), 0);
        // The back button always works.
        QTest::mouseClick(page.topBar().backButton(), Qt::LeftButton);
        EXPECT_EQ(navigator->depth(), 1);
        runPostedWork();
        ASSERT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kWaitMs));
    }
}

TEST_F(SceneRunnerPageTest, WhileTheWorldsBootHoldsTheGpuTheSceneDoesNotBootAndSaysItTimedOut) {
    const std::shared_ptr<KessalEngine> world = KessalEngine::create();
    // The world's load has to outlast the scene's wait for the GPU; were it shorter, the scene
    // could get the GPU and boot.
    ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadMultiverse": 1500}})"), 0);
    kessal_primary_viewport::set(world);
    QFuture<int> worldBoot = world->bootMultiverseAsync(320, 200, "", "", 0, 1.0);
    ASSERT_TRUE(kessal_workers::busy(world->handle()));

    SceneRunnerPage& page = openRunner();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.view().phase() == SceneViewPhase::failed; }, kWaitMs));
    EXPECT_EQ(page.view().viewport().status(), kTimedOut);
    EXPECT_EQ(runnerLogPosition("KessalInit", page.view().engine()->handle()), -1) << "booted beside the world";
    closeRunner(page);
    // The world's boot must have left the engine before the world is taken from the slot and
    // destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return worldBoot.isFinished(); }, kWaitMs));
    kessal_primary_viewport::clearIf(world.get());
    runPostedWork();
    world->destroy();
}

// Closed while its boot is inside the engine: nothing of the pointer or the window reaches the engine meanwhile,
// and the engine is shut down only once the boot's worker has left.
TEST_F(SceneRunnerPageTest, ClosingDuringTheBootShutsTheEngineDownOnlyAfterTheWorkerLeft) {
    // Long enough for the page to close around the hung call however slowly the test runs.
    ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadScene": 1500}})"), 0);
    SceneRunnerPage& page = openRunner();
    waitBooting(page);
    EXPECT_EQ(page.view().viewport().status(), QString::fromUtf8("KessalInit…"));
    dragAndPinch(page, 1.5);
    host.resize(900, 600);
    runPostedWork();
    // The number is copied because the page and its view are gone after closing, while the worker
    // is still looked up by it.
    const std::uint64_t handle = page.view().engine()->handle();
    closeRunner(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kessal_workers::busy(handle); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kWaitMs));

    // The stand-in logs a call when it returns: the hung load came back before the shutdown.
    const int bootEnd = runnerLogPosition("KessalLoadScene", handle);
    ASSERT_GE(bootEnd, 0);
    EXPECT_GT(runnerLogPosition("KessalShutdown", handle), bootEnd);
    EXPECT_EQ(standin::callCount("KessalShutdown"), 1);
    // Counted after the shutdown, so a call that was only put off until the load returned would
    // show up too.
    for (const char* name : {"KessalTick", "KessalResize", "KessalPointerDown", "KessalPointerMove", "KessalScroll"}) {
        EXPECT_EQ(standin::callCount(name), 0) << name;
    }
}

TEST_F(SceneRunnerPageTest, ReadyItFollowsTheWindowOncePerChangedSizeAndTakesDragsAndPinches) {
    SceneRunnerPage& page = openRunner();
    waitReady(page);
    // Five resizes give four calls: the repeated 900 x 600 sends nothing, height 40 goes out as
    // 64, and the return to 620 counts as a change from 64.
    for (const QSize window : {QSize(900, 600), QSize(900, 600), QSize(900, 620), QSize(900, 40), QSize(900, 620)}) {
        host.resize(window);
        // Delivers each size before the next one replaces it.
        runPostedWork();
    }
    EXPECT_EQ(runnerArgs("KessalResize"), (std::vector<std::string>{"900 600", "900 620", "900 64", "900 620"}));

    for (const double scale : {1.5, 0.5}) {
        dragAndPinch(page, scale);
    }
    EXPECT_EQ(runnerArgs("KessalPointerDown"), (std::vector<std::string>{"300 300", "300 300"}));
    EXPECT_EQ(runnerArgs("KessalPointerMove"), (std::vector<std::string>{"320 310", "320 310"}));
    EXPECT_EQ(runnerArgs("KessalScroll"), (std::vector<std::string>{"15", "-15"}));
    closeRunner(page);
}

// From the gallery: the scene files land in the save folder and the runner boots the tapped scene from there.
TEST_F(SceneRunnerPageTest, TheGalleryOpensTheTappedSceneFromTheExtractedFiles) {
    auto* gallery = new SceneGalleryPage;
    navigator->push(RouteKind::Page, gallery, AppNavigator::Transition::None, "sceneGallery");
    // Position 15 in the catalog is the engine's scene 16, so list positions must not be passed on
    // as scene numbers.
    gallery->openEntry(gallery->catalog()[15]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return top<SceneRunnerPage>() != nullptr; }, kWaitMs));
    SceneRunnerPage& page = *top<SceneRunnerPage>();
    EXPECT_EQ(page.topBar().title(), "Jenga Tower");
    waitReady(page);
    EXPECT_EQ(standin::lastArgs("KessalSetScenesRoot")[1], standin::quoted(folder.path("scenes").toStdString()));
    EXPECT_TRUE(QFile::exists(folder.path("scenes/.synced")));
    EXPECT_EQ(standin::lastArgs("KessalLoadScene")[1], "16");
    closeRunner(page);
    // The gallery is still on the navigator; its work has to end before teardown removes it and
    // the temporary folder it writes to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gallery->busy(); }, kWaitMs));
}

}  // namespace
