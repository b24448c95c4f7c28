/*
 * Plays the store's sounds through one player per role, with channel, asset, volume factor and
 * looping taken from a table indexed by the role. Short effects share one path: test the channel,
 * scale the volume, restart the role's player. The background music depends on two conditions, the
 * ambience channel and the gameplay wish, and is stopped while the creator track takes over. The
 * wish outlives such a pause, which is how the music finds its way back afterwards.
 */
#include "app/audio_store.h"

#include <algorithm>
#include <iterator>

// The sound players by role. Each step of a player completes before the call returns, so no start of the
// background music can be overtaken by a pause while it is still in progress. Without an output device the
// factory makes no players and every sound is skipped; the settings and wishes are kept as ever.
namespace {

// One row per role, not per channel: the building and impact sounds are separate roles, each with
// its own player, under the single patchBuild channel. The factor balances a sound against the
// others and is multiplied by the master volume.
struct RoleSound {
    AudioChannel channel;
    const char* asset;  // the bubble role picks its asset by variant
    double factor;
    bool loop;
};

// In role order.
constexpr RoleSound kRoleSounds[] = {
    {AudioChannel::ambience, "audio/background_music.mp3", 0.28, true},
    {AudioChannel::creator, "audio/creating_new_connection_to_entity.mp3", 0.52, true},
    {AudioChannel::bubble, nullptr, 0.55, false},
    {AudioChannel::connection, "audio/connection_created.mp3", 0.8, false},
    {AudioChannel::absorb, "audio/absorb.mp3", 0.85, false},
    {AudioChannel::collect, "audio/collect_resource.mp3", 0.75, false},
    {AudioChannel::patchBuild, "audio/building_rising.mp3", 0.68, true},
    {AudioChannel::patchBuild, "audio/hit_planet_boom.mp3", 0.9, false},
    {AudioChannel::planetClaim, "audio/planet_claim.mp3", 0.85, false},
};

// Indexed by the bubble variant, so the length must agree with the clamp to 0..2 and the modulo 3
// in playBubbleSound.
constexpr const char* kBubbleAssets[] = {
    "audio/soft_digital_bubble_1.mp3",
    "audio/soft_digital_bubble_2.mp3",
    "audio/soft_digital_bubble_3.mp3",
};

constexpr double kSplashFactor = 0.5;

}  // namespace

SoundPlayer* AudioStore::player(Role role) {
    // Checks only the number of rows; that their order follows the Role enum has to be kept by
    // hand.
    static_assert(std::size(kRoleSounds) == kRoleCount);
    const auto index = static_cast<std::size_t>(role);
    std::unique_ptr<SoundPlayer>& slot = m_players[index];
    // A slot left empty because the factory made no player is tried again on the next use. Looping
    // is set once, when the player is made.
    if (!slot) {
        slot = m_playerFactory();
        if (slot) {
            slot->setLoop(kRoleSounds[index].loop);
        }
    }
    return slot.get();
}

void AudioStore::stopPlayer(Role role) {
    if (SoundPlayer* target = player(role)) {
        target->stop();
    }
}

void AudioStore::preparePlayers() {
    for (std::size_t index = 0; index < kRoleCount; ++index) {
        player(static_cast<Role>(index));
    }
}

double AudioStore::playbackVolume(double factor) const {
    // The default master volume gives the background music 0.72 × 0.28 = 0.2016. The clamp matters
    // for a stored master volume outside 0..1, which the reading lets through.
    return std::clamp(m_settings.masterVolume * factor, 0.0, 1.0);
}

void AudioStore::playOn(SoundPlayer* target, const QString& asset, double volume) {
    if (target == nullptr) {
        return;
    }
    // A role has one player, so a sound repeated quickly cuts off its predecessor instead of
    // overlapping it. The volume is set before the start so that the sound does not begin at the
    // previous level.
    target->stop();
    target->setVolume(volume);
    target->play(asset);
}

// Not for the bubble role, whose table row has no asset. With the channel off it returns without
// touching a sound already playing.
void AudioStore::playEffect(Role role) {
    const RoleSound& sound = kRoleSounds[static_cast<std::size_t>(role)];
    if (!isChannelEnabled(sound.channel)) {
        return;
    }
    playOn(player(role), sound.asset, playbackVolume(sound.factor));
}

void AudioStore::playCollectResourceSfx() {
    playEffect(Role::collectResource);
}

void AudioStore::playConnectionCreatedSfx() {
    playEffect(Role::connection);
}

void AudioStore::playAbsorbSfx() {
    playEffect(Role::absorb);
}

void AudioStore::playHitPlanetBoomSfx() {
    playEffect(Role::hitPlanetBoom);
}

