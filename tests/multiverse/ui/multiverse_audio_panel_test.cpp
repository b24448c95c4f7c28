/*
 * Opens the audio panel over the home page and checks both directions between it and the audio
 * store: buttons and slider change the store, and changes to the store show in the open panel.
 * Sound depends on two things, a master volume and one switch for each channel. The header pill
 * and the mute button judge both together, while a channel's row shows its own switch alone.
 */
#include "multiverse/ui/multiverse_audio_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "app/ui/zozizadivo_audio_toggle.h"
#include "world_sheets_window.h"

namespace {

class MultiverseAudioPanelTest : public WorldSheetsTest {
protected:
    void open() {
        showMultiverseAudioPanel(home, audio);
        settle();
        ASSERT_NE(top<MultiverseAudioPanel>(), nullptr);
    }
    ZoziZadivoAudioToggle* pill(const QString& name) const { return topChild<ZoziZadivoAudioToggle>(name); }
    // The pills carry the channel names as object names, so the labels come in the order of
    // kAudioChannels, one for each channel.
    QStringList channelLabels() const {
        QStringList labels;
        for (AudioChannel channel : kAudioChannels) {
            labels << pill(QString::fromLatin1(audioChannelName(channel).data()))->currentLabel();
        }
        return labels;
    }
};

const QStringList kAudioPanelAllOnLabels(kAudioChannelCount, "On");

TEST_F(MultiverseAudioPanelTest, ThePanelIsAPageOverTheWorldAndClosesWithItsCross) {
    open();
    EXPECT_FALSE(navigator->top()->isPopup()) << "a page route pauses the world below";
    topChild<QAbstractButton>("close")->click();
    settle();
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(MultiverseAudioPanelTest, TheHeaderPillAndMuteAllFollowTheStoreWhileTheRowsShowTheirOwnSwitches) {
    struct Case {
        const char* name;
        double master;
        bool channelsOn;
        const char* pill;
        bool muteEnabled;
        const char* percent;
    };
    const Case cases[] = {
        {"sound on", 0.72, true, "All On", true, "72%"},
        {"master at zero, every channel on", 0, true, "All Off", false, "0%"},
        {"every channel off", 0.5, false, "All Off", false, "50%"},
    };
    // Opened once, before the loop, so every case also tests that an open panel follows the store.
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio.setMasterVolume(c.master);
        audio.setAllChannelsEnabled(c.channelsOn);
        EXPECT_EQ(pill("allOn")->currentLabel(), c.pill);
        EXPECT_EQ(topChild<QPushButton>("muteAll")->isEnabled(), c.muteEnabled);
        EXPECT_EQ(topChild<QLabel>("percent")->text(), c.percent);
        EXPECT_EQ(channelLabels(), c.channelsOn ? kAudioPanelAllOnLabels : QStringList(kAudioChannelCount, "Off"))
            << "a row shows its switch whatever the master volume";
    }
}

TEST_F(MultiverseAudioPanelTest, TheButtonsChangeTheStoreAndThePanelShowsIt) {
    open();
    audio.setMasterVolume(0);
    pill("allOn")->click();
    EXPECT_DOUBLE_EQ(audio.masterVolume(), 0.72) << "switching on from silence brings the master back";
    EXPECT_EQ(pill("allOn")->currentLabel(), "All On");

    pill("allOn")->click();
    EXPECT_TRUE(audio.allChannelsMuted());
    EXPECT_DOUBLE_EQ(audio.masterVolume(), 0.72) << "switching off keeps the master";

    // At this point the channels are muted as well as the master, so the button has to bring back
    // both.
    audio.setMasterVolume(0);
    topChild<QPushButton>("enableAll")->click();
    EXPECT_DOUBLE_EQ(audio.masterVolume(), 0.72);
    EXPECT_EQ(channelLabels(), kAudioPanelAllOnLabels);

    pill("collect")->click();
    EXPECT_FALSE(audio.channelEnabledRaw(AudioChannel::collect));
    EXPECT_EQ(pill("collect")->currentLabel(), "Off");
    topChild<QPushButton>("muteAll")->click();
    EXPECT_TRUE(audio.allChannelsMuted());
    EXPECT_FALSE(topChild<QPushButton>("muteAll")->isEnabled());
}

TEST_F(MultiverseAudioPanelTest, TheMasterSliderSetsEachStepAndResetNeedsAConfirmation) {
    open();
    auto* master = topChild<QSlider>("master");
    // Qt treats a position set while the slider is down as a drag, so each step below must reach
    // the store before the release.
    master->setSliderDown(true);
    for (const int step : {13, 12, 3}) {
        master->setSliderPosition(step);
        // The slider has 20 steps: 13 gives 0.65, 12 gives 0.6 and 3 gives 0.15, which is the 15%
        // expected below.
        EXPECT_DOUBLE_EQ(audio.masterVolume(), step / 20.0);
    }
    master->setSliderDown(false);
    EXPECT_EQ(topChild<QLabel>("percent")->text(), "15%");
    // Switches one channel off so that the reset has more to restore than the master volume.
    audio.setChannelEnabled(AudioChannel::scene, false);

    topChild<QPushButton>("reset")->click();
    settle();
    chooseInDialog("Cancel");
    EXPECT_DOUBLE_EQ(audio.masterVolume(), 0.15);

    topChild<QPushButton>("reset")->click();
    settle();
    chooseInDialog("Reset");
    EXPECT_DOUBLE_EQ(audio.masterVolume(), 0.72);
    EXPECT_TRUE(audio.channelEnabledRaw(AudioChannel::scene));
    // 0.72 of 20 steps is 14.4, so the slider rests on 14, which alone would mean 70%. The store
    // and the label must keep 72%, so moving the slider to follow the store must not write its
    // rounded value back.
    EXPECT_EQ(master->value(), 14);
    EXPECT_EQ(topChild<QLabel>("percent")->text(), "72%");
}

}  // namespace
