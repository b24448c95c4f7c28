/*
 * Checks which sounds the audio store plays, on which player, how loud and when it refuses. The
 * store asks a factory for its players; fake ones log their calls, so the tests compare logs, play
 * counts and volumes. Short effects depend on their channel and the master volume at the moment of
 * the call. Music also depends on a remembered wish, set by syncGameplayBackgroundMusic, which
 * later setting changes, pauses and the creator track consult. The last test uses the real factory
 * with a check that reports no output device.
 */
#include <functional>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/qt_sound_player.h"
#include "audio_test_fixture.h"

namespace {

constexpr const char* kBackground = "audio/background_music.mp3";
constexpr const char* kCreator = "audio/creating_new_connection_to_entity.mp3";
constexpr const char* kBubbles[] = {"audio/soft_digital_bubble_1.mp3", "audio/soft_digital_bubble_2.mp3",
                                    "audio/soft_digital_bubble_3.mp3"};

using AudioPlayback = AudioTest;

// One short effect: the call that starts it, the channel that gates it, and its asset. factor is
// its share of the master volume, so collect at the default 0.72 plays at 0.72 * 0.75 = 0.54.
struct EffectCase {
    const char* name;
    std::function<void(AudioStore&)> play;
    AudioChannel channel;
    const char* asset;
    double factor;
    bool loops;
};

// Impact and building share the patchBuild channel but not a player, so both can sound at once.
const EffectCase kEffects[] = {
    {"collect", &AudioStore::playCollectResourceSfx, AudioChannel::collect, "audio/collect_resource.mp3", 0.75, false},
    {"connection", &AudioStore::playConnectionCreatedSfx, AudioChannel::connection, "audio/connection_created.mp3", 0.8,
     false},
    {"absorb", &AudioStore::playAbsorbSfx, AudioChannel::absorb, "audio/absorb.mp3", 0.85, false},
    {"impact", &AudioStore::playHitPlanetBoomSfx, AudioChannel::patchBuild, "audio/hit_planet_boom.mp3", 0.9, false},
    {"planet claim", &AudioStore::playPlanetClaimSfx, AudioChannel::planetClaim, "audio/planet_claim.mp3", 0.85, false},
    {"building", &AudioStore::playBuildingRisingSfx, AudioChannel::patchBuild, "audio/building_rising.mp3", 0.68, true},
};

TEST_F(AudioPlayback, EachEffectPlaysItsSoundOnItsOwnPlayerGatedByItsChannel) {
    for (const EffectCase& effect : kEffects) {
        SCOPED_TRACE(effect.name);
        effect.play(store());
        // The pointer is kept across the next calls, to show that the second play lands on the
        // same player.
        const FakeSoundPlayers::State* player = players.playerOf(effect.asset);
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->playing);
        EXPECT_DOUBLE_EQ(player->volume, 0.72 * effect.factor);
        EXPECT_EQ(player->loop, effect.loops);
        // Only the last three calls are compared, as a new player may get others while it is set
        // up. The order matters: stop rewinds a sound still running, and the volume is set before
        // the sound starts.
        EXPECT_EQ(
            player->calls.mid(player->calls.size() - 3),
            QStringList({"stop", QString("volume %1").arg(0.72 * effect.factor), QString("play ") + effect.asset}));

        // A second call restarts it on the same player.
        effect.play(store());
        EXPECT_EQ(players.playerOf(effect.asset), player);
        EXPECT_EQ(player->plays, 2);

        store().setChannelEnabled(effect.channel, false);
        effect.play(store());
        EXPECT_EQ(player->plays, 2);
        // The building row uses the same channel as the impact row before it and would stay silent
        // if the channel were left off.
        store().setChannelEnabled(effect.channel, true);
    }
    // Every effect plays at once on its own player.
    EXPECT_EQ(players.playing().size(), 6);

    // At volume zero the effects are not started at all, rather than played silently, so the log
    // does not grow.
    store().setMasterVolume(0);
    const qsizetype played = players.playLog().size();
    for (const EffectCase& effect : kEffects) {
        effect.play(store());
    }
    EXPECT_EQ(players.playLog().size(), played);
}

