#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "engine/kessal_engine.h"
#include "engine/kessal_primary_viewport.h"
#include "engine/kessal_workers.h"
#include "engine/ui/engine_frame_view.h"
#include "multiverse/ui/multiverse_loading_column.h"
#include "multiverse_page_fixture.h"
#include "support/call_log_reading.h"
#include "widgets/app_route.h"

namespace {

using BootTest = MultiversePageTest;

// The calls of the export that have returned.
long loggedCalls(const std::string& exportName) {
    const nlohmann::json log = standin::callLog();
    return std::count_if(log.begin(), log.end(),
                         [&](const nlohmann::json& entry) { return entry["export"] == exportName; });
}

// The session steps of a boot, in the order the engine received them (first call of each).
std::vector<std::string> bootStepOrder() {
    const std::vector<std::string> steps{
        "KessalSetCharactersRoot",      "KessalLoadMultiverse",       "KessalSetScenesRoot",
        "KessalMultiverseSetStreamMax", "KessalMultiverseReturnHome", "KessalEchoLoadCodexJSON",
        "KessalPatchClaimSyncJSON",     "KessalGetSceneCatalogJSON",  "KessalMultiverseSetViewPreset",
    };
    std::vector<std::string> order;
    for (const auto& entry : standin::callLog()) {
        const std::string name = entry["export"];
        if (std::find(steps.begin(), steps.end(), name) != steps.end() &&
            std::find(order.begin(), order.end(), name) == order.end()) {
            order.push_back(name);
        }
    }
    return order;
}

TEST_F(BootTest, ASeenIntroBootsOnceIntoOrbitViewWithEverySessionStepInOrder) {
    MultiversePage& world = openReadyWorld();
    EXPECT_EQ(world.state().status, "ready");
    EXPECT_EQ(world.state().viewPreset, 0);
    EXPECT_FALSE(world.state().hatching());
    EXPECT_TRUE(world.state().constructRunning);
    EXPECT_EQ(world.sceneCatalogRows().size(), 29U);
    EXPECT_EQ(kessal_primary_viewport::get(), world.engine());

    const std::vector<std::string> expected{
        "KessalSetCharactersRoot",      "KessalLoadMultiverse",       "KessalSetScenesRoot",
        "KessalMultiverseSetStreamMax", "KessalMultiverseReturnHome", "KessalEchoLoadCodexJSON",
        "KessalPatchClaimSyncJSON",     "KessalGetSceneCatalogJSON",  "KessalMultiverseSetViewPreset",
    };
    EXPECT_EQ(bootStepOrder(), expected);
    EXPECT_EQ(calls("KessalSetIntroAnimation"), 0);
    EXPECT_EQ(standin::lastArgs("KessalMultiverseSetViewPreset").back(), "0");
    EXPECT_EQ(standin::lastArgs("KessalSetScenesRoot").back(),
              standin::quoted(m_world.folder.path("scenes").toStdString()));

    // The first tick after the boot advances the engine by exactly 1/60 s; then frames reach the screen.
    ASSERT_TRUE(QTest::qWaitFor([] { return calls("KessalTick") > 0; }, kWaitMs));
    const auto ticks = loggedArgs("KessalTick");
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().back(), standin::real(1.0 / 60.0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return world.viewport().hasFrame(); }, kWaitMs));
    waitFrames(5);
    EXPECT_EQ(calls("KessalInit"), 1);
    EXPECT_EQ(calls("KessalLoadMultiverse"), 1);
}

TEST_F(BootTest, AnUnseenIntroBootsHatchingWithItsSceneAudio) {
    m_world.onboarding.setHatchIntroSeen(false);
    OnboardingGate::resetForTesting();
    MultiversePage& world = openReadyWorld();
    EXPECT_TRUE(world.state().hatching());
    EXPECT_EQ(world.state().status, "hatching…");
    EXPECT_TRUE(m_world.sceneAudio.sessionActive());
    EXPECT_EQ(standin::lastArgs("KessalSetIntroAnimation").back(), "1");
    EXPECT_EQ(calls("KessalMultiverseSetViewPreset"), 0);
    // The onboarding waits for the intro's end.
    waitFrames(3);
    EXPECT_EQ(navigator().depth(), 1);
}

TEST_F(BootTest, WithoutAnIntroTheOnboardingIsOfferedAfterTheBoot) {
    OnboardingGate::resetForTesting();
    MultiversePage& world = openReadyWorld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator().depth() == 2; }, kWaitMs));
    EXPECT_EQ(navigator().top()->name(), "lite_brain_onboarding");
    // A full-screen route covers the world: it pauses.
    EXPECT_TRUE(QTest::qWaitFor([&] { return world.state().phase == WorldPhase::paused; }, kWaitMs));
}

