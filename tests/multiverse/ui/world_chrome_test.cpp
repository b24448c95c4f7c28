// The world's chrome over a booted world: which layers show, the dock's sheets and Play, the Browse panel's hub
// routes (the engine pages release the world's GPU first and the world boots again after them; the others keep
// it), the walk controls and the hatch replay.

#include <memory>
#include <string>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ai/ui/swarm_history_panel.h"
#include "multiverse/ui/construct_planet_panel.h"
#include "multiverse/ui/multiverse_apps_panel.h"
#include "multiverse/ui/multiverse_dock_slot.h"
#include "multiverse/ui/multiverse_loading_column.h"
#include "multiverse/ui/multiverse_planet_dock.h"
#include "multiverse/ui/multiverse_poll_panel.h"
#include "multiverse/ui/multiverse_top_chrome.h"
#include "multiverse_page_fixture.h"
#include "support/call_log_reading.h"
#include "widgets/menu_action_row.h"

namespace {

class WorldChromeTest : public MultiversePageTest {
protected:
    static bool chromeWaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

    // A world whose Browse panel offers a scene gallery and the AI models, each a plain test page.
    MultiversePage& openWorldWithHub() {
        WorldHubPages pages;
        pages.routes[MultiverseHubRoute::sceneGallery] = [] { return new QLabel("scene gallery"); };
        pages.routes[MultiverseHubRoute::aiModels] = [] { return new QLabel("AI models"); };
        auto* world = new MultiversePage(m_world.services(), std::move(pages));
        openWorld(world);
        EXPECT_TRUE(chromeWaitFor([&] { return world->state().phase == WorldPhase::ready; }));
        return *world;
    }

    static MultiverseDockSlot* dockSlot(const MultiversePage& world, DockSlotKind kind) {
        for (MultiverseDockSlot* slot : world.findChild<MultiversePlanetDock*>()->slotButtons()) {
            if (slot->spec().kind == kind) {
                return slot;
            }
        }
        return nullptr;
    }

    static MenuActionRow* browseRow(const MultiversePage& world, const QString& title) {
        auto* panel = world.findChild<MultiverseAppsPanel*>();
        if (panel == nullptr) {
            return nullptr;
        }
        for (MenuActionRow* row : panel->findChildren<MenuActionRow*>()) {
            if (row->title() == title) {
                return row;
            }
        }
        return nullptr;
    }

