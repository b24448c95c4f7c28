// A walk through every page of the application, in its window and theme, reached as a user reaches them: the world
// boots, the dock's Chat slot and each row of the Browse panel are tapped, each page runs at a wide and a narrow
// window and is left again. Qt prints no warning on the way (a message handler records them).

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QMutex>
#include <QScrollArea>
#include <QStringList>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/screen_wake_lock.h"
#include "app/ui/zozizadivo_app.h"
#include "chat/chat_background_runner.h"
#include "chat/ui/ai_chat_page.h"
#include "echo/ui/echo_codex_page.h"
#include "echo/ui/echo_emoji_power_card.h"
#include "echo/ui/echo_emoji_power_demo_page.h"
#include "hub_pages_as_wired.h"
#include "models/ui/ai_models_page.h"
#include "multiverse/ui/multiverse_apps_panel.h"
#include "multiverse/ui/multiverse_dock_slot.h"
#include "multiverse/ui/multiverse_page.h"
#include "multiverse/ui/multiverse_planet_dock.h"
#include "multiverse/ui/player_surface_hud.h"
#include "multiverse/ui/player_surface_hud_button.h"
#include "multiverse/world_test_support.h"
#include "onboarding/ui/onboarding_gate.h"
#include "qt_warnings.h"
#include "scenes/ui/character_creator_page.h"
#include "scenes/ui/scene_gallery_page.h"
#include "scenes/ui/scene_gallery_tile.h"
#include "support/screen_fit.h"
#include "support/style_sheet_check.h"
#include "widgets/app_navigator.h"
#include "widgets/menu_action_row.h"

namespace page_tour_test {

// Qt's warnings while a recorder lives; every message still reaches the handler before it.
class QtWarningRecorder {
public:
    QtWarningRecorder() {
        s_current = this;
        m_previous = qInstallMessageHandler(&QtWarningRecorder::handle);
    }
    ~QtWarningRecorder() {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QtWarningRecorder(const QtWarningRecorder&) = delete;
    QtWarningRecorder& operator=(const QtWarningRecorder&) = delete;

    // The warnings recorded since the last take.
    QStringList take() {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_warnings, {});
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        QtWarningRecorder* self = s_current;
        if (self != nullptr && isQtWarning(type, context.file)) {
            const QMutexLocker lock(&self->m_mutex);
            self->m_warnings.push_back(message);
        }
        if (self != nullptr && self->m_previous != nullptr) {
            self->m_previous(type, context, message);
        }
    }

    static inline QtWarningRecorder* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QMutex m_mutex;
    QStringList m_warnings;
};

class NoWakeLock : public ScreenWakeLock {
public:
    void setEnabled(bool) override {}
};

class PageTourTest : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 30000;
    // How long a page runs at each window size: its boot and first polls.
    static constexpr int kRunMs = 250;
    static constexpr QSize kWide{1280, 800};
    static constexpr QSize kNarrow{440, 800};

    void SetUp() override {
        // A shell without a session has no runtime folder, which Qt would warn about.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        }
        standin::reset();
        OnboardingGate::resetForTesting();
        const QWidget outsideAnyNavigator;
        OnboardingGate::maybeShow(&outsideAnyNavigator, nullptr);
        m_world.onboarding.setHatchIntroSeen(true);

        wireHubPagesAsTheAppDoes(m_hubPages, [this] { return new MultiversePage(m_world.services(), m_hubPages); });
        m_app = std::make_unique<ZoziZadivoApp>(
            [this] {
                m_page = new MultiversePage(m_world.services(), m_hubPages);
                return m_page;
            },
            std::make_unique<NoWakeLock>());
        m_app->resize(kWide);
        m_app->show();
    }