struct BootFailure {
    const char* name;
    const char* control;
    const char* status;
};

class BootFailureTest : public MultiversePageTest, public ::testing::WithParamInterface<BootFailure> {};

// A failed boot keeps its error on screen, without the spinner, and is tried again later (not every frame) or at
// once from its Retry button.
TEST_P(BootFailureTest, AFailedBootShowsItsErrorTextAndIsTriedAgainLaterOrOnRetry) {
    ASSERT_EQ(standin::control(GetParam().control), 0);
    auto* page = new MultiversePage(m_world.services());
    // Retries an hour apart: only the Retry button boots again within the test.
    page->setBootRetryDelayForTesting([](int failures) { return failures * 3'600'000; });
    MultiversePage& world = openWorld(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.state().phase == WorldPhase::failed; }, kWaitMs))
        << statuses().join(" | ").toStdString();
    EXPECT_EQ(world.state().status, GetParam().status);
    EXPECT_TRUE(statuses().contains("KessalInit…"));
    EXPECT_EQ(calls("KessalSetScenesRoot"), 0);
    auto* column = world.findChild<MultiverseLoadingColumn*>();
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(column->failed());
    EXPECT_TRUE(column->retryButton()->isVisible());
    EXPECT_EQ(column->status(), GetParam().status);

    EXPECT_EQ(world.bootRetryDelayMs(), 3'600'000) << "no boot on every frame, but one later";

    const int inits = calls("KessalInit");
    column->retryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls("KessalInit") > inits; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.state().phase == WorldPhase::failed; }, kWaitMs));
    EXPECT_EQ(world.bootRetryDelayMs(), 7'200'000) << "the second failure in a row";

    // Once the engine recovers, the next try makes the world ready and the column goes.
    ASSERT_EQ(standin::control(R"({"fail": {"KessalInit": null, "KessalLoadMultiverse": null}})"), 0);
    column->retryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.state().phase == WorldPhase::ready; }, kWaitMs));
    EXPECT_FALSE(column->isVisible());
    EXPECT_EQ(world.bootRetryDelayMs(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BootFailureTest,
    ::testing::Values(BootFailure{"InitWithErrorText",
                                  R"({"fail": {"KessalInit": {"status": -1, "error": "GPU adapter lost"}}})",
                                  "GPU adapter lost"},
                      BootFailure{"InitWithoutErrorText", R"({"fail": {"KessalInit": -1}})", "init failed (-1)"},
                      BootFailure{"Load", R"({"fail": {"KessalLoadMultiverse": -7}})", "init failed (-7)"}),
    [](const ::testing::TestParamInfo<BootFailure>& info) { return std::string(info.param.name); });

TEST_F(BootTest, ALayoutWithoutAreaNeverBoots) {
    navigator().resize(0, 500);
    MultiversePage& world = openWorld();
    waitFrames(10);
    EXPECT_EQ(calls("KessalInit"), 0);
    EXPECT_EQ(world.state().status, "starting…");

    navigator().resize(800, 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.state().phase == WorldPhase::ready; }, kWaitMs));
    EXPECT_EQ(calls("KessalInit"), 1);
    EXPECT_EQ(world.state().pixelWidth, 800);
    EXPECT_EQ(world.state().pixelHeight, 500);
}

// A boot given up after its limit leaves its worker inside the engine; the page must not boot beside it (the
// binding would refuse, and the page would show the time-out text again and again) until that worker left.
TEST_F(BootTest, NoBootStartsWhileAnEarlierBootWorkerIsInsideTheEngine) {
    ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadMultiverse": 2000}})"), 0);
    auto* world = new MultiversePage(m_world.services());
    const std::shared_ptr<KessalEngine> engine = world->engine();
    QFuture<int> givenUp = engine->bootMultiverseAsync(320, 200, "", "", 0, 1.0);
    ASSERT_TRUE(kessal_workers::busy(engine->handle()));

    openWorld(world);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world->state().phase == WorldPhase::awaitingWorker; }, kWaitMs));
    // Every turn of the event loop until the earlier worker has left: no time-out text, and no boot of the page's
    // own before the hung load has returned (the stand-in logs a call when it returns).
    int timedOutTurns = 0;
    int earlyBootTurns = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            timedOutTurns += world->state().status == "GPU init timed out — force-quit and reopen" ? 1 : 0;
            earlyBootTurns +=
                world->state().phase == WorldPhase::booting && loggedCalls("KessalLoadMultiverse") < 1 ? 1 : 0;
            return givenUp.isFinished();
        },
        kWaitMs));
    EXPECT_EQ(timedOutTurns, 0);
    EXPECT_EQ(earlyBootTurns, 0);
    EXPECT_EQ(givenUp.result(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return world->state().phase == WorldPhase::ready; }, kWaitMs))
        << world->state().status.toStdString();
    EXPECT_EQ(world->engine(), engine);
}

