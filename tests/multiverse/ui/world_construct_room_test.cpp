// The construct host panel on the world page as composed, opened from the dock's Browse the way a user does, at a
// narrow window, at 1280 x 800 seen at 200 % (640 x 400), at the window the app opens on that screen (560 x 320)
// and at a wide one: the unfolded resource counters keep clear of the panel, and each view tile comes whole into
// the panel's list from the keyboard and takes a press there. The suite runs at 100 % and once more at 200 %.

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "multiverse/ui/construct_planet_panel.h"
#include "multiverse/ui/construct_view_tile.h"
#include "multiverse/ui/multiverse_dock_slot.h"
#include "multiverse/ui/multiverse_planet_dock.h"
#include "multiverse/ui/multiverse_top_chrome.h"
#include "multiverse/ui/planet_resource_chip.h"
#include "multiverse/ui/planet_resource_hud.h"
#include "multiverse/world_top_chrome_rules.h"
#include "multiverse_page_fixture.h"
#include "widgets/app_switch.h"
#include "widgets/menu_action_row.h"

namespace {

class WorldConstructRoomTest : public MultiversePageTest, public ::testing::WithParamInterface<QSize> {
protected:
    static bool roomWaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

    // A widget's area in its window's coordinates.
    static QRect inWindow(const QWidget* widget) {
        return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()};
    }
    static bool reaches(const QWidget* widget, QPoint at) {
        const QWidget* found = widget->window()->childAt(at);
        return found != nullptr && (found == widget || widget->isAncestorOf(found));
    }
    static std::string nameAt(const QWidget* window, QPoint at) {
        const QWidget* found = window->childAt(at);
        return found == nullptr
                   ? "nothing"
                   : std::string(found->metaObject()->className()) + " " + found->objectName().toStdString();
    }

    // A ready world at the window of the case, with the construct host panel opened from Browse and hosting.
    ConstructPlanetPanel& hostingPanel() {
        MultiversePage& world = openReadyWorld();
        navigator().resize(GetParam());
        EXPECT_TRUE(roomWaitFor([&] { return world.width() == GetParam().width(); }));
        // The dock may build its slots again for the new width.
        waitFrames(2);
        runPostedWork();
        MultiverseDockSlot* browse = nullptr;
        for (MultiverseDockSlot* slot : world.findChild<MultiversePlanetDock*>()->slotButtons()) {
            if (slot->spec().kind == DockSlotKind::browse) {
                browse = slot;
            }
        }
        EXPECT_NE(browse, nullptr);
        tap(browse);
        MenuActionRow* construct = nullptr;
        EXPECT_TRUE(roomWaitFor([&] {
            for (MenuActionRow* row : world.findChildren<MenuActionRow*>()) {
                if (row->isVisible() && row->title() == QStringLiteral("Planet construct")) {
                    construct = row;
                }
            }
            return construct != nullptr;
        }));
        tap(construct);
        EXPECT_TRUE(roomWaitFor([&] {
            auto* panel = world.findChild<ConstructPlanetPanel*>();
            return panel != nullptr && panel->isVisible();
        }));
        auto& panel = *world.findChild<ConstructPlanetPanel*>();
        tap(panel.findChild<AppSwitch*>("hostSwitch"));
        EXPECT_TRUE(roomWaitFor([&] { return panel.status().running && world.state().constructRunning; }));
        return panel;
    }
};

