/*
 * Checks how audio settings are read from JSON, written back and converted from an older layout,
 * without a store or a disk. A table of JSON texts goes through AudioSettings::fromJson, and the
 * values, the ten switches and the complete flag are compared with the expected ones. A second
 * test compares the exact text that toJson gives and reads it back to equal settings. The last one
 * runs convertLegacyAudioSettings, whose result carries no channel map, so a reader has to derive
 * the switches from its flags.
 */
#include "app/audio_settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Json = AudioSettings::Json;

// Switch order: splash, ambience, creator, bubble, absorb, collect, patchBuild, planetClaim, connection, scene.
using Switches = std::array<bool, kAudioChannelCount>;
constexpr Switches kAllOn = {true, true, true, true, true, true, true, true, true, true};

// One JSON text and what fromJson must make of it. The fields after json follow the order of the
// checks in the test, and the table fills them by position, so a new field has to go into each row
// at the same place.
struct ReadCase {
    const char* name;
    const char* json;
    double masterVolume;
    bool splashMuted;
    bool backgroundMusicEnabled;
    bool creatorMuted;
    int bubbleVariant;
    // The switches after both sources are applied: first the older flags, then the booleans of the
    // channel map.
    Switches switches;
    // False when something in the text could not be used: a value or channel entry of the wrong
    // kind, a map that is not an object, or a root that is not an object. Missing keys and nulls
    // leave it true.
    bool complete;
};

// Two kinds of bad value behave differently. A bad channel entry is skipped alone: with
// "bubble":"off" and "scene":false, bubble comes out on although bubbleSfxEnabled is false, and
// scene is still turned off. A bad top-level value ends the reading: after
// "backgroundMusicEnabled":"no" the creator mute and the channel map are not applied, while the
// volume 0.5 and the splash mute before it hold.
const ReadCase kReadCases[] = {
    {"empty object keeps the defaults", "{}", 0.72, false, true, false, 0, kAllOn, true},
    {"no channel map: the older flags set four switches",
     R"({"backgroundMusicEnabled":false,"creatorMuted":true})",
     0.72,
     false,
     false,
     true,
     0,
     {true, false, false, true, true, true, true, true, true, true},
     true},
    {"a splash mute the user did not choose is dropped", R"({"splashMuted":true})", 0.72, false, true, false, 0, kAllOn,
     true},
    {"a chosen splash mute holds",
     R"({"splashMuteChosenByUser":true,"splashMuted":true})",
     0.72,
     true,
     true,
     false,
     0,
     {false, true, true, true, true, true, true, true, true, true},
     true},
    {"the channel map overrides the older flags where it has booleans",
     R"({"backgroundMusicEnabled":false,"bubbleSfxEnabled":false,
         "channelEnabled":{"ambience":true,"bubble":"off","scene":false,"absorb":0}})",
     0.72,
     false,
     true,
     false,
     0,
     {true, true, true, true, true, true, true, true, true, false},
     false},
    {"a channel map of another kind counts as none",
     R"({"creatorMuted":true,"channelEnabled":[false]})",
     0.72,
     false,
     true,
     true,
     0,
     {true, true, false, true, true, true, true, true, true, true},
     false},
    {"a master volume above 1 is not clamped", R"({"masterVolume":1.5})", 1.5, false, true, false, 0, kAllOn, true},
    {"an integer master volume reads as a real", R"({"masterVolume":0})", 0.0, false, true, false, 0, kAllOn, true},
    {"the bubble variant is clamped above", R"({"bubbleVariant":7})", 0.72, false, true, false, 2, kAllOn, true},
    {"the bubble variant is clamped below", R"({"bubbleVariant":-4})", 0.72, false, true, false, 0, kAllOn, true},
    {"null values keep their defaults", R"({"masterVolume":null,"creatorMuted":null})", 0.72, false, true, false, 0,
     kAllOn, true},
    {"a value of the wrong kind ends the reading; the switches follow what was read",
     R"({"masterVolume":0.5,"splashMuteChosenByUser":true,"splashMuted":true,"backgroundMusicEnabled":"no",
         "creatorMuted":true,"channelEnabled":{"creator":false}})",
     0.5,
     true,
     true,
     false,
     0,
     {false, true, true, true, true, true, true, true, true, true},
     false},
    {"a fractional bubble variant is of the wrong kind",
     R"({"creatorMuted":true,"bubbleVariant":1.5})",
     0.72,
     false,
     true,
     true,
     0,
     {true, true, false, true, true, true, true, true, true, true},
     false},
    {"not an object", "[1,2]", 0.72, false, true, false, 0, kAllOn, false},
};