// The page goes while its boot is inside the engine: nothing after the boot's wait touches the page or the engine,
// and the worker shuts the engine down when it leaves.
TEST_F(BootTest, APageClosedDuringItsBootLeavesTheEngineToTheWorker) {
    // The worker stays inside long enough for the page to close around it however slowly the test runs.
    ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadMultiverse": 3000}})"), 0);
    MultiversePage& world = openWorld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.state().phase == WorldPhase::booting; }, kWaitMs));
    const std::uint64_t handle = world.engine()->handle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kessal_workers::busy(handle); }, kWaitMs));

    closeWorld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kessal_workers::busy(handle); }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kWaitMs));
    runPostedWork();
    EXPECT_EQ(calls("KessalSetScenesRoot"), 0);
    EXPECT_EQ(calls("KessalMultiverseReturnHome"), 0);
    EXPECT_EQ(calls("KessalShutdown"), 1);
    EXPECT_EQ(kessal_primary_viewport::get(), nullptr);
}

TEST_F(BootTest, ClosingTheWorldStopsItsMusicAndDestroysTheEngineAfterItsGpuRelease) {
    openReadyWorld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_world.audio.gameplayMusicWanted(); }, kWaitMs));

    closeWorld();
    EXPECT_FALSE(m_world.audio.gameplayMusicWanted());
    EXPECT_EQ(kessal_primary_viewport::get(), nullptr);
    // The GPU release: the pointer up, then the shutdown on a worker; nothing after it.
    std::vector<std::string> releaseCalls;
    for (const auto& entry : standin::callLog()) {
        const std::string name = entry["export"];
        if (name == "KessalTick") {
            releaseCalls.clear();
        } else if (name == "KessalPointerUp" || name == "KessalShutdown") {
            releaseCalls.push_back(name + (entry["thread"] == 1 ? "" : " on a worker"));
        }
    }
    const std::vector<std::string> expected{"KessalPointerUp", "KessalShutdown on a worker"};
    EXPECT_EQ(releaseCalls, expected);
}

TEST_F(BootTest, APressOnTheViewportReachesTheEngineInFramebufferPixels) {
    MultiversePage& world = openReadyWorld();
    const QPoint centre = world.viewport().rect().center();
    QTest::mousePress(&world.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(&world.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    const std::vector<std::string> down = standin::lastArgs("KessalPointerDown");
    ASSERT_EQ(down.size(), 3U);
    EXPECT_EQ(down[1], standin::real(centre.x() / world.state().viewportWidth * world.state().pixelWidth));
    EXPECT_EQ(down[2], standin::real(centre.y() / world.state().viewportHeight * world.state().pixelHeight));
    EXPECT_GE(calls("KessalPointerUp"), 1);
}

}  // namespace

namespace {

// The loader's error names the library and the folders searched: the column wraps it within the window.
TEST_F(BootTest, ALongBootErrorWrapsWithinTheWindow) {
    const std::string error =
        "The engine library could not be loaded: libzarurireruda.so: cannot open shared object "
        "file: No such file or directory (searched /home/someone/applications/zozizadivo/"
        "build/bin/libzarurireruda.so and /usr/local/lib/zozizadivo/libzarurireruda.so)";
    ASSERT_EQ(standin::control(nlohmann::json{{"fail", {{"KessalInit", {{"status", -1}, {"error", error}}}}}}.dump()),
              0);
    auto* page = new MultiversePage(m_world.services());
    page->setBootRetryDelayForTesting([](int failures) { return failures * 3'600'000; });
    MultiversePage& world = openWorld(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.state().phase == WorldPhase::failed; }, kWaitMs));
    auto* column = world.findChild<MultiverseLoadingColumn*>();
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->status().toStdString(), error);
    for (const int width : {800, 440}) {
        SCOPED_TRACE(width);
        navigator().resize(width, 500);
        QCoreApplication::processEvents();
        const QRect shown(column->mapTo(&world, QPoint(0, 0)), column->size());
        EXPECT_TRUE(world.rect().contains(shown)) << "the column stays inside the page";
        auto* status = column->findChild<QLabel*>();
        ASSERT_NE(status, nullptr);
        EXPECT_GE(status->height(), status->heightForWidth(status->width())) << "every wrapped line is shown";
        EXPECT_GT(status->height(), 2 * status->fontMetrics().height()) << "the text wraps";
    }
}

}  // namespace
