#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "app/audio_channel.h"
#include "app/audio_settings.h"
#include "app/json_store.h"
#include "app/sound_player.h"

// The application-wide sound settings and the sound players, one per sound role. The settings live in
// "audio_config.json" in the save folder root; a settings file of the older layout in the documents folder is
// converted once. Every setter publishes, adjusts the players that are running and saves the whole file in the
// background (one write at a time, the last settings winning).
// Playback is gated by channel and scaled by the master volume; every playback failure is quiet. The revision goes
// up on every publish of the settings. UI thread only.
class AudioStore : public JsonStore {
    Q_OBJECT

public:
    static constexpr const char* kFileName = storeFileName(StoreFile::audio);

    // legacyFolder: where the older settings file may sit (the documents folder); empty when there is none.
    AudioStore(QString legacyFolder, SoundPlayerFactory playerFactory, QObject* parent = nullptr);
    ~AudioStore() override;

    // The process-wide store, playing through Qt Multimedia; never destroyed.
    static AudioStore& instance();

    // Prepares the players, converts an older settings file, reads the settings file and publishes. A settings file
    // read only in part is kept aside before the next save.
    void load();
    // Writes the whole file in the background; a failure is logged and told to the user once, the settings stay
    // (a damaged file is kept aside first). The future completes once it is written.
    QFuture<void> save();

    // ---- Settings ----

    const AudioSettings& settings() const { return m_settings; }
    double masterVolume() const { return m_settings.masterVolume; }
    bool splashMuted() const { return m_settings.splashMuted; }
    bool splashMuteChosenByUser() const { return m_settings.splashMuteChosenByUser; }
    bool backgroundMusicEnabled() const { return m_settings.backgroundMusicEnabled; }
    bool creatorMuted() const { return m_settings.creatorMuted; }
    bool bubbleSfxEnabled() const { return m_settings.bubbleSfxEnabled; }
    int bubbleVariant() const { return m_settings.bubbleVariant; }

    // The master volume is above 0 and the channel's switch is on: the test every player makes before it plays.
    bool isChannelEnabled(AudioChannel channel) const;
    // The switch alone.
    bool channelEnabledRaw(AudioChannel channel) const { return m_settings.channel(channel); }
    bool allChannelsMuted() const;
    // Master volume above 0 and not every channel muted.
    bool topBarAudioActive() const;

    void setChannelEnabled(AudioChannel channel, bool enabled);
    void setAllChannelsEnabled(bool enabled);
    // Clamped to 0..1.
    void setMasterVolume(double value);
    // Records that the user chose, then switches the splash channel.
    void setSplashMuted(bool muted);
    void setCreatorMuted(bool muted);
    // Every setting to its default except the stored bubble variant.
    void resetToDefaults();

    // ---- Playback (audio_store_playback.cpp) ----

    void playCollectResourceSfx();
    void playConnectionCreatedSfx();
    void playAbsorbSfx();
    void playHitPlanetBoomSfx();
    void playPlanetClaimSfx();
    // The looping build sound and its stop (the stop works whatever the channel).
    void playBuildingRisingSfx();
    void stopBuildingRisingSfx();

    // Plays the given variant (clamped to 0..2), or the stored one. With rotate and no variant, the stored
    // variant first advances (mod 3) and is saved.
    void playBubbleSound(bool rotate = false, std::optional<int> variant = std::nullopt);
    // Plays the variant (clamped to 0..2) without rotating or saving.
    void previewBubble(int variant);

    // The splash screen's own player plays at this: master × 0.5 with the splash channel on, else 0; not clamped.
    double splashPlaybackVolume() const;
    // A player of the kind the store plays on, for a screen that keeps a player of its own; null when there is no
    // output device.
    std::unique_ptr<SoundPlayer> createPlayer() const;

    // The world view's wish for gameplay music, every frame; acts only when the value changes.
    void syncGameplayBackgroundMusic(bool active);
    bool gameplayMusicWanted() const { return m_gameplayMusicWanted; }
    // Stops the background music until its state is applied again; the settings and the wish stay.
    void pauseBackgroundMusicTemporarily();
    // Applies the background music state when the ambience channel is enabled and gameplay music is wanted.
    void resumeBackgroundMusicIfEnabled();
    // Pauses the background music and starts the looping creator track (unless its volume is 0).
    void playCreatorMusic();
    // Stops the creator track and brings the background music back when it is wanted and enabled.
    void stopCreatorMusic();

signals:
    // Each is told only when its value changed.
    void masterVolumeChanged(double value);
    void splashMutedChanged(bool value);
    void backgroundMusicEnabledChanged(bool value);
    void creatorMutedChanged(bool value);
    void bubbleSfxEnabledChanged(bool value);

private:
    enum class Role : int {
        background,
        creator,
        bubble,
        connection,
        absorb,
        collectResource,
        buildingRising,
        hitPlanetBoom,
        planetClaim,
    };
    static constexpr std::size_t kRoleCount = 9;

    // Settings and file (audio_store.cpp).
    void applyChannel(AudioChannel channel, bool enabled);
    void notifySettings();
    void publishMasterVolume();
    void migrateLegacyFileIfPresent();
    void readSettingsFile();

    // Playback.
    // The role's player; null when the factory makes none (no output device).
    SoundPlayer* player(Role role);
    void stopPlayer(Role role);
    void preparePlayers();
    void playEffect(Role role);
    void playOn(SoundPlayer* player, const QString& asset, double volume);
    void applyBackgroundMusicState();
    void applyCreatorVolume();
    double creatorPlaybackVolume() const;
    double playbackVolume(double factor) const;

    QString m_legacyFolder;
    SoundPlayerFactory m_playerFactory;
    AudioSettings m_settings;

    // The values last told by the value signals.
    double m_notifiedMasterVolume = AudioSettings::kDefaultMasterVolume;
    bool m_notifiedSplashMuted = false;
    bool m_notifiedBackgroundMusicEnabled = true;
    bool m_notifiedCreatorMuted = false;
    bool m_notifiedBubbleSfxEnabled = true;

    std::array<std::unique_ptr<SoundPlayer>, kRoleCount> m_players;
    bool m_gameplayMusicWanted = false;
};