TEST(AudioSettings, ReadsTheFileInOrderWithItsDefaults) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        // Json::parse throws on malformed text, so the table can hold only valid JSON; broken
        // files are a matter for the store's tests.
        const AudioSettings::ReadResult read = AudioSettings::fromJson(Json::parse(c.json));
        EXPECT_DOUBLE_EQ(read.settings.masterVolume, c.masterVolume);
        EXPECT_EQ(read.settings.splashMuted, c.splashMuted);
        EXPECT_EQ(read.settings.backgroundMusicEnabled, c.backgroundMusicEnabled);
        EXPECT_EQ(read.settings.creatorMuted, c.creatorMuted);
        EXPECT_EQ(read.settings.bubbleVariant, c.bubbleVariant);
        EXPECT_EQ(read.settings.channelEnabled, c.switches);
        EXPECT_EQ(read.complete, c.complete);
    }
}

TEST(AudioSettings, WritesEveryKeyInFileOrderAndReadsBackTheSame) {
    AudioSettings settings;
    settings.masterVolume = 0.4;
    // Without this mark a splash mute read from the flags alone is dropped, as the table above
    // shows.
    settings.splashMuteChosenByUser = true;
    settings.setChannel(AudioChannel::splash, false);
    settings.setChannel(AudioChannel::collect, false);
    settings.bubbleVariant = 2;
    // Brings the flags in line with the switches before writing. The splash switch is off, so the
    // text must say "splashMuted":true, though the test never sets that flag itself.
    settings.recomputeLegacyFlags();

    EXPECT_EQ(settings.toJson().dump(),
              R"({"masterVolume":0.4,"splashMuted":true,"splashMuteChosenByUser":true,"backgroundMusicEnabled":true,)"
              R"("creatorMuted":false,"bubbleSfxEnabled":true,"bubbleVariant":2,"channelEnabled":{"splash":false,)"
              R"("ambience":true,"creator":true,"bubble":true,"absorb":true,"collect":false,"patchBuild":true,)"
              R"("planetClaim":true,"connection":true,"scene":true}})");
    const AudioSettings::ReadResult read = AudioSettings::fromJson(settings.toJson());
    EXPECT_TRUE(read.complete);
    // Compares the whole settings, so a field that is written but not read back, or the reverse,
    // shows up here when its value differs from the default.
    EXPECT_EQ(read.settings, settings);
}

TEST(AudioSettings, ConvertsTheOlderLayoutWithoutAChannelMap) {
    // creationAudioMuted comes out as creatorMuted, and the missing splashMuteChosenByUser is
    // added as false. The variant 5 passes through unclamped; the clamp to 2 happens in fromJson.
    const auto converted = convertLegacyAudioSettings(
        Json::parse(R"({"masterVolume":0.3,"splashMuted":true,"backgroundMusicEnabled":true,"creationAudioMuted":true,)"
                    R"("bubbleSfxEnabled":false,"bubbleVariant":5})"));
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(converted->dump(),
              R"({"masterVolume":0.3,"splashMuted":true,"splashMuteChosenByUser":false,"backgroundMusicEnabled":true,)"
              R"("creatorMuted":true,"bubbleSfxEnabled":false,"bubbleVariant":5})");

    // Missing keys: the older layout's defaults, among them background music off.
    EXPECT_EQ(convertLegacyAudioSettings(Json::object())->dump(),
              R"({"masterVolume":0.72,"splashMuted":false,"splashMuteChosenByUser":false,)"
              R"("backgroundMusicEnabled":false,"creatorMuted":false,"bubbleSfxEnabled":true,"bubbleVariant":0})");

    // The conversion is all or nothing: one value of the wrong kind gives no result, where
    // fromJson would keep what it had read up to there.
    for (const char* bad :
         {R"("text")", R"({"masterVolume":"loud"})", R"({"creationAudioMuted":1})", R"({"bubbleVariant":0.5})"}) {
        EXPECT_FALSE(convertLegacyAudioSettings(Json::parse(bad)).has_value()) << bad;
    }
}

}  // namespace