TEST_P(WorldConstructRoomTest, TheUnfoldedCountersKeepClearOfThePanelAndItsHeader) {
    ConstructPlanetPanel& panel = hostingPanel();
    auto* chrome = page().findChild<MultiverseTopChrome*>();
    ASSERT_TRUE(roomWaitFor([&] { return chrome->resourceToggle()->isVisible(); })) << "hosting shows the counters";
    const QRect placed = inWindow(&panel);
    EXPECT_EQ(placed.top(), topChromeOverlayTop(0, true)) << "folded, the panel sits under the bar";

    tap(chrome->resourceToggle());
    ASSERT_TRUE(roomWaitFor([&] { return chrome->resourceHud()->isVisible(); }));
    waitFrames(2);
    const QRect counters = inWindow(chrome->resourceHud());
    const QRect panelArea = inWindow(&panel);
    EXPECT_FALSE(counters.intersects(panelArea)) << "counters " << counters.x() << "," << counters.y() << " "
                                                 << counters.width() << "x" << counters.height() << " over the panel";
    const QRect window = page().window()->rect();
    for (const PlanetResourceChip* chip : chrome->resourceHud()->findChildren<PlanetResourceChip*>()) {
        EXPECT_TRUE(window.contains(inWindow(chip))) << "a chip stands whole in the window";
    }
    if (GetParam().width() >= 520) {
        EXPECT_EQ(panelArea, placed) << "the column keeps its place; the counters wrap left of it";
    }
    EXPECT_GT(panelArea.height(), 0);

    // The header's title and close button take the pointer, and the close button closes the panel.
    auto* title = panel.findChild<QWidget*>("title");
    auto* close = panel.findChild<QToolButton*>("close");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(close, nullptr);
    for (const QWidget* part : {title, static_cast<QWidget*>(close)}) {
        const QPoint centre = inWindow(part).center();
        EXPECT_TRUE(reaches(part, centre)) << "under the header: " << nameAt(page().window(), centre);
    }

    // Folded again, the panel is back under the bar.
    tap(chrome->resourceToggle());
    ASSERT_TRUE(roomWaitFor([&] { return !chrome->resourceHud()->isVisible(); }));
    EXPECT_EQ(inWindow(&panel), placed);

    tap(chrome->resourceToggle());
    ASSERT_TRUE(roomWaitFor([&] { return chrome->resourceHud()->isVisible(); }));
    tap(close);
    runPostedWork();
    EXPECT_FALSE(page().state().constructPanelOpen);
    EXPECT_TRUE(chrome->resourceHud()->isVisible()) << "the counters stay unfolded";
}

TEST_P(WorldConstructRoomTest, EachViewTileComesWholeIntoTheListFromTheKeyboardAndTakesAPressThere) {
    ConstructPlanetPanel& panel = hostingPanel();
    auto* list = panel.findChild<QScrollArea*>();
    ASSERT_NE(list, nullptr);
    QWindow* window = page().window()->windowHandle();
    const QRect shown = inWindow(list->viewport()) & inWindow(&panel) & page().window()->rect();
    ASSERT_FALSE(shown.isEmpty());

    const struct {
        const char* tile;
        std::int32_t viewMode;
    } steps[] = {{"walkTile", 1}, {"splitTile", 2}, {"orbitTile", 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tile);
        auto* tile = panel.findChild<ConstructViewTile*>(step.tile);
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(roomWaitFor([&] { return tile->isEnabled(); }));
        for (int press = 0; press < 80 && QApplication::focusWidget() != tile; ++press) {
            QTest::keyClick(window, Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), tile) << "Tab reaches the tile";
        waitFrames(1);

        // Whole inside the list's visible part, and nothing else takes its corners or its centre.
        const QRect area = inWindow(tile);
        EXPECT_TRUE(shown.contains(area))
            << "tile " << area.y() << ".." << area.bottom() << ", list shows " << shown.y() << ".." << shown.bottom();
        for (const QPoint at : {area.center(), area.topLeft() + QPoint(3, 3), area.bottomRight() - QPoint(3, 3)}) {
            EXPECT_TRUE(reaches(tile, at)) << "at " << at.x() << "," << at.y() << ": " << nameAt(page().window(), at);
        }
        tapAt(page().window(), area.center());
        EXPECT_TRUE(roomWaitFor([&] { return panel.status().viewMode == step.viewMode; }))
            << "view mode " << panel.status().viewMode;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WorldConstructRoomTest,
                         ::testing::Values(QSize(440, 760), QSize(640, 400), QSize(560, 320), QSize(1000, 600)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
