// The feed's 3D view over the stand-in engine: its boot at the window's size, what reaches the engine before and
// after the boot, its status line and zoom pad, a failed boot, and closing while the boot is still inside the engine.

#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/kessal_engine.h"
#include "engine/kessal_primary_viewport.h"
#include "engine/kessal_workers.h"
#include "engine/ui/engine_viewport.h"
#include "morvi/morvi_hub.h"
#include "morvi/ui/morvi_view_3d.h"
#include "morvi/ui/morvi_zoom_pad.h"
#include "support/call_log_reading.h"
#include "support/standin_control.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"

namespace {

constexpr int kViewWaitMs = 15000;
constexpr const char* kLineBeforeBoot = R"({"v":"morvi1","seq":1,"idx":0,"layer":"Dense"})";
constexpr const char* kLineAfterBoot = R"({"v":"morvi1","seq":2,"idx":1,"x":1,"layer":"Dense"})";

// The logged calls of one export as their arguments after the handle, joined by spaces, oldest first.
std::vector<std::string> loggedArgs(const std::string& exportName) {
    std::vector<std::string> found;
    for (const auto& entry : standin::callLog()) {
        if (entry["export"] == exportName) {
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

int logPosition(const std::string& exportName) {
    const nlohmann::json log = standin::callLog();
    for (std::size_t i = log.size(); i-- > 0;) {
        if (log[i]["export"] == exportName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

class MorviView3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        m_navigator = std::make_unique<AppNavigator>();
        m_navigator->resize(800, 500);
        m_navigator->push(RouteKind::Page, new QWidget, AppNavigator::Transition::None, "base");
        m_navigator->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_navigator.get()));
    }

    void TearDown() override {
        m_navigator.reset();
        runPostedWork();
        EXPECT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kViewWaitMs));
        MorviHub::instance().shutdown();
        runPostedWork();
    }

    // The view in the right half of a page as wide as the window.
    MorviView3D& openView() {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(new QWidget(page), 1);
        auto* view = new MorviView3D(page);
        row->addWidget(view, 1);
        m_navigator->push(RouteKind::Page, page, AppNavigator::Transition::None, "feed");
        return *view;
    }

    static void waitFor(const MorviView3D& view, MorviView3DPhase phase) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.phase() == phase; }, kViewWaitMs)) << view.status().toStdString();
    }

    // Feeds one line through the hub's receiver and waits until its raw line was published.
    static void publish(const char* line) {
        int published = 0;
        const auto counting =
            QObject::connect(&MorviHub::instance(), &MorviHub::rawLine, [&](std::string_view) { ++published; });
        MorviHub::instance().receiver().ingestText(line);
        EXPECT_TRUE(QTest::qWaitFor([&] { return published > 0; }, kViewWaitMs));
        QObject::disconnect(counting);
    }

    void close(MorviView3D& view) {
        ASSERT_TRUE(closeRoute(&view));
        runPostedWork();
    }

    static void runPostedWork() {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::unique_ptr<AppNavigator> m_navigator;
};