TEST_F(AudioPlayback, VolumesAreClampedAfterScalingAndAFailedPlayLeavesThePlayerStopped) {
    // Written to the file, since that is a way to get a master volume above 1 into the store. Only
    // the product is clamped: 1.5 * 0.9 = 1.35 becomes 1.0, while the bubble's 1.5 * 0.55 = 0.825
    // stays as it is.
    writeText(settingsPath(), R"({"masterVolume":1.5})");
    EXPECT_DOUBLE_EQ(store().masterVolume(), 1.5);
    store().playHitPlanetBoomSfx();
    EXPECT_DOUBLE_EQ(players.playerOf("audio/hit_planet_boom.mp3")->volume, 1.0);
    store().playBubbleSound();
    EXPECT_DOUBLE_EQ(players.playerOf(kBubbles[0])->volume, 0.825);
    EXPECT_DOUBLE_EQ(store().splashPlaybackVolume(), 0.75);

    players.failAsset("audio/absorb.mp3");
    store().playAbsorbSfx();
    store().playCollectResourceSfx();
    // The expected list is in the order of the paths, not of the calls. The absorb sound is
    // missing, and its failure does not keep the next effect from playing.
    EXPECT_EQ(players.playing(), QStringList({"audio/collect_resource.mp3", "audio/hit_planet_boom.mp3", kBubbles[0]}));
}

// The building sound loops, so stopping it must not depend on the channel: turned off after the
// start, it would otherwise leave the loop running.
TEST_F(AudioPlayback, BuildingSoundStopsWhateverTheChannel) {
    store().playBuildingRisingSfx();
    store().setChannelEnabled(AudioChannel::patchBuild, false);
    store().stopBuildingRisingSfx();
    EXPECT_TRUE(players.playing().isEmpty());
}

// played is an index into kBubbles. storedAfter differs from stored only when the call rotated the
// variant.
struct BubbleCase {
    const char* name;
    int stored;
    bool rotate;
    std::optional<int> variant;
    int played;
    int storedAfter;
};

// Rotation steps before it plays and wraps after 2, so a stored 2 plays 0 and stores 0. A given
// variant wins over rotate and is clamped for this one call: 9 plays 2, and the stored 0 stays.
const BubbleCase kBubbleCases[] = {
    {"the stored variant", 1, false, std::nullopt, 1, 1},    {"rotate advances first", 0, true, std::nullopt, 1, 1},
    {"rotate wraps around", 2, true, std::nullopt, 0, 0},    {"a given variant is not rotated", 1, true, 0, 0, 1},
    {"a given variant is clamped above", 0, false, 9, 2, 0}, {"a given variant is clamped below", 2, false, -1, 0, 2},
};

TEST_F(AudioPlayback, BubbleSoundPlaysTheVariantAndSavesOnlyARotation) {
    for (const BubbleCase& c : kBubbleCases) {
        SCOPED_TRACE(c.name);
        writeText(settingsPath(), QString(R"({"bubbleVariant":%1})").arg(c.stored).toUtf8());
        const std::unique_ptr<AudioStore> audio = newStore();
        audio->load();
        audio->playBubbleSound(c.rotate, c.variant);
        EXPECT_EQ(players.playLog().last(), kBubbles[c.played]);
        EXPECT_EQ(audio->bubbleVariant(), c.storedAfter);
        const bool rotated = c.stored != c.storedAfter;
        // The file written above has no channel map, while a save by the store writes the whole
        // layout. The key therefore tells whether the store has saved.
        EXPECT_EQ(readText(settingsPath()).contains("channelEnabled"), rotated);
        EXPECT_DOUBLE_EQ(players.playerOf(kBubbles[c.played])->volume, 0.72 * 0.55);
    }
}

// The channel is checked before the rotation, so a silent call does not move the stored variant
// on.
TEST_F(AudioPlayback, BubbleSoundWithItsChannelOffNeitherPlaysNorRotates) {
    store().setChannelEnabled(AudioChannel::bubble, false);
    EXPECT_FALSE(store().bubbleSfxEnabled());
    store().playBubbleSound(true);
    store().previewBubble(1);
    EXPECT_TRUE(players.playLog().isEmpty());
    EXPECT_EQ(store().bubbleVariant(), 0);
}