    void TearDown() override {
        m_app.reset();
        runPostedWork();
        // The jobs a closed chat page left to its worker end before the next test moves the save folder.
        ChatBackgroundRunner::waitForLeftWorkers();
        EXPECT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kWaitMs));
        OnboardingGate::resetForTesting();
    }

    static void runPostedWork() {
        for (int round = 0; round < 5; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    bool worldReady() const { return m_page->state().phase == WorldPhase::ready; }

    // A press and a release at the widget's centre, sent to the window, with the event loop running between.
    void tap(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        tapAt(widget, widget->rect().center());
    }

    // The same at a point of the widget.
    void tapAt(QWidget* widget, QPoint point) {
        ASSERT_NE(widget, nullptr);
        // A row below the fold is scrolled to first, as a user would.
        for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(widget);
                break;
            }
        }
        QWindow* window = m_app->windowHandle();
        const QPoint at = widget->mapTo(m_app.get(), point);
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::qWait(20);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        runPostedWork();
    }

    MultiverseDockSlot* dockSlot(DockSlotKind kind) const {
        for (MultiverseDockSlot* slot : m_page->findChild<MultiversePlanetDock*>()->slotButtons()) {
            if (slot->spec().kind == kind) {
                return slot;
            }
        }
        return nullptr;
    }

    MenuActionRow* browseRow(const QString& title) const {
        auto* panel = m_page->findChild<MultiverseAppsPanel*>();
        for (MenuActionRow* row : panel != nullptr ? panel->findChildren<MenuActionRow*>() : QList<MenuActionRow*>()) {
            if (row->title() == title && row->isVisible()) {
                return row;
            }
        }
        return nullptr;
    }

    // The content of the route on top; null without one.
    QWidget* topContent() const {
        const AppRoute* top = m_app->navigator().top();
        return top != nullptr ? top->content() : nullptr;
    }

    // The first shown child of the page on top that the condition accepts; null before there is one.
    template <typename Widget>
    Widget* shownInTop(const std::function<bool(const Widget&)>& accepts = {}) const {
        QWidget* content = topContent();
        for (Widget* widget : content != nullptr ? content->findChildren<Widget*>() : QList<Widget*>()) {
            if (widget->isVisible() && (!accepts || accepts(*widget))) {
                return widget;
            }
        }
        return nullptr;
    }

    QTemporaryDir m_runtime;
    AppLookForScreens m_look;
    WorldTestServices m_world;
    WorldHubPages m_hubPages;
    std::unique_ptr<ZoziZadivoApp> m_app;
    MultiversePage* m_page = nullptr;
};

TEST_F(PageTourTest, EveryPageOpensRunsAtBothWidthsAndClosesWithoutAQtWarning) {
    struct Stop {
        const char* name;
        std::function<void()> open;
    };
    const auto fromBrowse = [this](const char* row) {
        return [this, row] {
            tap(dockSlot(DockSlotKind::browse));
            ASSERT_TRUE(QTest::qWaitFor([&] { return browseRow(row) != nullptr; }, kWaitMs)) << row;
            tap(browseRow(row));
        };
    };
    const std::vector<Stop> stops = {
        {"Chat", [this] { tap(dockSlot(DockSlotKind::chat)); }},
        {"Scene gallery", fromBrowse("Scene gallery")},
        {"Character Creator", fromBrowse("Character Creator")},
        {"AI Models", fromBrowse("AI Models")},
        {"Model sync", fromBrowse("Model sync")},
        {"MORVI", fromBrowse("MORVI")},
        {"ISO Telemetry", fromBrowse("ISO Telemetry")},
    };

    QtWarningRecorder recorder;
    AppNavigator& navigator = m_app->navigator();
    ASSERT_TRUE(QTest::qWaitFor([&] { return worldReady(); }, kWaitMs));
    QTest::qWait(kRunMs);
    m_app->resize(kNarrow);
    QTest::qWait(kRunMs);
    m_app->resize(kWide);
    EXPECT_EQ(recorder.take().join('\n').toStdString(), "") << "the world";

    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        stop.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.depth() == 2; }, kWaitMs));
        QTest::qWait(kRunMs);
        // Every style sheet of the page is read, also those of widgets not shown yet, and each calls only what
        // Qt knows.
        for (QWidget* widget : m_app->findChildren<QWidget*>()) {
            widget->ensurePolished();
        }
        EXPECT_EQ(widgetsWithUnknownStyleSheetFunctions(*m_app).join('\n').toStdString(), "");
        m_app->resize(kNarrow);
        QTest::qWait(kRunMs);
        m_app->resize(kWide);
        navigator.pop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.depth() == 1 && worldReady(); }, kWaitMs));
        runPostedWork();
        EXPECT_EQ(recorder.take().join('\n').toStdString(), "");
    }
}