TEST_F(MorviView3DTest, BootsAtTheWindowsSizeThenFollowsItsOwnAndForwardsOnlyTheLinesAfterTheBoot) {
    // The boot is held inside the engine long enough for a line and a click to arrive meanwhile, however slowly
    // the test runs.
    ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadMorviFeed": 1500}})"), 0);
    MorviView3D& view = openView();
    EXPECT_EQ(view.status(), "starting…");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.engine() && kessal_workers::busy(view.engine()->handle()); }, kViewWaitMs));
    EXPECT_EQ(view.status(), "KessalInit…");
    publish(kLineBeforeBoot);
    // Pointer input during the boot is dropped (the three pointer downs counted below are the zoom pad's).
    QTest::mouseClick(view.viewport().childAt(view.viewport().rect().center()), Qt::LeftButton);
    EXPECT_FALSE(view.zoomPad().isVisible());
    waitFor(view, MorviView3DPhase::ready);
    EXPECT_TRUE(view.zoomPad().isVisible());

    EXPECT_EQ(loggedArgs("KessalInit"), std::vector<std::string>{"0 800 500 1"});
    const QSize own = view.size();
    EXPECT_EQ(loggedArgs("KessalResize"),
              std::vector<std::string>{std::to_string(own.width()) + " " + std::to_string(own.height())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.viewport().hasFrame(); }, kViewWaitMs));
    EXPECT_EQ(loggedArgs("KessalTick").front(), standin::real(1.0 / 60.0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.status().endsWith(" fps · waiting…"); }, kViewWaitMs))
        << view.status().toStdString();

    publish(kLineAfterBoot);
    EXPECT_EQ(loggedArgs("KessalMorviIngestLine"), std::vector<std::string>{standin::quoted(kLineAfterBoot)});
    EXPECT_EQ(view.engine()->morviEventCount(), 1);
    const std::regex counted(R"(\d+ fps · 1 pkts · \d+ nodes)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::regex_match(view.status().toStdString(), counted); }, kViewWaitMs))
        << view.status().toStdString();

    // A tap on a zoom button zooms and is a pointer down and up for the engine as well.
    QTest::mouseClick(view.zoomPad().zoomIn(), Qt::LeftButton);
    QTest::mouseClick(view.zoomPad().zoomOut(), Qt::LeftButton);
    QTest::mouseClick(view.zoomPad().fit(), Qt::LeftButton);
    EXPECT_EQ(loggedArgs("KessalMorviStepZoom"), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(standin::callCount("KessalMorviFitView"), 1);
    EXPECT_EQ(standin::callCount("KessalPointerDown"), 3);
    EXPECT_EQ(standin::callCount("KessalPointerUp"), 3);

    const std::weak_ptr<KessalEngine> engine = view.engine();
    close(view);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.expired(); }, kViewWaitMs));
    EXPECT_EQ(standin::callCount("KessalShutdown"), 1);
}

// Until the engine's first frame the view is its near-black backdrop, not black.
TEST_F(MorviView3DTest, BeforeTheFirstFrameTheViewShowsItsBackdrop) {
    ASSERT_EQ(standin::control(R"({"frame": "zero"})"), 0);
    MorviView3D& view = openView();
    waitFor(view, MorviView3DPhase::ready);
    ASSERT_TRUE(QTest::qWaitFor([] { return standin::callCount("KessalTick") > 0; }, kViewWaitMs));
    EXPECT_FALSE(view.viewport().hasFrame());
    const QImage shown = view.viewport().grab().toImage();
    EXPECT_EQ(shown.pixel(4, shown.height() / 2), qRgb(0x03, 0x04, 0x08));
    close(view);
}

TEST_F(MorviView3DTest, AFailedBootShowsItsErrorAndNoZoomPadAndNothingReachesTheEngine) {
    const struct {
        const char* name;
        bool worldHoldsTheGpu;
        const char* status;
    } cases[] = {
        {"the feed scene fails", false, "feed scene missing"},
        // The binding has no short limit to test with; a world whose own boot still holds the GPU refuses to give
        // it up, which ends the boot with the same time-out result.
        {"the world keeps the GPU", true, "GPU init timed out — force-quit and reopen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin::reset();
        std::shared_ptr<KessalEngine> world;
        QFuture<int> worldBoot;
        if (c.worldHoldsTheGpu) {
            ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadMultiverse": 2000}})"), 0);
            world = KessalEngine::create();
            kessal_primary_viewport::set(world);
            worldBoot = world->bootMultiverseAsync(320, 200, "", "", 0, 1.0);
        } else {
            ASSERT_EQ(
                standin::control(R"({"fail": {"KessalLoadMorviFeed": {"status": -1, "error": "feed scene missing"}}})"),
                0);
        }
        MorviView3D& view = openView();
        waitFor(view, MorviView3DPhase::failed);
        EXPECT_EQ(view.status(), QString::fromUtf8(c.status));
        publish(kLineAfterBoot);
        QTest::mouseClick(view.viewport().childAt(view.viewport().rect().center()), Qt::LeftButton);
        EXPECT_FALSE(view.zoomPad().isVisible());
        for (const char* name : {"KessalTick", "KessalMorviIngestLine", "KessalPointerDown", "KessalResize"}) {
            EXPECT_EQ(standin::callCount(name), 0) << name;
        }
        close(view);
        if (world) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return worldBoot.isFinished(); }, kViewWaitMs));
            kessal_primary_viewport::clearIf(world.get());
            runPostedWork();
            world->destroy();
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kViewWaitMs));
    }
}

