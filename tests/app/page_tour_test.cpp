// A walk through every page of the application, in its window and theme, reached as a user reaches them: the world
// boots, the dock's Chat slot and each row of the Browse panel are tapped, each page runs at a wide and a narrow
// window and is left again. Qt prints no warning on the way (a message handler records them).

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QMutex>
#include <QScrollArea>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/screen_wake_lock.h"
#include "app/ui/zozizadivo_app.h"
#include "chat/ui/ai_chat_page.h"
#include "infer_report/ui/infer_report_page.h"
#include "lan/ui/entity_share_page.h"
#include "models/ui/ai_models_page.h"
#include "morvi/ui/morvi_page.h"
#include "multiverse/ui/multiverse_apps_panel.h"
#include "multiverse/ui/multiverse_dock_slot.h"
#include "multiverse/ui/multiverse_page.h"
#include "multiverse/ui/multiverse_planet_dock.h"
#include "multiverse/world_test_support.h"
#include "onboarding/ui/onboarding_gate.h"
#include "qt_warnings.h"
#include "scenes/ui/character_creator_page.h"
#include "scenes/ui/scene_gallery_page.h"
#include "support/screen_fit.h"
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

        // The pages of the world's hub, wired as the executable wires them.
        m_hubPages.chat = [] { return new AIChatPage; };
        m_hubPages.routes[MultiverseHubRoute::aiModels] = [chat = m_hubPages.chat] { return new AIModelsPage(chat); };
        m_hubPages.routes[MultiverseHubRoute::modelSync] = [] { return new EntitySharePage; };
        m_hubPages.routes[MultiverseHubRoute::sceneGallery] = [] { return new SceneGalleryPage; };
        m_hubPages.routes[MultiverseHubRoute::creator] = [this] {
            return new CharacterCreatorPage([this] { return new MultiversePage(m_world.services(), m_hubPages); });
        };
        m_hubPages.routes[MultiverseHubRoute::morvi] = [] { return new MorviPage; };
        m_hubPages.routes[MultiverseHubRoute::inferReport] = [] { return new InferReportPage; };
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
        // A row below the fold is scrolled to first, as a user would.
        for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(widget);
                break;
            }
        }
        QWindow* window = m_app->windowHandle();
        const QPoint at = widget->mapTo(m_app.get(), widget->rect().center());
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
        m_app->resize(kNarrow);
        QTest::qWait(kRunMs);
        m_app->resize(kWide);
        navigator.pop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return navigator.depth() == 1 && worldReady(); }, kWaitMs));
        runPostedWork();
        EXPECT_EQ(recorder.take().join('\n').toStdString(), "");
    }
}

}  // namespace page_tour_test