enum class EnginePage { sceneRunner, feed, creator, powerLab };

// How long a visit lasts, told by the page's boot rather than by a clock: left at once (the 0 ms visit), while its
// boot worker is inside the engine (about 200 ms), or once it has shown frames (the 1.5 s visit).
enum class Stay { atOnce, whileBooting, running };

// Each engine page opened and left again and again as a user does, through the world's dock and Browse panel and
// the Escape key: every visit starts boot and shutdown workers (or the lab's load on the world's engine)
// whose results come back while the UI thread opens, paints and leaves pages. After every visit the world runs
// again; after the first, the fifth and the last, no engine but the world's is left and no two ever held the GPU.
class EnginePageTourTest : public PageTourTest, public ::testing::WithParamInterface<Stay> {
protected:
    struct Visit {
        std::function<void()> open;
        int depth;             // the navigator's depth with the engine page on top
        const char* bootStep;  // an export the boot has passed while its worker is still inside the engine
        const char* bootEnd;   // the load the boot ends with
    };

    void openFromBrowse(const char* row) {
        tap(dockSlot(DockSlotKind::browse));
        ASSERT_TRUE(QTest::qWaitFor([&] { return browseRow(row) != nullptr; }, kWaitMs)) << row;
        tap(browseRow(row));
    }

