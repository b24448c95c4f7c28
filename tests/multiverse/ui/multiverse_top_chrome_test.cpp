// The world's top bar: its resource button and chips, the speaker that follows the audio settings, its two
// buttons and the frame-rate overlay.

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "app/audio_store.h"
#include "app/dev_tools_store.h"
#include "app/fake_sound_player.h"
#include "app/ui/fps_overlay.h"
#include "base/app_palette.h"
#include "multiverse/ui/multiverse_top_chrome.h"
#include "multiverse/ui/planet_resource_chip.h"
#include "multiverse/ui/planet_resource_hud.h"
#include "multiverse/ui/planet_resource_toggle_button.h"
#include "multiverse/ui/world_bar_button.h"
#include "support/temp_save_folder.h"

namespace {

class MultiverseTopChromeTest : public ::testing::Test {
protected:
    // The constructor body runs after all members are built, so the settings are loaded when the
    // chrome already exists and has to follow the store.
    MultiverseTopChromeTest() { audio.load(); }

    // The colour of the most opaque pixel of the icon.
    static QRgb chromeIconInk(const QIcon& icon) {
        // ARGB32 stores colours without multiplying them by alpha, so a half-transparent edge
        // pixel does not read as a darker colour.
        const QImage image = icon.pixmap(QSize(24, 24), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        // Starting from zero alpha, a wholly transparent icon yields 0. Among equally opaque
        // pixels the first one wins, since the comparison is strict.
        QRgb ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > qAlpha(ink)) {
                    ink = image.pixel(x, y);
                }
            }
        }
        return ink;
    }

    // isVisibleTo asks whether the widget would show if the chrome did, so the answer does not
    // depend on the chrome itself being on screen.
    bool chipsShown() const { return chrome.resourceHud()->isVisibleTo(&chrome); }
    bool toggleShown() const { return chrome.resourceToggle()->isVisibleTo(&chrome); }

    // The order of these members matters: the store is built from the folder and the players, and
    // the chrome from both stores. Destruction runs in reverse, so the chrome goes first.
    TempSaveFolder folder;
    FakeSoundPlayers players;
    AudioStore audio{folder.documents(), players.factory()};
    DevToolsStore devTools;
    int audioTaps = 0;
    int tuneTaps = 0;
    MultiverseTopChrome chrome{{.onAudio = [this] { ++audioTaps; }, .onTune = [this] { ++tuneTaps; }}, audio, devTools};
};

TEST_F(MultiverseTopChromeTest, HiddenResourcesComeBackAsTheUserLeftThem) {
    chrome.resize(1000, 200);
    chrome.show();
    MultiverseTopChromeState state{.showResources = false, .counts = {5, 0, 2}, .currentBiome = 2};
    chrome.setState(state);
    EXPECT_FALSE(toggleShown()) << "before the surface game runs";
    EXPECT_FALSE(chipsShown());

    state.showResources = true;
    chrome.setState(state);
    ASSERT_TRUE(toggleShown());
    EXPECT_FALSE(chipsShown()) << "folded at first";
    // The folded height is taken before the click as the baseline for the growth check.
    const int folded = chrome.height();
    QTest::mouseClick(chrome.resourceToggle(), Qt::LeftButton);
    EXPECT_TRUE(chipsShown());
    EXPECT_TRUE(chrome.resourceToggle()->state().expanded);
    EXPECT_GT(chrome.height(), folded) << "the chrome grows by the chips";
    EXPECT_EQ(chrome.width(), 1000) << "the width stays the world's";

    // The hatch intro hides the resources and ends: the chips come back unfolded, twice over.
    for (int round = 0; round < 2; ++round) {
        state.showResources = false;
        chrome.setState(state);
        EXPECT_FALSE(toggleShown());
        EXPECT_FALSE(chipsShown());
        // Whether the resources are unfolded is kept apart from whether they are shown, so it
        // stays true while everything is hidden. The second round shows that coming back does not
        // use that memory up.
        EXPECT_TRUE(chrome.resourcesOpen());
        state.showResources = true;
        chrome.setState(state);
        EXPECT_TRUE(chipsShown());
    }

    // The same hide and show is repeated from the folded side, which rules out a chrome that
    // simply unfolds whenever the resources return.
    QTest::mouseClick(chrome.resourceToggle(), Qt::LeftButton);
    EXPECT_FALSE(chipsShown());
    state.showResources = false;
    chrome.setState(state);
    state.showResources = true;
    chrome.setState(state);
    EXPECT_FALSE(chipsShown()) << "folded stays folded";
}