void AudioStore::playPlanetClaimSfx() {
    playEffect(Role::planetClaim);
}

void AudioStore::playBuildingRisingSfx() {
    playEffect(Role::buildingRising);
}

void AudioStore::stopBuildingRisingSfx() {
    stopPlayer(Role::buildingRising);
}

void AudioStore::playBubbleSound(bool rotate, std::optional<int> variant) {
    // A muted bubble channel also leaves the stored variant alone: nothing advances and nothing is
    // saved.
    if (!isChannelEnabled(AudioChannel::bubble)) {
        return;
    }
    const bool advance = rotate && !variant;
    if (advance) {
        // Goes round 0, 1, 2 and back to 0, as (2 + 1) % 3 is 0. A variant passed by the caller
        // takes precedence over rotate and is not stored.
        m_settings.bubbleVariant = (m_settings.bubbleVariant + 1) % 3;
    }
    // Keeps the index inside the asset array whatever the caller passes: 9 plays the third sound,
    // -1 the first.
    const int played = std::clamp(variant.value_or(m_settings.bubbleVariant), 0, 2);
    playOn(player(Role::bubble), kBubbleAssets[played],
           playbackVolume(kRoleSounds[static_cast<std::size_t>(Role::bubble)].factor));
    if (advance) {
        save();
    }
}

void AudioStore::previewBubble(int variant) {
    playBubbleSound(false, variant);
}

double AudioStore::splashPlaybackVolume() const {
    // At the default master volume this is 0.72 × 0.5 = 0.36.
    return isChannelEnabled(AudioChannel::splash) ? m_settings.masterVolume * kSplashFactor : 0.0;
}

std::unique_ptr<SoundPlayer> AudioStore::createPlayer() const {
    // The new player belongs to the caller and has no loop setting applied, unlike those made for
    // a role.
    return m_playerFactory();
}

void AudioStore::syncGameplayBackgroundMusic(bool active) {
    // Without this test the music would start over on every frame, because applying its state
    // begins with a stop.
    if (active == m_gameplayMusicWanted) {
        return;
    }
    // Stored first, since resumeBackgroundMusicIfEnabled reads it.
    m_gameplayMusicWanted = active;
    if (active) {
        resumeBackgroundMusicIfEnabled();
    } else {
        pauseBackgroundMusicTemporarily();
    }
}

void AudioStore::pauseBackgroundMusicTemporarily() {
    stopPlayer(Role::background);
}

void AudioStore::resumeBackgroundMusicIfEnabled() {
    if (isChannelEnabled(AudioChannel::ambience) && m_gameplayMusicWanted) {
        applyBackgroundMusicState();
    }
}

// Restarts the background music from the beginning when it may play, else leaves it stopped.
void AudioStore::applyBackgroundMusicState() {
    // Stopping before the test is what silences the music when its channel or the master volume
    // was just turned off.
    stopPlayer(Role::background);
    if (!isChannelEnabled(AudioChannel::ambience) || !m_gameplayMusicWanted) {
        return;
    }
    const RoleSound& sound = kRoleSounds[static_cast<std::size_t>(Role::background)];
    if (SoundPlayer* background = player(Role::background)) {
        background->setVolume(playbackVolume(sound.factor));
        background->play(sound.asset);
    }
}

double AudioStore::creatorPlaybackVolume() const {
    if (!isChannelEnabled(AudioChannel::creator)) {
        return 0.0;
    }
    return playbackVolume(kRoleSounds[static_cast<std::size_t>(Role::creator)].factor);
}

// Changes the volume only; it neither starts nor stops the creator track.
void AudioStore::applyCreatorVolume() {
    if (SoundPlayer* creator = player(Role::creator)) {
        creator->setVolume(creatorPlaybackVolume());
    }
}

void AudioStore::playCreatorMusic() {
    // Comes before the check for a player, so the background music pauses even if the creator
    // track cannot play.
    pauseBackgroundMusicTemporarily();
    SoundPlayer* creator = player(Role::creator);
    if (creator == nullptr) {
        return;
    }
    creator->stop();
    const double volume = creatorPlaybackVolume();
    creator->setVolume(volume);
    if (volume > 0) {
        creator->play(kRoleSounds[static_cast<std::size_t>(Role::creator)].asset);
    }
}

void AudioStore::stopCreatorMusic() {
    stopPlayer(Role::creator);
    // Tests the wish as it is now, so music no longer wanted since the creator track began stays
    // off.
    if (m_gameplayMusicWanted && isChannelEnabled(AudioChannel::ambience)) {
        applyBackgroundMusicState();
    }
}