    // The Scene gallery, then its first tile that opens a scene.
    void openSceneRunner() {
        openFromBrowse("Scene gallery");
        const auto openable = [](const SceneGalleryTile& tile) { return tile.entry().available && tile.entry().index; };
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownInTop<SceneGalleryTile>(openable) != nullptr; }, kWaitMs));
        tap(shownInTop<SceneGalleryTile>(openable));
    }

    // Play in the dock (unless the surface is shown), the HUD's Codex, its Powers tab and the first power card.
    void openPowerLab() {
        const auto hud = [this] {
            auto* shown = m_page->findChild<PlayerSurfaceHud*>();
            return shown != nullptr && shown->isVisible() ? shown : nullptr;
        };
        if (hud() == nullptr) {
            tap(dockSlot(DockSlotKind::play));
            ASSERT_TRUE(QTest::qWaitFor([&] { return hud() != nullptr; }, kWaitMs));
        }
        const auto codexButton = [&]() -> PlayerSurfaceHudButton* {
            for (PlayerSurfaceHudButton* button : hud()->findChildren<PlayerSurfaceHudButton*>()) {
                if (button->isVisible() && button->spec().action == HudAction::openCodex) {
                    return button;
                }
            }
            return nullptr;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return codexButton() != nullptr; }, kWaitMs));
        tap(codexButton());
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownInTop<EchoCodexPage>() != nullptr; }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownInTop<QTabBar>() != nullptr; }, kWaitMs));
        auto* tabs = shownInTop<QTabBar>();
        tapAt(tabs, tabs->tabRect(2).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownInTop<EchoEmojiPowerCard>() != nullptr; }, kWaitMs));
        tap(shownInTop<EchoEmojiPowerCard>());
    }

    Visit visitOf(EnginePage page) {
        switch (page) {
            case EnginePage::sceneRunner:
                return {[this] { openSceneRunner(); }, 3, "KessalInit", "KessalLoadScene"};
            case EnginePage::feed:
                return {[this] { openFromBrowse("MORVI"); }, 2, "KessalInit", "KessalLoadMorviFeed"};
            case EnginePage::creator:
                return {[this] { openFromBrowse("Character Creator"); }, 2, "KessalInit", "KessalLoadCharacterCreator"};
            case EnginePage::powerLab:
                return {[this] { openPowerLab(); }, 3, "KessalResize", "KessalLoadEmojiPowerLab"};
        }
        return {};
    }

    void tour(EnginePage page) {
        constexpr int kCycles = 20;
        const std::vector<int> checkpoints = {1, 5, kCycles};
        const Visit visit = visitOf(page);
        AppNavigator& navigator = m_app->navigator();
        const auto topName = [&navigator] {
            return navigator.top() != nullptr ? navigator.top()->name().toStdString() : std::string("none");
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return worldReady(); }, kWaitMs));
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            SCOPED_TRACE("cycle " + std::to_string(cycle));
            const int steps = standin::callCount(visit.bootStep);
            const int ends = standin::callCount(visit.bootEnd);
            visit.open();
            if (HasFatalFailure()) {
                return;
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.depth() == visit.depth; }, kWaitMs))
                << "depth " << navigator.depth() << ", top " << topName();
            if (GetParam() == Stay::whileBooting) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return standin::callCount(visit.bootStep) > steps; }, kWaitMs));
            } else if (GetParam() == Stay::running) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return standin::callCount(visit.bootEnd) > ends; }, kWaitMs));
                const int frames = standin::callCount("KessalReadFrame");
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return standin::callCount("KessalReadFrame") > frames + 3; }, kWaitMs));
            }
            while (navigator.depth() > 1) {
                const int depth = navigator.depth();
                // Escape presses the page's Back button, also while the page still slides in under the pointer.
                QTest::keyClick(m_app->windowHandle(), Qt::Key_Escape);
                runPostedWork();
                ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.depth() < depth; }, kWaitMs)) << "top " << topName();
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return worldReady(); }, kWaitMs)) << m_page->state().status.toStdString();
            if (std::find(checkpoints.begin(), checkpoints.end(), cycle) != checkpoints.end()) {
                ASSERT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].size() == 1; }, kWaitMs));
                ASSERT_EQ(standin::stats()["gpu_conflicts"], 0);
            }
        }
        m_app.reset();
        runPostedWork();
        ASSERT_TRUE(QTest::qWaitFor([] { return standin::stats()["running_handles"].empty(); }, kWaitMs));
        EXPECT_EQ(standin::stats()["gpu_conflicts"], 0);
    }
};

using SceneRunnerTour = EnginePageTourTest;
using FeedTour = EnginePageTourTest;
using CreatorTour = EnginePageTourTest;
using PowerLabTour = EnginePageTourTest;

TEST_P(SceneRunnerTour, FromTheGalleryOpenedAndLeftAgainAndAgain) {
    tour(EnginePage::sceneRunner);
}
TEST_P(FeedTour, OpenedAndLeftAgainAndAgain) {
    tour(EnginePage::feed);
}
TEST_P(CreatorTour, OpenedAndLeftAgainAndAgain) {
    tour(EnginePage::creator);
}
TEST_P(PowerLabTour, FromTheCodexOpenedAndLeftAgainAndAgain) {
    tour(EnginePage::powerLab);
}

// One suite per page and pace, so that each runs as a test of its own within the test time-out.
#define TOUR_AT_EACH_PACE(Suite)                                                          \
    INSTANTIATE_TEST_SUITE_P(AtOnce, Suite, ::testing::Values(Stay::atOnce));             \
    INSTANTIATE_TEST_SUITE_P(WhileBooting, Suite, ::testing::Values(Stay::whileBooting)); \
    INSTANTIATE_TEST_SUITE_P(Running, Suite, ::testing::Values(Stay::running))
TOUR_AT_EACH_PACE(SceneRunnerTour);
TOUR_AT_EACH_PACE(FeedTour);
TOUR_AT_EACH_PACE(CreatorTour);
TOUR_AT_EACH_PACE(PowerLabTour);

}  // namespace page_tour_test
