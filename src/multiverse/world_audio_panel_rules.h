#pragma once

#include <array>

#include <QString>

#include "app/audio_channel.h"

class AudioStore;

// One channel row of the world's audio panel.
struct WorldAudioChannelRow {
    // The caption of the section the row opens, or null when it continues the section above.
    const char* section;
    AudioChannel channel;
    const char* title;
    const char* subtitle;
};

// The rows in the order shown.
inline constexpr std::array<WorldAudioChannelRow, kAudioChannelCount> kWorldAudioChannelRows = {{
    {"MUSIC & AMBIENCE", AudioChannel::splash, "Splash sting", "Logo tap and app launch"},
    {nullptr, AudioChannel::ambience, "Planet ambience", "Background loop on planet and patch instances"},
    {nullptr, AudioChannel::creator, "Creator music", "Character creator loop"},
    {nullptr, AudioChannel::scene, "Scene cinematics", "Hatch intro and scripted animation audio"},
    {"GAMEPLAY SFX", AudioChannel::bubble, "Buddy bubbles", "Chat reactions on planet"},
    {nullptr, AudioChannel::absorb, "Echo absorb", "Trait collection pulse"},
    {nullptr, AudioChannel::collect, "Resource collect", "Planet resource pickup"},
    {nullptr, AudioChannel::patchBuild, "Patch build", "Rising build loop and land impact"},
    {nullptr, AudioChannel::planetClaim, "Planet claim", "Claiming a new planet"},
    {nullptr, AudioChannel::connection, "Connection created", "New buddy link sting"},
}};

// What the audio panel shows and does, over the sound settings of the store.
namespace world_audio_panel {

inline constexpr int kMasterDivisions = 20;

// The header pill's state, and whether "Mute all sounds" is enabled: the master volume is above zero and not
// every channel is switched off.
bool allOn(const AudioStore& store);
// The master volume as a percentage, rounded ("72%").
QString masterPercentText(double volume);
// The master slider's step (0..20) for a volume, and the volume of a step.
int masterStep(double volume);
double masterStepVolume(int step);

// The header pill's tap: every channel to the opposite of the pill's state; switching on at a master volume of
// zero or less also brings the master volume back to its default.
void tapHeaderPill(AudioStore& store);
// "Enable all sounds": the master volume back to its default when it is zero or less, then every channel on.
void enableAllSounds(AudioStore& store);

}  // namespace world_audio_panel
