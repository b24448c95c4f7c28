// The world's chrome, dock and panels at a wide and a narrow window: nothing reaches past the window's right
// edge. With ZZ_SHOT_DIR set, each screen is also saved as a picture.

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <gtest/gtest.h>

#include "app/audio_store.h"
#include "app/dev_tools_store.h"
#include "app/fake_sound_player.h"
#include "multiverse/ui/multiverse_apps_panel.h"
#include "multiverse/ui/multiverse_planet_dock.h"
#include "multiverse/ui/multiverse_poll_panel.h"
#include "multiverse/ui/multiverse_top_chrome.h"
#include "multiverse/ui/planet_resource_collect_bar.h"
#include "multiverse/ui/planet_resource_toggle_button.h"
#include "support/screen_fit.h"
#include "support/temp_save_folder.h"
#include "support/widget_shot.h"

namespace {

// The parameter is the window's width; the height stays at 760. Each run builds its own stores and
// window, so nothing carries over from one width to the other.
class WorldViewsScreensTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        audio.load();
        devTools.setShowFpsOverlay(true);
        window.resize(GetParam(), 760);
    }
    // Pending show and layout events are processed before measuring, since geometry is not settled
    // until then. The check does not stop the test, so the picture is still saved when a widget
    // sticks out. At width 440 the browse screen is named world_browse_440.
    void look(const QString& name) {
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(widgetsPastRightEdge(window), QStringList()) << name.toStdString();
        saveWidgetShot(window, "world_" + name + "_" + QString::number(GetParam()));
    }

    // A panel over the whole window.
    void cover(QWidget* panel) {
        // Changing the parent hides a widget in Qt, hence the show() at the end. The window owns
        // the panel from here on and deletes it.
        panel->setParent(&window);
        panel->setGeometry(window.rect());
        panel->show();
    }

    AppLookForScreens m_look;
    // The order of these members matters. The audio store is built from the folder and the
    // players, so they come first. The window comes last and is destroyed first, which takes down
    // its child widgets while the stores they were given still exist.
    TempSaveFolder folder;
    FakeSoundPlayers players;
    AudioStore audio{folder.documents(), players.factory()};
    DevToolsStore devTools;
    WorldSkyBackdrop window;
};

TEST_P(WorldViewsScreensTest, TheChromeDockAndPanelsFitTheWindow) {
    const int width = GetParam();
    auto* chrome = new MultiverseTopChrome({}, audio, devTools, &window);
    chrome->setState({.showResources = true,
                      .counts = {12, 0, 3, 0, 41, 0, 7},
                      .currentBiome = 4,
                      .collecting = true,
                      .collectBiomeId = 4,
                      .showHint = true});
    // The toggle is clicked before sizeHint() is read, so that whatever the click shows or hides
    // counts in the chrome's height.
    chrome->resourceToggle()->click();
    chrome->setGeometry(0, 0, width, chrome->sizeHint().height());

    auto* collect = new PlanetResourceCollectBar(&window);
    collect->setState(4, 0.62);
    collect->setGeometry(collect->geometryIn(window.size()));

    auto* dock = new MultiversePlanetDock({}, &window);
    dock->setState(
        {.enabled = true, .activeSheet = MultiverseDockSheet::none, .showPlay = true, .windowWidth = 1.0 * width});
    dock->setGeometry(dock->geometryIn(window.size(), 0));
    look("chrome");

    chrome->setState({.showResources = true, .counts = {12, 0, 3}, .currentBiome = 1, .showHint = true});
    collect->hide();
    dock->setState(
        {.enabled = false, .activeSheet = MultiverseDockSheet::none, .showPlay = true, .windowWidth = 1.0 * width});
    // The geometry is asked for again because the state changed since the dock was last placed.
    dock->setGeometry(dock->geometryIn(window.size(), 0));
    look("chrome_walking");

    // The chrome and the dock remain children of the window beneath the panel, and the poll panel
    // is later laid over this one in the same way.
    cover(new MultiverseAppsPanel(
        {.onClose = [] {}, .onPick = [](MultiverseHubRoute) {}, .onOpenConstruct = [] {}, .onOpenPoll = [] {}},
        {MultiverseHubRoute::sceneGallery, MultiverseHubRoute::creator, MultiverseHubRoute::morvi,
         MultiverseHubRoute::aiModels, MultiverseHubRoute::inferReport, MultiverseHubRoute::modelSync}));
    look("browse");

    cover(new MultiversePollPanel({.onClose = [] {}, .onAsk = [] {}, .onHistory = [] {}}));
    look("poll");
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, WorldViewsScreensTest, ::testing::Values(1280, 440));

}  // namespace