TEST_F(MultiverseTopChromeTest, TheChipsAndTheButtonShowTheWorldsCounters) {
    chrome.show();
    // The counts are indexed by biome. With biome 2 current, the button must show counts[2], which
    // is 2, and not the 5 of biome 0.
    chrome.setState({.showResources = true,
                     .counts = {5, 0, 2, 0, 0, 0, 0},
                     .currentBiome = 2,
                     .collecting = false,
                     .collectBiomeId = -1,
                     .showHint = true});
    QTest::mouseClick(chrome.resourceToggle(), Qt::LeftButton);
    EXPECT_EQ(chrome.resourceToggle()->face().count, 2);
    EXPECT_EQ(chrome.resourceToggle()->toolTip(), "Verdant pollen");
    const auto& chips = chrome.resourceHud()->chips();
    EXPECT_EQ(chips[0]->state().count, 5);
    // Chip 1 is dim because its count is 0, while chip 2 with its count of 2 is not.
    EXPECT_TRUE(chips[1]->look().dim);
    EXPECT_FALSE(chips[2]->look().dim);
    EXPECT_EQ(chips[4]->toolTip(), "Lattice dust");
    EXPECT_TRUE(chrome.resourceHud()->hintShown());

    // Only the two collecting fields differ from the state before. The hint is still requested, so
    // its absence shows that collecting overrides the request.
    chrome.setState({.showResources = true,
                     .counts = {5, 0, 2, 0, 0, 0, 0},
                     .currentBiome = 2,
                     .collecting = true,
                     .collectBiomeId = 1,
                     .showHint = true});
    EXPECT_TRUE(chips[1]->state().collecting);
    EXPECT_FALSE(chrome.resourceHud()->hintShown()) << "no hint while a node is collected";
}

TEST_F(MultiverseTopChromeTest, TheSpeakerTurnsOrangeAtOnceWhenTheAudioGoesQuiet) {
    // The mask drops the alpha byte and leaves red, green and blue, so only the hue of the ink is
    // compared and not its opacity.
    const QRgb on = AppColors::kAudioOn & 0xFFFFFF;
    const QRgb off = AppColors::kAudioOff & 0xFFFFFF;
    EXPECT_EQ(chromeIconInk(chrome.audioButton()->icon()) & 0xFFFFFF, on);

    // The icon is read straight after each store call, with no setState and no event processing
    // between, so the chrome must update within the call.
    audio.setAllChannelsEnabled(false);
    EXPECT_EQ(chromeIconInk(chrome.audioButton()->icon()) & 0xFFFFFF, off) << "every channel off";
    audio.setAllChannelsEnabled(true);
    EXPECT_EQ(chromeIconInk(chrome.audioButton()->icon()) & 0xFFFFFF, on);
    // The channels are on again here, so a zero master volume has to be enough by itself to change
    // the speaker.
    audio.setMasterVolume(0);
    EXPECT_EQ(chromeIconInk(chrome.audioButton()->icon()) & 0xFFFFFF, off) << "master volume at zero";
    audio.setMasterVolume(0.5);
    EXPECT_EQ(chromeIconInk(chrome.audioButton()->icon()) & 0xFFFFFF, on);
}

TEST_F(MultiverseTopChromeTest, TheButtonsCallTheirActionsAndTheFrameRateShowsWithTheDeveloperSwitch) {
    chrome.resize(900, 100);
    chrome.show();
    EXPECT_EQ(chrome.audioButton()->toolTip(), "Audio");
    EXPECT_EQ(chrome.tuneButton()->toolTip(), "Planet settings");
    QTest::mouseClick(chrome.audioButton(), Qt::LeftButton);
    // This button is tapped twice and the other once, so swapped callbacks would give the wrong
    // counts.
    QTest::mouseClick(chrome.tuneButton(), Qt::LeftButton);
    QTest::mouseClick(chrome.tuneButton(), Qt::LeftButton);
    EXPECT_EQ(audioTaps, 1);
    EXPECT_EQ(tuneTaps, 2);
    // On a chrome 900 wide the audio button must start past 450, with the settings button further
    // right.
    EXPECT_GT(chrome.audioButton()->x(), chrome.width() / 2) << "at the right end";
    EXPECT_GT(chrome.tuneButton()->x(), chrome.audioButton()->x());

    EXPECT_EQ(chrome.fpsOverlay()->text(), "");
    // The overlay follows the developer store directly, without a new chrome state. It reads "0
    // FPS" at once instead of staying empty until a rate is known.
    devTools.setShowFpsOverlay(true);
    EXPECT_EQ(chrome.fpsOverlay()->text(), "0 FPS");
    EXPECT_TRUE(chrome.fpsOverlay()->isVisibleTo(&chrome));
}

}  // namespace
