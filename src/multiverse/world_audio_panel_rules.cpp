/*
 * Decides from the audio store whether sound counts as on, turns all channels on or off, and
 * converts the master volume to slider steps and back.
 */
#include "multiverse/world_audio_panel_rules.h"

#include <algorithm>
#include <cmath>

#include "app/audio_settings.h"
#include "app/audio_store.h"

namespace world_audio_panel {

bool allOn(const AudioStore& store) {
    return store.masterVolume() > 0 && !store.allChannelsMuted();
}

QString masterPercentText(double volume) {
    return QString::number(std::lround(volume * 100)) + "%";
}

// 0.72 times 20 is 14.4, so step 14, which masterStepVolume turns back into 0.70.
int masterStep(double volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * kMasterDivisions));
}

double masterStepVolume(int step) {
    return static_cast<double>(std::clamp(step, 0, kMasterDivisions)) / kMasterDivisions;
}

void tapHeaderPill(AudioStore& store) {
    // Read before any setter runs, since switching the channels changes what allOn answers.
    const bool on = !allOn(store);
    store.setAllChannelsEnabled(on);
    if (on && store.masterVolume() <= 0) {
        store.setMasterVolume(AudioSettings::kDefaultMasterVolume);
    }
}

void enableAllSounds(AudioStore& store) {
    if (store.masterVolume() <= 0) {
        store.setMasterVolume(AudioSettings::kDefaultMasterVolume);
    }
    store.setAllChannelsEnabled(true);
}

}  // namespace world_audio_panel
