#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The sound channels, each switched on or off by the user; a channel's name is its key in the audio settings file.
enum class AudioChannel : int {
    splash = 0,       // the splash screen's sound
    ambience = 1,     // the gameplay background music
    creator = 2,      // the character creator's music
    bubble = 3,       // chat reactions, swarm votes and the creator's voice preview
    absorb = 4,       // the echo absorb sound
    collect = 5,      // resource pickups
    patchBuild = 6,   // impact and building sounds of a patch build
    planetClaim = 7,  // the planet claim sound
    connection = 8,   // the neural training dialog's connection sound
    scene = 9,        // scene audio cues
};

inline constexpr std::size_t kAudioChannelCount = 10;

inline constexpr std::array<AudioChannel, kAudioChannelCount> kAudioChannels = {
    AudioChannel::splash,     AudioChannel::ambience, AudioChannel::creator,    AudioChannel::bubble,
    AudioChannel::absorb,     AudioChannel::collect,  AudioChannel::patchBuild, AudioChannel::planetClaim,
    AudioChannel::connection, AudioChannel::scene,
};

constexpr std::size_t audioChannelIndex(AudioChannel channel) {
    return static_cast<std::size_t>(channel);
}

constexpr std::string_view audioChannelName(AudioChannel channel) {
    constexpr std::array<std::string_view, kAudioChannelCount> names = {
        "splash",  "ambience",   "creator",     "bubble",     "absorb",
        "collect", "patchBuild", "planetClaim", "connection", "scene",
    };
    return names[audioChannelIndex(channel)];
}