TEST_F(MorviView3DTest, ClosedDuringItsBootTheEngineGoesOnlyAfterTheBootReturnedAndNothingIsSubscribed) {
    // Long enough for the view to close around the hung call however slowly the test runs.
    ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadMorviFeed": 1500}})"), 0);
    MorviView3D& view = openView();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.engine() && kessal_workers::busy(view.engine()->handle()); }, kViewWaitMs));
    const std::uint64_t handle = view.engine()->handle();
    close(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kessal_workers::busy(handle); }, kViewWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kViewWaitMs));
    // The stand-in logs a call when it returns: the hung load came back before the shutdown.
    EXPECT_GT(logPosition("KessalShutdown"), logPosition("KessalLoadMorviFeed"));
    EXPECT_GE(logPosition("KessalLoadMorviFeed"), 0);
    publish(kLineAfterBoot);
    for (const char* name : {"KessalTick", "KessalMorviIngestLine", "KessalResize"}) {
        EXPECT_EQ(standin::callCount(name), 0) << name;
    }
}

// A view closed while its boot worker waits in the GPU init, and the next view opened at once: the next boots only
// once the closed view's engine is gone, so the two never hold the GPU together.
TEST_F(MorviView3DTest, ClosedBeforeItsInitTookTheGpuTheNextViewBootsOnlyAfterItsEngineWent) {
    ASSERT_EQ(standin::control(R"({"hang": {"KessalInit": 2000}})"), 0);
    MorviView3D& first = openView();
    ASSERT_TRUE(QTest::qWaitFor([] { return standin::callCount("KessalInit") == 1; }, kViewWaitMs));
    close(first);
    ASSERT_EQ(standin::control(R"({"hang": {"KessalInit": null}})"), 0);
    MorviView3D& next = openView();
    waitFor(next, MorviView3DPhase::ready);
    // The closed view's engine is shut down once its boot returned.
    ASSERT_TRUE(QTest::qWaitFor([] { return standin::callCount("KessalShutdown") == 1; }, kViewWaitMs));
    EXPECT_LT(logPosition("KessalShutdown"), logPosition("KessalLoadMorviFeed")) << "the next view booted first";
    const nlohmann::json stats = standin::stats();
    EXPECT_EQ(stats["gpu_conflicts"], 0);
    EXPECT_EQ(stats["max_gpu_holders"], 1);
    EXPECT_EQ(stats["running_handles"].size(), 1U);
}

// Opened and left again and again, at once, while its boot worker is inside the engine and once it shows frames:
// each time its engine is shut down and destroyed after its workers left, and no two engines held the GPU.
TEST_F(MorviView3DTest, OpenedAndLeftAgainAndAgainItsEngineGoesEachTime) {
    enum class Stay { atOnce, whileBooting, running };
    constexpr int kCycles = 5;
    for (const Stay stay : {Stay::atOnce, Stay::whileBooting, Stay::running}) {
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            SCOPED_TRACE("stay " + std::to_string(static_cast<int>(stay)) + ", cycle " + std::to_string(cycle));
            const int inits = standin::callCount("KessalInit");
            MorviView3D& view = openView();
            if (stay == Stay::whileBooting) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return standin::callCount("KessalInit") > inits; }, kViewWaitMs));
            } else if (stay == Stay::running) {
                waitFor(view, MorviView3DPhase::ready);
                const int frames = standin::callCount("KessalReadFrame");
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return standin::callCount("KessalReadFrame") > frames + 3; }, kViewWaitMs));
            }
            const std::uint64_t handle = view.engine()->handle();
            close(view);
            // As the world does before it boots again: the closed view's workers have left its engine.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !kessal_workers::busy(handle); }, kViewWaitMs));
            ASSERT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kViewWaitMs));
        }
    }
    EXPECT_EQ(standin::stats()["gpu_conflicts"], 0);
}

}  // namespace
