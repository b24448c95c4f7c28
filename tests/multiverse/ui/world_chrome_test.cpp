// The world's chrome over a booted world: which layers show, the dock's sheets and Play, the Browse panel's hub
// routes (the engine pages release the world's GPU first and the world boots again after them; the others keep
// it), the walk controls and the hatch replay.

#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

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

// Steers one world page per test through its chrome and reads the result from two sides: the
// page's own state, and the log of calls the test engine received. A step is usually a click on a
// dock slot, a wait for a row in Browse, a click on that row and a run of the posted work, after
// which state, widget tree and call counts are compared. The helpers search the widget tree on
// each call, because panels come and go between steps and a kept pointer could outlive its panel.
class WorldChromeTest : public MultiversePageTest {
protected:
    // Runs the event loop until the condition holds, and returns false once kWaitMs has passed, so
    // the caller has to assert the result.
    static bool chromeWaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

    // A world whose Browse panel offers a scene gallery and the AI models, each a plain test page.
    MultiversePage& openWorldWithHub() {
        // Just these two routes are filled. The Browse test relies on that when it expects no row
        // for the Character Creator.
        WorldHubPages pages;
        pages.routes[MultiverseHubRoute::sceneGallery] = [] { return new QLabel("scene gallery"); };
        pages.routes[MultiverseHubRoute::aiModels] = [] { return new QLabel("AI models"); };
        auto* world = new MultiversePage(m_world.services(), std::move(pages));
        openWorld(world);
        // An EXPECT, because gtest's ASSERT macros need a function that returns void. After a
        // failed boot the test goes on with a world that is not ready.
        EXPECT_TRUE(chromeWaitFor([&] { return world->state().phase == WorldPhase::ready; }));
        return *world;
    }

    // Returns null when the dock has no slot of that kind, which is how the absent Chat slot is
    // checked. The dock itself has to exist already, though it may be hidden.
    static MultiverseDockSlot* dockSlot(const MultiversePage& world, DockSlotKind kind) {
        for (MultiverseDockSlot* slot : world.findChild<MultiversePlanetDock*>()->slotButtons()) {
            if (slot->spec().kind == kind) {
                return slot;
            }
        }
        return nullptr;
    }

    // Null means either that Browse is closed or that it has no row with exactly this title, so
    // waiting for a non-null result waits for the panel and the row together.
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

    // Matches by class name, subclasses included. A widget under a hidden parent does not count,
    // since Qt reports it as not visible.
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
    // The hang is set before the world opens, so that the booting phase lasts long enough for the
    // checks below to see it.
    ASSERT_EQ(standin::control(R"({"hang": {"KessalInit": 2000}})"), 0);
    MultiversePage& world = openWorld();
    ASSERT_TRUE(chromeWaitFor([&] { return world.state().phase == WorldPhase::booting; }));
    EXPECT_TRUE(visibleChild(world, "MultiverseLoadingColumn"));
    EXPECT_TRUE(visibleChild(world, "MultiverseTopChrome"));
    EXPECT_FALSE(visibleChild(world, "MultiversePlanetDock"));
    EXPECT_FALSE(visibleChild(world, "PlanetResourceToggleButton")) << "no resource button before the world";

    // The same world now finishes its boot, and the loading column and the dock change places.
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
    // A null lookup shows that the panel is gone from the tree, which is more than being hidden.
    EXPECT_EQ(world.findChild<MultiverseAppsPanel*>(), nullptr) << "Browse closed first";
    EXPECT_TRUE(visibleChild(world, "MultiversePollPanel"));
    EXPECT_TRUE(visibleChild(world, "MultiversePlanetDock"));
}

