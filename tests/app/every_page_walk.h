#pragma once

// The application in its window and theme, walked as a user walks it: the world boots, then each of its panels and
// sheets, each Browse page, the chat home with a thread and a library saved before, a thread, a library and the
// chat's sheets is opened once, handed to a check while it shows, and left with Escape.

#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/screen_wake_lock.h"
#include "app/ui/zozizadivo_app.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"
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
#include "scenes/ui/character_creator_page.h"
#include "scenes/ui/scene_gallery_page.h"
#include "support/screen_fit.h"
#include "widgets/app_navigator.h"
#include "widgets/menu_action_row.h"

// One place of the walk as it shows: its name, the widget that holds it, and whether it is a sheet or panel that
// assistive technology is to see as a dialog.
struct WalkStop {
    const char* name;
    QWidget* root;
    bool dialog;
};

class EveryPageWalkTest : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 30000;
    static constexpr const char* kModel = "HuggingFaceTB/SmolLM2-135M-Instruct";

    void SetUp() override;
    void TearDown() override;

    // Opens every place once, hands it to the check and leaves it again.
    void walk(const std::function<void(const WalkStop&)>& check);

    // A press and a release at the widget's centre, sent to the window.
    void tap(QWidget* widget);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void runPostedWork();

    QWidget* window() const { return m_app.get(); }
    AppNavigator& navigator() const { return m_app->navigator(); }
    QWidget* topContent() const;
    AIChatPage* chatPage() const;

private:
    class NoWakeLock : public ScreenWakeLock {
    public:
        void setEnabled(bool) override {}
    };

    struct Stop {
        const char* name;
        std::function<QWidget*()> open;  // opens the place and gives the widget that holds it
        bool dialog;
        // Leaves the place with Escape; the walk waits until this holds.
        std::function<bool()> left;
    };

    bool worldReady() const { return m_page->state().phase == WorldPhase::ready; }
    MultiverseDockSlot* dockSlot(DockSlotKind kind) const;
    MenuActionRow* browseRow(const QString& title) const;
    QWidget* openFromBrowse(const char* row);
    std::vector<Stop> stops();

    QTemporaryDir m_runtime;
    AppLookForScreens m_look;
    WorldTestServices m_world;
    WorldHubPages m_hubPages;
    std::unique_ptr<ZoziZadivoApp> m_app;
    MultiversePage* m_page = nullptr;
    QString m_library;
};