    static bool visibleChild(const MultiversePage& world, const char* className) {
        for (const QWidget* widget : world.findChildren<QWidget*>()) {
            if (widget->inherits(className) && widget->isVisible()) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(WorldChromeTest, BeforeTheBootOnlyTheLoadingColumnAndTheTopBarShow) {
    ASSERT_EQ(standin::control(R"({"hang": {"KessalInit": 2000}})"), 0);
    MultiversePage& world = openWorld();
    ASSERT_TRUE(chromeWaitFor([&] { return world.state().phase == WorldPhase::booting; }));
    EXPECT_TRUE(visibleChild(world, "MultiverseLoadingColumn"));
    EXPECT_TRUE(visibleChild(world, "MultiverseTopChrome"));
    EXPECT_FALSE(visibleChild(world, "MultiversePlanetDock"));
    EXPECT_FALSE(visibleChild(world, "PlanetResourceToggleButton")) << "no resource button before the world";

    ASSERT_TRUE(chromeWaitFor([&] { return world.state().phase == WorldPhase::ready; }));
    EXPECT_FALSE(visibleChild(world, "MultiverseLoadingColumn"));
    EXPECT_TRUE(visibleChild(world, "MultiversePlanetDock"));
    EXPECT_EQ(dockSlot(world, DockSlotKind::chat), nullptr) << "no chat page, no Chat slot";
}

TEST_F(WorldChromeTest, BrowseOpensOverTheWorldAndItsSwarmPollRowLeadsToThePollPanel) {
    MultiversePage& world = openWorldWithHub();
    dockSlot(world, DockSlotKind::browse)->click();
    ASSERT_TRUE(chromeWaitFor([&] { return visibleChild(world, "MultiverseAppsPanel"); }));
    EXPECT_EQ(world.state().dockSheet, MultiverseDockSheet::browse);
    EXPECT_FALSE(visibleChild(world, "MultiversePlanetDock")) << "Browse covers the dock";
    EXPECT_NE(browseRow(world, "Scene gallery"), nullptr);
    EXPECT_EQ(browseRow(world, "Character Creator"), nullptr) << "a page that does not exist has no row";

    MenuActionRow* poll = browseRow(world, "Swarm poll");
    ASSERT_NE(poll, nullptr);
    poll->click();
    runPostedWork();
    EXPECT_EQ(world.state().dockSheet, MultiverseDockSheet::poll);
    EXPECT_EQ(world.findChild<MultiverseAppsPanel*>(), nullptr) << "Browse closed first";
    EXPECT_TRUE(visibleChild(world, "MultiversePollPanel"));
    EXPECT_TRUE(visibleChild(world, "MultiversePlanetDock"));
}

TEST_F(WorldChromeTest, ThePollPanelsPastPollsRowOpensThePastVotesOverTheWorldAndItsBackClosesThem) {
    MultiversePage& world = openWorldWithHub();
    dockSlot(world, DockSlotKind::browse)->click();
    ASSERT_TRUE(chromeWaitFor([&] { return browseRow(world, "Swarm poll") != nullptr; }));
    browseRow(world, "Swarm poll")->click();
    runPostedWork();
    ASSERT_TRUE(visibleChild(world, "MultiversePollPanel"));
    const auto pollRow = [&](const QString& title) -> MenuActionRow* {
        for (MenuActionRow* row : world.findChild<MultiversePollPanel*>()->findChildren<MenuActionRow*>()) {
            if (row->title() == title) {
                return row;
            }
        }
        return nullptr;
    };
    ASSERT_NE(pollRow("Past polls"), nullptr);
    pollRow("Past polls")->click();
    runPostedWork();
    EXPECT_EQ(world.state().swarmPanel, SwarmPanel::history);
    EXPECT_EQ(world.state().dockSheet, MultiverseDockSheet::none) << "the poll panel closed first";
    EXPECT_EQ(world.findChild<MultiversePollPanel*>(), nullptr);
    auto* history = world.findChild<MultiverseSwarmHistoryPanel*>();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(history->geometry(), QRect(QPoint(0, 0), history->parentWidget()->size())) << "over the whole world";
    auto* empty = history->findChild<QLabel*>("swarmHistoryEmpty");
    ASSERT_TRUE(chromeWaitFor([&] { return empty->isVisible(); })) << "the past votes booted";
    EXPECT_TRUE(empty->text().startsWith("No votes yet for "));
    EXPECT_TRUE(world.findChild<MultiversePlanetDock*>()->isEnabled()) << "only the live vote disables the dock";

    history->findChild<QPushButton*>("overlayBack")->click();
    runPostedWork();
    EXPECT_EQ(world.state().swarmPanel, SwarmPanel::none);
    EXPECT_EQ(world.findChild<MultiverseSwarmHistoryPanel*>(), nullptr);
}

TEST_F(WorldChromeTest, AnEnginePageReleasesTheWorldsGpuOnceAndTheWorldBootsAgainAfterIt) {
    MultiversePage& world = openWorldWithHub();
    dockSlot(world, DockSlotKind::browse)->click();
    ASSERT_TRUE(chromeWaitFor([&] { return browseRow(world, "Scene gallery") != nullptr; }));
    browseRow(world, "Scene gallery")->click();
    ASSERT_TRUE(chromeWaitFor([&] { return navigator().depth() == 2; }));
    EXPECT_EQ(world.state().dockSheet, MultiverseDockSheet::none) << "the panel closed before the push";
    EXPECT_EQ(calls("KessalShutdown"), 1) << "the GPU was released once";
    EXPECT_EQ(world.state().phase, WorldPhase::paused);

    navigator().pop();
    ASSERT_TRUE(chromeWaitFor([&] { return world.state().phase == WorldPhase::ready; }));
    EXPECT_TRUE(statuses().contains("resuming planet…"));
    EXPECT_EQ(calls("KessalInit"), 2) << "booted again";
    EXPECT_EQ(calls("KessalShutdown"), 1);
}

TEST_F(WorldChromeTest, AnAiPageKeepsTheWorldsGpuAndTheWorldComesBackWithoutABoot) {
    MultiversePage& world = openWorldWithHub();
    dockSlot(world, DockSlotKind::browse)->click();
    ASSERT_TRUE(chromeWaitFor([&] { return browseRow(world, "AI Models") != nullptr; }));
    browseRow(world, "AI Models")->click();
    ASSERT_TRUE(chromeWaitFor([&] { return world.state().phase == WorldPhase::paused; }));
    EXPECT_EQ(calls("KessalShutdown"), 0);
    navigator().pop();
    ASSERT_TRUE(chromeWaitFor([&] { return world.state().phase == WorldPhase::ready; }));
    EXPECT_EQ(calls("KessalInit"), 1);
}

TEST_F(WorldChromeTest, PlayInOrbitEntersThePlayerViewAndOpensTheWalkControlsInOneRebuild) {
    MultiversePage& world = openWorldWithHub();
    int rebuilds = 0;
    QObject::connect(&world, &MultiversePage::stateChanged, &world, [&] {
        if (world.state().viewPreset == 1 && !world.state().controlsOpen) {
            ++rebuilds;
        }
    });
    dockSlot(world, DockSlotKind::play)->click();
    EXPECT_EQ(world.state().viewPreset, 1);
    EXPECT_TRUE(world.state().controlsOpen);
    EXPECT_EQ(rebuilds, 0) << "never the player view without its controls";
    EXPECT_EQ(standin::lastArgs("KessalMultiverseSetViewPreset").back(), "1");
    EXPECT_FALSE(visibleChild(world, "MultiversePlanetDock")) << "the walk controls take the dock's place";
}

TEST_F(WorldChromeTest, ThePlanetConstructRowOpensTheHostPanelBesideTheWorldAndItsCloseButtonClosesIt) {
    MultiversePage& world = openWorldWithHub();
    navigator().resize(1000, 600);
    dockSlot(world, DockSlotKind::browse)->click();
    ASSERT_TRUE(chromeWaitFor([&] { return browseRow(world, "Planet construct") != nullptr; }));
    browseRow(world, "Planet construct")->click();
    runPostedWork();
    EXPECT_TRUE(world.state().constructPanelOpen);
    EXPECT_EQ(world.state().dockSheet, MultiverseDockSheet::none);
    auto* panel = world.findChild<ConstructPlanetPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->width(), 380) << "a right-hand column on a wide window";
    EXPECT_EQ(panel->geometry().right(), world.width() - 1);

    auto* close = panel->findChild<QToolButton*>("close");
    ASSERT_NE(close, nullptr);
    close->click();
    runPostedWork();
    EXPECT_FALSE(world.state().constructPanelOpen);
    EXPECT_EQ(world.findChild<ConstructPlanetPanel*>(), nullptr);
}

}  // namespace
