// The creator view over the stand-in engine: its boot at the window's size, the look sent after the boot and on
// each new revision only, its failed boots, and a close while the boot is still inside the engine.

#include "scenes/ui/character_creator_view.h"

#include <chrono>

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "creator_call_log.h"
#include "creator_test_window.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_primary_viewport.h"
#include "engine/kessal_workers.h"
#include "widgets/app_dialog.h"

namespace character_creator_view_test {

using creator_call_log::Call;

class CharacterCreatorViewTest : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
    void TearDown() override {
        window.reset();
        CreatorTestWindow::settle();
        EXPECT_TRUE(
            QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, CreatorTestWindow::kWaitMs));
    }

    CharacterCreatorView& openView() {
        auto* view = new CharacterCreatorView;
        // Read before the window shows: the boot starts at the first frame after that.
        EXPECT_EQ(view->status(), QString::fromUtf8("starting…"));
        window->navigator->push(RouteKind::Page, view, AppNavigator::Transition::None, QStringLiteral("creator"));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window->host));
        return *view;
    }
    static bool waitForPhase(const CharacterCreatorView& view, CharacterCreatorViewPhase phase) {
        return QTest::qWaitFor([&] { return view.phase() == phase; }, CreatorTestWindow::kWaitMs);
    }
    static void closeView(CharacterCreatorView& view) {
        ASSERT_TRUE(closeRoute(&view));
        CreatorTestWindow::settle();
    }

    std::unique_ptr<CreatorTestWindow> window = std::make_unique<CreatorTestWindow>();
};

TEST_F(CharacterCreatorViewTest, BootsAtTheWindowSizeAndSendsTheLookOnceThenOnEveryNewRevision) {
    CharacterCreatorView& view = openView();
    QSignalSpy ready(&view, &CharacterCreatorView::ready);
    ASSERT_TRUE(waitForPhase(view, CharacterCreatorViewPhase::running)) << view.status().toStdString();
    const std::uint64_t handle = view.engine()->handle();
    const std::string h = std::to_string(handle);

    EXPECT_EQ(standin::lastArgs("KessalInit"), (std::vector<std::string>{h, "0", "800", "600", "1"}));
    EXPECT_EQ(standin::callCount("KessalLoadCharacterCreator"), 1);
    EXPECT_EQ(creator_call_log::lookCallsSince(0),
              creator_call_log::wholeLook(handle, 0xFF73B8F2, 0xFFFAFAFF, 0xFF47526A, 0xFF1E1833, 0, 100));
    EXPECT_GT(creator_call_log::lastPosition("KessalSetCreatorInt"),
              creator_call_log::lastPosition("KessalLoadCharacterCreator"));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_TRUE(view.status() == QString::fromUtf8("building your buddy…") || view.hasFrame());

    // Frames follow; the first tick after the boot passes 1/60 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.hasFrame(); }, CreatorTestWindow::kWaitMs));
    const auto ticks = creator_call_log::callsSince(0, {"KessalTick"});
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), (Call{"KessalTick", h, standin::real(1.0 / 60.0)}));

    // The same revision sends nothing, whatever the look holds; a new one sends the whole look as it stands.
    CharacterLook look;
    look.bodyColor = 0xFFC4A1FF;
    look.eyeStyle = 2;
    look.scale = 85;
    look.voiceBubble = 2;
    std::size_t mark = standin::callLogMark();
    view.setLook(look, 0);
    EXPECT_TRUE(creator_call_log::lookCallsSince(mark).empty());
    view.setLook(look, 1);
    EXPECT_EQ(creator_call_log::lookCallsSince(mark),
              creator_call_log::wholeLook(handle, 0xFFC4A1FF, 0xFFFAFAFF, 0xFF47526A, 0xFF1E1833, 2, 85));
    mark = standin::callLogMark();
    view.setLook(look, 1);
    EXPECT_TRUE(creator_call_log::lookCallsSince(mark).empty());
    EXPECT_EQ(ready.count(), 1);

    const std::weak_ptr<KessalEngine> engine = view.engine();
    closeView(view);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.expired(); }, CreatorTestWindow::kWaitMs));
    EXPECT_EQ(standin::callCount("KessalShutdown"), 1);
}

TEST_F(CharacterCreatorViewTest, ALookChangedBeforeTheBootEndsGoesOutOnceWithTheBoot) {
    ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadCharacterCreator": 1500}})"), 0);
    CharacterCreatorView& view = openView();
    ASSERT_TRUE(waitForPhase(view, CharacterCreatorViewPhase::booting));
    CharacterLook look;
    look.eyeColor = 0xFF9AE6B4;
    view.setLook(look, 1);
    look.scale = 140;
    view.setLook(look, 2);
    EXPECT_TRUE(creator_call_log::lookCallsSince(0).empty());
    ASSERT_TRUE(waitForPhase(view, CharacterCreatorViewPhase::running));
    EXPECT_EQ(
        creator_call_log::lookCallsSince(0),
        creator_call_log::wholeLook(view.engine()->handle(), 0xFF73B8F2, 0xFF9AE6B4, 0xFF47526A, 0xFF1E1833, 0, 140));
}

