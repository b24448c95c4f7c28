/*
 * Reads the sound settings from JSON, writes them back, and rewrites the older layout as the
 * current one. Small typed readers change their target only for a value of the right kind, so a
 * file with a bad value still yields what was read before it. Four switches and the older flags
 * hold the same state twice: with a channel map the flags are recomputed from the switches,
 * without one the switches are derived from the flags. The conversion relies on this by writing
 * flags and no map.
 */
#include "app/audio_settings.h"

#include <algorithm>
#include <string>

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace {

using Json = AudioSettings::Json;

// Reads one key into `target`; false when the value has the wrong kind (the target is left alone then).
bool readReal(const Json& object, const char* key, double& target) {
    const Json* value = json_member::at(object, key);
    if (value == nullptr) {
        return true;
    }
    // Whole numbers pass as well, so 1 reads as 1.0. The range is not checked here: 1.5 is kept as
    // read.
    if (!value->is_number()) {
        return false;
    }
    target = value->get<double>();
    return true;
}

bool readFlag(const Json& object, const char* key, bool& target) {
    const Json* value = json_member::at(object, key);
    if (value == nullptr) {
        return true;
    }
    // Numbers and strings are refused rather than converted, so neither 1 nor "true" switches a
    // flag on.
    if (!value->is_boolean()) {
        return false;
    }
    target = value->get<bool>();
    return true;
}

bool readVariant(const Json& object, const char* key, int& target) {
    const Json* value = json_member::at(object, key);
    if (value == nullptr) {
        return true;
    }
    if (!value->is_number_integer()) {
        return false;
    }
    // The clamp works on 64 bits, before the narrowing: 4294967297 becomes 2, whereas a cast to
    // int first would give 1. Negative numbers become 0.
    target = static_cast<int>(
        std::clamp<std::int64_t>(json_member::toInt64(*value, json_member::IntRule::Truncate).value_or(0), 0, 2));
    return true;
}

// The keys before the channel map, in file order; false when a value of the wrong kind ended the reading there.
bool readFlags(const Json& json, AudioSettings& s) {
    if (!readReal(json, "masterVolume", s.masterVolume)) {
        return false;
    }
    // Read ahead of splashMuted because it decides whether that key is looked at. Without the
    // user's choice splashMuted stays false, and a value of the wrong kind there does not end the
    // reading.
    if (!readFlag(json, "splashMuteChosenByUser", s.splashMuteChosenByUser)) {
        return false;
    }
    // A splash mute is honoured only when the user chose it.
    if (s.splashMuteChosenByUser && !readFlag(json, "splashMuted", s.splashMuted)) {
        return false;
    }
    return readFlag(json, "backgroundMusicEnabled", s.backgroundMusicEnabled) &&
           readFlag(json, "creatorMuted", s.creatorMuted) && readFlag(json, "bubbleSfxEnabled", s.bubbleSfxEnabled) &&
           readVariant(json, "bubbleVariant", s.bubbleVariant);
}

// The switches the map holds as booleans; false when an entry is of another kind (its switch keeps its value).
bool readChannels(const Json& channels, AudioSettings& s) {
    bool complete = true;
    for (const AudioChannel channel : kAudioChannels) {
        // The copy into a std::string gives the lookup a terminated C string, which a string_view
        // does not promise.
        const Json* entry = json_member::at(channels, std::string(audioChannelName(channel)).c_str());
        if (entry == nullptr) {
            continue;
        }
        if (!entry->is_boolean()) {
            complete = false;
            continue;
        }
        s.setChannel(channel, entry->get<bool>());
    }
    // The map overrides the flags read earlier: with creatorMuted true but a creator entry of
    // true, creatorMuted ends up false.
    s.recomputeLegacyFlags();
    return complete;
}

}  // namespace

void AudioSettings::recomputeLegacyFlags() {
    splashMuted = !channel(AudioChannel::splash);
    backgroundMusicEnabled = channel(AudioChannel::ambience);
    creatorMuted = !channel(AudioChannel::creator);
    bubbleSfxEnabled = channel(AudioChannel::bubble);
}

