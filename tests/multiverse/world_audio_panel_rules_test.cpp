/*
 * Checks the rules behind the world's audio panel against a real audio store with fake players,
 * without building any widget. The fixture puts a store into a chosen mix of master volume and
 * channel switches, a rule is applied, and the volume and every switch are read back. The rules
 * share one idea: sound counts as on only when the master is above zero and at least one channel
 * is on. The tests without a fixture cover the slider's arithmetic and the table of rows.
 */
#include "multiverse/world_audio_panel_rules.h"

#include <vector>

#include <gtest/gtest.h>

#include "app/audio_store.h"
#include "app/fake_sound_player.h"
#include "support/temp_save_folder.h"

namespace {

// The starting positions of the channel switches; someOff turns off the bubble channel alone.
enum class AudioPanelChannels { allOn, allOff, someOff };

// A loaded store over a temporary save folder with the master volume and channel switches given.
class WorldAudioPanelRulesTest : public ::testing::Test {
protected:
    // Loading comes first, so that stored settings can't overwrite the ones given, and the single
    // channel is switched off after all were set, or it would be switched on again. Each call
    // replaces the store, so a reference from an earlier call is no longer valid.
    AudioStore& storeWith(double master, AudioPanelChannels channels) {
        m_store = std::make_unique<AudioStore>(QString(), m_players.factory());
        m_store->load();
        m_store->setMasterVolume(master);
        m_store->setAllChannelsEnabled(channels != AudioPanelChannels::allOff);
        if (channels == AudioPanelChannels::someOff) {
            m_store->setChannelEnabled(AudioChannel::bubble, false);
        }
        return *m_store;
    }
    // The switches are listed in the order of kAudioChannels, so two lists can be compared place
    // by place.
    static std::vector<bool> switches(const AudioStore& store) {
        std::vector<bool> on;
        for (AudioChannel channel : kAudioChannels) {
            on.push_back(store.channelEnabledRaw(channel));
        }
        return on;
    }

private:
    // The store is declared last and so destroyed first, while the players and the folder are
    // still there.
    TempSaveFolder m_folder;
    FakeSoundPlayers m_players;
    std::unique_ptr<AudioStore> m_store;
};

// Parentheses give one value per channel; braces would be read as a list of values.
const std::vector<bool> kAudioPanelAllOn(kAudioChannelCount, true);
const std::vector<bool> kAudioPanelAllOff(kAudioChannelCount, false);

TEST_F(WorldAudioPanelRulesTest, TheHeaderPillShowsAllOnOnlyWithSoundAndFlipsEveryChannel) {
    struct Case {
        const char* name;
        double master;
        AudioPanelChannels channels;
        bool allOn;
        // After a tap on the header pill.
        double masterAfter;
        std::vector<bool> switchesAfter;
    };
    // One channel off still counts as on, so the tap switches everything off and leaves the master
    // at 0.5. A master at zero counts as off even with every switch on, so the tap switches all
    // channels on and lifts the master to 0.72.
    const Case cases[] = {
        {"sound on", 0.5, AudioPanelChannels::allOn, true, 0.5, kAudioPanelAllOff},
        {"one channel off", 0.5, AudioPanelChannels::someOff, true, 0.5, kAudioPanelAllOff},
        {"every channel off", 0.5, AudioPanelChannels::allOff, false, 0.5, kAudioPanelAllOn},
        {"master at zero", 0, AudioPanelChannels::allOn, false, 0.72, kAudioPanelAllOn},
        {"silent both ways", 0, AudioPanelChannels::allOff, false, 0.72, kAudioPanelAllOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioStore& store = storeWith(c.master, c.channels);
        EXPECT_EQ(world_audio_panel::allOn(store), c.allOn);
        world_audio_panel::tapHeaderPill(store);
        EXPECT_DOUBLE_EQ(store.masterVolume(), c.masterAfter);
        EXPECT_EQ(switches(store), c.switchesAfter);
    }
}

TEST_F(WorldAudioPanelRulesTest, EnableAllSoundsSwitchesEveryChannelOnAndBringsBackASilentMaster) {
    struct Case {
        const char* name;
        double master;
        AudioPanelChannels channels;
        double masterAfter;
    };
    // Unlike the header pill, this never switches anything off: with one channel off it turns that
    // channel on. The master is replaced only when it is silent, so 0.3 stays and 0 becomes 0.72.
    const Case cases[] = {
        {"every channel off at half volume", 0.5, AudioPanelChannels::allOff, 0.5},
        {"every channel off at zero", 0, AudioPanelChannels::allOff, 0.72},
        {"one channel off", 0.3, AudioPanelChannels::someOff, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioStore& store = storeWith(c.master, c.channels);
        world_audio_panel::enableAllSounds(store);
        EXPECT_DOUBLE_EQ(store.masterVolume(), c.masterAfter);
        EXPECT_EQ(switches(store), kAudioPanelAllOn);
    }
}

TEST(WorldAudioPanelRules, TheMasterSliderMovesInTwentiethsAndThePercentIsRounded) {
    struct Case {
        double volume;
        int step;
        const char* percent;
    };
    // Both values are rounded to the nearest whole number, halves upwards. 0.72 times 20 is 14.4,
    // which gives step 14, while 0.725 gives 14.5 and so step 15, and its 72.5 percent reads 73%.
    const Case cases[] = {
        {0, 0, "0%"}, {0.72, 14, "72%"}, {0.725, 15, "73%"}, {1, 20, "100%"}, {0.05, 1, "5%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(world_audio_panel::masterStep(c.volume), c.step);
        EXPECT_EQ(world_audio_panel::masterPercentText(c.volume), c.percent);
    }
    // The way back is not exact: a volume of 0.72 sits on step 14, which stands for 0.7.
    EXPECT_DOUBLE_EQ(world_audio_panel::masterStepVolume(14), 0.7);
    EXPECT_DOUBLE_EQ(world_audio_panel::masterStepVolume(20), 1.0);
}

TEST(WorldAudioPanelRules, TheRowsCoverEveryChannelOnceInTwoSections) {
    std::vector<AudioChannel> channels;
    std::vector<std::string> sections;
    for (const WorldAudioChannelRow& row : kWorldAudioChannelRows) {
        channels.push_back(row.channel);
        // Only the row that opens a section names it; the others hold null.
        if (row.section != nullptr) {
            sections.push_back(row.section);
        }
    }
    // After sorting, a missing or doubled channel makes the lists differ, whatever order the rows
    // have. This relies on kAudioChannels itself being in ascending order.
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ(channels, std::vector<AudioChannel>(kAudioChannels.begin(), kAudioChannels.end()));
    EXPECT_EQ(sections, (std::vector<std::string>{"MUSIC & AMBIENCE", "GAMEPLAY SFX"}));
    EXPECT_EQ(kWorldAudioChannelRows[4].channel, AudioChannel::bubble) << "the second section opens with bubbles";
}

}  // namespace