TEST_F(CharacterCreatorViewTest, AFailedBootShowsItsTextAndTheViewNeverRuns) {
    struct Case {
        const char* name;
        const char* control;
        const char* status;
    };
    const Case cases[] = {
        {"the engine's text", R"({"fail": {"KessalLoadCharacterCreator": {"status": -1, "error": "no forge"}}})",
         "no forge"},
        {"no text", R"({"fail": {"KessalInit": -7}})", "init failed (-7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::reset();
        ASSERT_EQ(standin::control(c.control), 0);
        CharacterCreatorView& view = openView();
        QSignalSpy ready(&view, &CharacterCreatorView::ready);
        ASSERT_TRUE(waitForPhase(view, CharacterCreatorViewPhase::failed));
        EXPECT_EQ(view.status(), c.status);
        view.setLook(CharacterLook(), 1);
        // Frames go on; none of them reaches the engine.
        for (int frame = 1; frame <= 6; ++frame) {
            emit view.ticker().frame(std::chrono::milliseconds(16 * frame));
        }
        EXPECT_EQ(standin::callCount("KessalTick"), 0);
        EXPECT_TRUE(creator_call_log::lookCallsSince(0).empty());
        EXPECT_EQ(ready.count(), 0);
        EXPECT_FALSE(view.isReady());
        closeView(view);
    }
}

// The world's engine still boots: its GPU stays there, and the creator does not boot beside it.
TEST_F(CharacterCreatorViewTest, WhileTheWorldsBootHoldsTheGpuItShowsTheTimeOutAdvice) {
    const std::shared_ptr<KessalEngine> world = KessalEngine::create();
    ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadMultiverse": 1500}})"), 0);
    kessal_primary_viewport::set(world);
    QFuture<int> worldBoot = world->bootMultiverseAsync(320, 200, "", "", 0, 1.0);
    ASSERT_TRUE(kessal_workers::busy(world->handle()));

    CharacterCreatorView& view = openView();
    ASSERT_TRUE(waitForPhase(view, CharacterCreatorViewPhase::failed));
    EXPECT_EQ(view.status(), QString::fromUtf8("GPU init timed out — force-quit and reopen"));
    EXPECT_EQ(standin::callCount("KessalLoadCharacterCreator"), 0);
    closeView(view);

    ASSERT_TRUE(QTest::qWaitFor([&] { return worldBoot.isFinished(); }, CreatorTestWindow::kWaitMs));
    kessal_primary_viewport::clearIf(world.get());
    CreatorTestWindow::settle();
    world->destroy();
}

// Closed while its boot is still inside the engine: pointer input never reached the engine, nothing follows the
// boot's return, and the engine is shut down only after the worker left.
TEST_F(CharacterCreatorViewTest, ClosingDuringTheBootSendsNothingAndShutsDownAfterTheWorkerLeft) {
    // Long enough for the view to close around the hung call however slowly the test runs.
    ASSERT_EQ(standin::control(R"({"hang": {"KessalLoadCharacterCreator": 1500}})"), 0);
    CharacterCreatorView& view = openView();
    QSignalSpy ready(&view, &CharacterCreatorView::ready);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.engine() && kessal_workers::busy(view.engine()->handle()); },
                                CreatorTestWindow::kWaitMs));
    const std::uint64_t handle = view.engine()->handle();

    const QPoint middle = view.rect().center();
    QTest::mousePress(&view, Qt::LeftButton, {}, middle);
    QTest::mouseMove(&view, middle + QPoint(30, 10));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, middle + QPoint(30, 10));
    view.setLook(CharacterLook(), 1);
    closeView(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kessal_workers::busy(handle); }, CreatorTestWindow::kWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, CreatorTestWindow::kWaitMs));
    CreatorTestWindow::settle();

    EXPECT_GT(creator_call_log::lastPosition("KessalShutdown"),
              creator_call_log::lastPosition("KessalLoadCharacterCreator"));
    EXPECT_EQ(standin::callCount("KessalShutdown"), 1);
    // The GPU release's own pointer up comes after the boot returned; the drag never reached the engine.
    EXPECT_TRUE(creator_call_log::callsSince(0, {"KessalPointerDown", "KessalPointerMove", "KessalScroll"}).empty());
    EXPECT_TRUE(creator_call_log::lookCallsSince(0).empty());
    EXPECT_EQ(standin::callCount("KessalTick"), 0);
    EXPECT_EQ(ready.count(), 0);
}

}  // namespace character_creator_view_test