// The other six switches are left as they are; when fromJson calls this they still have their
// default, on.
void AudioSettings::deriveSwitchesFromLegacyFlags() {
    setChannel(AudioChannel::splash, !splashMuted);
    setChannel(AudioChannel::ambience, backgroundMusicEnabled);
    setChannel(AudioChannel::creator, !creatorMuted);
    setChannel(AudioChannel::bubble, bubbleSfxEnabled);
}

AudioSettings::ReadResult AudioSettings::fromJson(const Json& json) {
    ReadResult result;
    if (!json.is_object()) {
        result.complete = false;
        return result;
    }
    if (!readFlags(json, result.settings)) {
        result.complete = false;
        // The channel map is not read on this path. If creatorMuted is true and bubbleSfxEnabled
        // is a string, the creator switch goes off and the bubble switch stays on by default.
        result.settings.deriveSwitchesFromLegacyFlags();
        return result;
    }
    const Json* channels = json_member::at(json, "channelEnabled");
    if (channels != nullptr && channels->is_object()) {
        result.complete = readChannels(*channels, result.settings);
    } else {
        // A file without a map is complete; a map that is, say, an array is not, though both take
        // their switches from the flags.
        result.complete = channels == nullptr;
        result.settings.deriveSwitchesFromLegacyFlags();
    }
    return result;
}

Json AudioSettings::toJson() const {
    Json channels = Json::object();
    for (const AudioChannel c : kAudioChannels) {
        channels[std::string(audioChannelName(c))] = channel(c);
    }
    // The ordered JSON type keeps the order of insertion, so these assignments set the order of
    // the keys in the file.
    Json json = Json::object();
    json["masterVolume"] = masterVolume;
    json["splashMuted"] = splashMuted;
    json["splashMuteChosenByUser"] = splashMuteChosenByUser;
    json["backgroundMusicEnabled"] = backgroundMusicEnabled;
    json["creatorMuted"] = creatorMuted;
    json["bubbleSfxEnabled"] = bubbleSfxEnabled;
    json["bubbleVariant"] = bubbleVariant;
    json["channelEnabled"] = std::move(channels);
    return json;
}

std::optional<Json> convertLegacyAudioSettings(const Json& legacy) {
    if (!legacy.is_object()) {
        return std::nullopt;
    }
    double masterVolume = AudioSettings::kDefaultMasterVolume;
    bool splashMuted = false;
    bool backgroundMusicEnabled = false;  // the older layout's default
    bool creationAudioMuted = false;
    bool bubbleSfxEnabled = true;
    if (!readReal(legacy, "masterVolume", masterVolume) || !readFlag(legacy, "splashMuted", splashMuted) ||
        !readFlag(legacy, "backgroundMusicEnabled", backgroundMusicEnabled) ||
        !readFlag(legacy, "creationAudioMuted", creationAudioMuted) ||
        !readFlag(legacy, "bubbleSfxEnabled", bubbleSfxEnabled)) {
        return std::nullopt;
    }
    // The variant is carried over as it stands; the next read clamps it.
    Json bubbleVariant = 0;
    // Checked here because a value of the wrong kind must stop the conversion before anything is
    // written.
    if (const Json* value = json_member::at(legacy, "bubbleVariant")) {
        if (!value->is_number_integer()) {
            return std::nullopt;
        }
        bubbleVariant = *value;
    }
    Json json = Json::object();
    json["masterVolume"] = masterVolume;
    json["splashMuted"] = splashMuted;
    // With false here the next read skips splashMuted, so a mute from the older layout is written
    // out but does not switch the splash channel off.
    json["splashMuteChosenByUser"] = false;
    json["backgroundMusicEnabled"] = backgroundMusicEnabled;
    json["creatorMuted"] = creationAudioMuted;
    json["bubbleSfxEnabled"] = bubbleSfxEnabled;
    json["bubbleVariant"] = std::move(bubbleVariant);
    return json;
}