// The preview is for listening only: 7 is clamped to 2 and played, but neither the store nor the
// disk takes it over.
TEST_F(AudioPlayback, PreviewPlaysTheClampedVariantWithoutStoringIt) {
    store().previewBubble(7);
    EXPECT_EQ(players.playLog(), QStringList({kBubbles[2]}));
    EXPECT_EQ(store().bubbleVariant(), 0);
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(AudioPlayback, GameplayMusicStartsOnceWhenWantedAndStopsWhenNot) {
    // The splash screen going away before the world wants music starts nothing.
    store().resumeBackgroundMusicIfEnabled();
    EXPECT_TRUE(players.playLog().isEmpty());

    // Called with the same wish in a row, as a frame loop would do; only the first call may start
    // the track, or it would begin again at each frame.
    for (int frame = 0; frame < 5; ++frame) {
        store().syncGameplayBackgroundMusic(true);
    }
    EXPECT_EQ(players.playLog(), QStringList({kBackground}));
    const FakeSoundPlayers::State* music = players.playerOf(kBackground);
    EXPECT_TRUE(music->loop);
    EXPECT_DOUBLE_EQ(music->volume, 0.72 * 0.28);

    // A pause stops the player but keeps the wish, so the resume can start the track again. A wish
    // of false, further down, makes the same resume do nothing.
    store().pauseBackgroundMusicTemporarily();
    EXPECT_FALSE(music->playing);
    EXPECT_TRUE(store().gameplayMusicWanted());
    store().resumeBackgroundMusicIfEnabled();
    EXPECT_TRUE(music->playing);
    EXPECT_EQ(music->plays, 2);

    store().syncGameplayBackgroundMusic(false);
    EXPECT_FALSE(music->playing);
    store().resumeBackgroundMusicIfEnabled();
    EXPECT_FALSE(music->playing);
}

TEST_F(AudioPlayback, SettingsChangesRestartOrSilenceTheMusic) {
    store().syncGameplayBackgroundMusic(true);
    const FakeSoundPlayers::State* music = players.playerOf(kBackground);

    store().setMasterVolume(0.5);
    EXPECT_TRUE(music->playing);
    // A change of volume starts the running track again, hence the second play.
    EXPECT_EQ(music->plays, 2);
    EXPECT_DOUBLE_EQ(music->volume, 0.5 * 0.28);

    store().setChannelEnabled(AudioChannel::ambience, false);
    EXPECT_FALSE(music->playing);
    EXPECT_FALSE(store().backgroundMusicEnabled());
    // Both calls would bring the music back if it were allowed; with the ambience channel off,
    // neither does.
    store().resumeBackgroundMusicIfEnabled();
    store().stopCreatorMusic();
    EXPECT_FALSE(music->playing);

    store().setAllChannelsEnabled(true);
    EXPECT_TRUE(music->playing);

    // The setter clamps below at 0, which silences everything without touching the switches. That
    // is why isChannelEnabled and channelEnabledRaw differ here.
    store().setMasterVolume(-0.2);
    EXPECT_EQ(store().masterVolume(), 0.0);
    EXPECT_FALSE(music->playing);
    for (const AudioChannel channel : kAudioChannels) {
        EXPECT_FALSE(store().isChannelEnabled(channel));
        EXPECT_TRUE(store().channelEnabledRaw(channel));
    }
    EXPECT_FALSE(store().topBarAudioActive());
    EXPECT_EQ(store().splashPlaybackVolume(), 0.0);

    // The wish for music outlived the silence, so the default volume is enough to start the track
    // again.
    store().resetToDefaults();
    EXPECT_TRUE(music->playing);
    EXPECT_DOUBLE_EQ(music->volume, 0.72 * 0.28);
}

TEST_F(AudioPlayback, CreatorMusicHoldsOffTheBackgroundMusic) {
    store().syncGameplayBackgroundMusic(true);
    const FakeSoundPlayers::State* music = players.playerOf(kBackground);

    store().playCreatorMusic();
    const FakeSoundPlayers::State* creator = players.playerOf(kCreator);
    ASSERT_NE(creator, nullptr);
    EXPECT_FALSE(music->playing);
    EXPECT_TRUE(creator->playing);
    EXPECT_TRUE(creator->loop);
    EXPECT_DOUBLE_EQ(creator->volume, 0.72 * 0.52);

    // Muting the creator channel silences the running track without stopping it; unmuting restores it.
    store().setCreatorMuted(true);
    EXPECT_TRUE(creator->playing);
    EXPECT_EQ(creator->volume, 0.0);
    store().setCreatorMuted(false);
    EXPECT_DOUBLE_EQ(creator->volume, 0.72 * 0.52);
    store().setMasterVolume(0.5);
    EXPECT_DOUBLE_EQ(creator->volume, 0.5 * 0.52);

    // Ending the creator track hands over to the background music, since that is still wanted.
    store().stopCreatorMusic();
    EXPECT_FALSE(creator->playing);
    EXPECT_TRUE(music->playing);
}

TEST_F(AudioPlayback, CreatorMusicAtVolumeZeroNeverStarts) {
    store().syncGameplayBackgroundMusic(true);
    store().setCreatorMuted(true);
    store().playCreatorMusic();
    // The background music is held off even though the creator track itself stays silent.
    EXPECT_EQ(players.playing(), QStringList());

    store().setCreatorMuted(false);
    // Unmuting adjusts a running creator track but does not start one that was refused, so no
    // player was made for it.
    EXPECT_EQ(players.playerOf(kCreator), nullptr);
}

TEST_F(AudioPlayback, ChannelQueriesAndTheirSignals) {
    QSignalSpy splash(&store(), &AudioStore::splashMutedChanged);
    QSignalSpy revisions(&store(), &AudioStore::changed);

    store().setSplashMuted(true);
    EXPECT_TRUE(store().splashMuted());
    EXPECT_TRUE(store().splashMuteChosenByUser());
    EXPECT_EQ(store().splashPlaybackVolume(), 0.0);
    store().setChannelEnabled(AudioChannel::collect, false);  // the splash flag stays: told once
    EXPECT_EQ(splash.count(), 1);
    EXPECT_EQ(revisions.count(), 2);
    // The signal carries the revision, and the last one sent must match what the store reports.
    EXPECT_EQ(revisions.last().first().toULongLong(), store().revision());

    EXPECT_FALSE(store().allChannelsMuted());
    EXPECT_TRUE(store().topBarAudioActive());
    store().setAllChannelsEnabled(false);
    EXPECT_TRUE(store().allChannelsMuted());
    EXPECT_FALSE(store().topBarAudioActive());
    EXPECT_TRUE(store().creatorMuted());
    EXPECT_FALSE(store().bubbleSfxEnabled());
}

TEST_F(AudioPlayback, WithoutAnOutputDeviceNothingIsMadeAndTheSettingsAndWishesStay) {
    int asked = 0;
    // Not built with newStore(), which would bring the fake players; the folders are the same, so
    // the settings can be read back below.
    AudioStore audio(docsPath(), QtSoundPlayer::factory([&] {
                         ++asked;
                         return false;
                     }));
    audio.load();
    for (const EffectCase& effect : kEffects) {
        effect.play(audio);
    }
    audio.stopBuildingRisingSfx();
    audio.playBubbleSound(true);
    // Sets the wish although nothing can play; it has to survive the creator calls and the channel
    // changes that follow.
    audio.syncGameplayBackgroundMusic(true);
    audio.playCreatorMusic();
    audio.stopCreatorMusic();
    audio.setMasterVolume(0.4);
    audio.setChannelEnabled(AudioChannel::ambience, false);
    audio.setChannelEnabled(AudioChannel::ambience, true);

    // The answer is asked for once and kept, however many sounds are tried afterwards.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(audio.createPlayer(), nullptr);
    EXPECT_TRUE(audio.gameplayMusicWanted());
    EXPECT_EQ(audio.bubbleVariant(), 1) << "the rotation is kept";
    EXPECT_DOUBLE_EQ(audio.splashPlaybackVolume(), 0.2);
    // A store with fake players reads the same file and finds the rotation and volume saved
    // without any sound.
    const std::unique_ptr<AudioStore> reread = newStore();
    reread->load();
    EXPECT_EQ(reread->bubbleVariant(), 1);
    EXPECT_DOUBLE_EQ(reread->masterVolume(), 0.4);
}

}  // namespace
