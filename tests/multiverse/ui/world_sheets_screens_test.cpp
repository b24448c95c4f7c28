// The world's settings sheet, audio panel and developer tools at a wide and a narrow window: nothing reaches past
// the window's right edge. With ZZ_SHOT_DIR set, each screen is also saved as a picture.

#include <QApplication>
#include <QStyle>

#include "multiverse/ui/dev_tools_sheet.h"
#include "multiverse/ui/multiverse_audio_panel.h"
#include "multiverse/ui/multiverse_settings_sheet.h"
#include "support/screen_fit.h"
#include "support/widget_shot.h"
#include "world_sheets_window.h"

namespace {

// The screens in the application's own look.
class WorldSheetsScreensTest : public WorldSheetsTest, public ::testing::WithParamInterface<int> {
    AppLookForScreens m_look;
};

TEST_P(WorldSheetsScreensTest, EverySheetAndPanelFitsTheWindow) {
    const int width = GetParam();
    host.resize(width, 900);
    const QString size = QString::number(width);
    const auto look = [&](const QString& name) {
        settle();
        EXPECT_EQ(widgetsPastRightEdge(host), QStringList()) << name.toStdString();
        saveWidgetShot(host, "world_" + name + "_" + size);
    };

    showMultiverseSettingsSheet(home, MultiverseDevToolsActions{[] { return QtFuture::makeReadyFuture(); }}, engine);
    look("settings_sheet");
    navigator->pop();
    showMultiverseSettingsSheet(home, std::nullopt, engine);
    look("settings_sheet_no_tools");
    navigator->pop();

    showDevToolsSheet(home, MultiverseDevToolsActions{});
    look("dev_tools_sheet");
    navigator->pop();

    audio.setMasterVolume(0);
    showMultiverseAudioPanel(home, audio);
    look("audio_panel_silent");
    audio.resetToDefaults();
    audio.setChannelEnabled(AudioChannel::creator, false);
    look("audio_panel");
    navigator->pop();
}

INSTANTIATE_TEST_SUITE_P(WideAndNarrow, WorldSheetsScreensTest, ::testing::Values(1280, 440));

}  // namespace
