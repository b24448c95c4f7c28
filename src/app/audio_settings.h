#pragma once

#include <array>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "app/audio_channel.h"

// The sound settings as stored in "audio_config.json": the master volume, one switch per channel, the older flags
// that follow four of the switches, and the stored bubble sound variant.
struct AudioSettings {
    using Json = nlohmann::ordered_json;

    static constexpr double kDefaultMasterVolume = 0.72;

    double masterVolume = kDefaultMasterVolume;
    bool splashMuted = false;
    bool splashMuteChosenByUser = false;
    bool backgroundMusicEnabled = true;
    bool creatorMuted = false;
    bool bubbleSfxEnabled = true;
    int bubbleVariant = 0;
    std::array<bool, kAudioChannelCount> channelEnabled = {true, true, true, true, true, true, true, true, true, true};

    bool channel(AudioChannel channel) const { return channelEnabled[audioChannelIndex(channel)]; }
    void setChannel(AudioChannel channel, bool enabled) { channelEnabled[audioChannelIndex(channel)] = enabled; }

    // splashMuted, backgroundMusicEnabled, creatorMuted and bubbleSfxEnabled from the four switches they mirror.
    void recomputeLegacyFlags();
    // The four switches from the older flags, for a file that has no channel map.
    void deriveSwitchesFromLegacyFlags();

    struct ReadResult;
    // Reads the keys in file order; a missing (or null) key keeps its default. A value of the wrong kind ends the
    // reading there: the values read before it stay and the switches follow the older flags read so far. A channel
    // map of another kind counts as none; in the map, an entry of another kind keeps its switch.
    static ReadResult fromJson(const Json& json);
    // One object with the keys in file order and every channel in the map.
    Json toJson() const;

    bool operator==(const AudioSettings&) const = default;
};

struct AudioSettings::ReadResult {
    AudioSettings settings;
    // False when the value was not an object or a key or channel entry held a value of the wrong kind.
    bool complete = true;
};

// The settings file of the older layout (kept in the documents folder) in the current layout, without a channel
// map, so that the next read derives the switches from its flags. None when it is not an object or one of its
// values is of the wrong kind.
std::optional<AudioSettings::Json> convertLegacyAudioSettings(const AudioSettings::Json& legacy);