TEST_F(WorldChromeTest, ThePollPanelsRowsOpenTheirSwarmPanelOverTheWorldAndPlanetClosesIt) {
    // One row of the poll panel, the state value it has to set and the class of the panel it has
    // to open.
    struct Case {
        const char* row;
        SwarmPanel panel;
        const char* className;
    };
    const std::vector<Case> cases = {
        {"Past polls", SwarmPanel::history, "MultiverseSwarmHistoryPanel"},
        {"Ask a question", SwarmPanel::ask, "MultiverseSwarmAskPanel"},
    };
    // Both cases run on this one world, so each round has to leave no sheet and no swarm panel
    // behind for the next.
    MultiversePage& world = openWorldWithHub();
    for (const Case& c : cases) {
        dockSlot(world, DockSlotKind::browse)->click();
        ASSERT_TRUE(chromeWaitFor([&] { return browseRow(world, "Swarm poll") != nullptr; })) << c.row;
        browseRow(world, "Swarm poll")->click();
        runPostedWork();
        auto* poll = world.findChild<MultiversePollPanel*>();
        ASSERT_NE(poll, nullptr) << c.row;
        MenuActionRow* row = nullptr;
        for (MenuActionRow* candidate : poll->findChildren<MenuActionRow*>()) {
            row = candidate->title() == c.row ? candidate : row;
        }
        ASSERT_NE(row, nullptr) << c.row;
        row->click();
        runPostedWork();
        EXPECT_EQ(world.state().swarmPanel, c.panel) << c.row;
        EXPECT_EQ(world.state().dockSheet, MultiverseDockSheet::none) << c.row << ": the poll panel closed first";
        EXPECT_EQ(world.findChild<MultiversePollPanel*>(), nullptr) << c.row;

        QWidget* panel = nullptr;
        for (QWidget* widget : world.findChildren<QWidget*>()) {
            panel = widget->inherits(c.className) ? widget : panel;
        }
        ASSERT_NE(panel, nullptr) << c.row;
        EXPECT_TRUE(panel->isVisible()) << c.row;
        // Geometry is relative to the parent, so a rectangle from (0, 0) with the parent's size
        // means the panel covers it fully at any window size.
        EXPECT_EQ(panel->geometry(), QRect(QPoint(0, 0), panel->parentWidget()->size())) << c.row;
        EXPECT_TRUE(world.findChild<MultiversePlanetDock*>()->state().enabled)
            << c.row << ": only the live vote disables it";
        // Takes the back button that is on screen and passes over hidden ones of the same name.
        // Its appearance is the sign that the panel has booted.
        const auto shownBack = [&]() -> QPushButton* {
            for (QPushButton* back : panel->findChildren<QPushButton*>("overlayBack")) {
                if (back->isVisible()) {
                    return back;
                }
            }
            return nullptr;
        };
        ASSERT_TRUE(chromeWaitFor([&] { return shownBack() != nullptr; })) << c.row << ": the panel booted";
        if (c.panel == SwarmPanel::history) {
            EXPECT_TRUE(panel->findChild<QLabel*>("swarmHistoryEmpty")->text().startsWith("No votes yet for "));
        }
        // Under the overlay the engine ticks on and no frame is read.
        const int ticks = standin::callCount("KessalTick");
        // Both counts are taken after the panel booted, so only the three frames below lie between
        // them and the checks. This one serves again at the end, where any higher count proves
        // that frames are read once more.
        const int reads = standin::callCount("KessalReadFrame");
        waitFrames(3);
        EXPECT_GT(standin::callCount("KessalTick"), ticks) << c.row;
        EXPECT_EQ(standin::callCount("KessalReadFrame"), reads) << c.row;

        shownBack()->click();
        runPostedWork();
        EXPECT_EQ(world.state().swarmPanel, SwarmPanel::none) << c.row;
        // Walks the whole tree, so a panel that was merely hidden would fail here.
        for (QWidget* widget : world.findChildren<QWidget*>()) {
            EXPECT_FALSE(widget->inherits(c.className)) << c.row << ": the panel went";
        }
        EXPECT_TRUE(chromeWaitFor([&] { return standin::callCount("KessalReadFrame") > reads; }))
            << c.row << ": the frames come back";
    }
}

// The call counts tell the story: one KessalInit from opening, one KessalShutdown at the push,
// then a second KessalInit after the pop with no further shutdown.
TEST_F(WorldChromeTest, AnEnginePageReleasesTheWorldsGpuOnceAndTheWorldBootsAgainAfterIt) {
    MultiversePage& world = openWorldWithHub();
    dockSlot(world, DockSlotKind::browse)->click();
    ASSERT_TRUE(chromeWaitFor([&] { return browseRow(world, "Scene gallery") != nullptr; }));
    browseRow(world, "Scene gallery")->click();
    // Depth 2 is the world with the gallery page on top of it.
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
    // The title has to match Browse's own spelling, "AI Models"; the label of the test page, "AI
    // models", plays no part in the lookup.
    ASSERT_TRUE(chromeWaitFor([&] { return browseRow(world, "AI Models") != nullptr; }));
    browseRow(world, "AI Models")->click();
    // The world pauses under this page as it does under an engine page. The shutdown count is what
    // tells the two apart.
    ASSERT_TRUE(chromeWaitFor([&] { return world.state().phase == WorldPhase::paused; }));
    EXPECT_EQ(calls("KessalShutdown"), 0);
    navigator().pop();
    ASSERT_TRUE(chromeWaitFor([&] { return world.state().phase == WorldPhase::ready; }));
    EXPECT_EQ(calls("KessalInit"), 1);
}

TEST_F(WorldChromeTest, PlayInOrbitEntersThePlayerViewAndOpensTheWalkControlsInOneRebuild) {
    MultiversePage& world = openWorldWithHub();
    int rebuilds = 0;
    // Counts each announced state that has the player view but not yet the controls. Setting the
    // two in separate steps with a signal between them would make it 1.
    QObject::connect(&world, &MultiversePage::stateChanged, &world, [&] {
        if (world.state().viewPreset == 1 && !world.state().controlsOpen) {
            ++rebuilds;
        }
    });
    dockSlot(world, DockSlotKind::play)->click();
    // Nothing is waited for after the click, so Play has to change the state before click()
    // returns.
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
    // QRect::right() is left + width - 1: in a world 1000 wide, a 380 wide column at x = 620 ends
    // at 999.
    EXPECT_EQ(panel->geometry().right(), world.width() - 1);

    auto* close = panel->findChild<QToolButton*>("close");
    ASSERT_NE(close, nullptr);
    close->click();
    runPostedWork();
    EXPECT_FALSE(world.state().constructPanelOpen);
    EXPECT_EQ(world.findChild<ConstructPlanetPanel*>(), nullptr);
}

}  // namespace
