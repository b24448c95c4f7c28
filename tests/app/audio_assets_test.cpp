/*
 * Reads sounds from the packaged assets, both those named here and those in the cue list, and
 * checks that each one exists and starts like an MP3.
 */
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "app/packaged_assets.h"
#include "app/scene_audio_director.h"

namespace {

// Every sound the application plays by name.
constexpr const char* kNamedSounds[] = {
    "audio/multi_dimensional_splash_1.mp3",
    "audio/soft_digital_bubble_1.mp3",
    "audio/soft_digital_bubble_2.mp3",
    "audio/soft_digital_bubble_3.mp3",
    "audio/collect_resource.mp3",
    "audio/connection_created.mp3",
    "audio/absorb.mp3",
    "audio/hit_planet_boom.mp3",
    "audio/building_rising.mp3",
    "audio/planet_claim.mp3",
    "audio/background_music.mp3",
    "audio/creating_new_connection_to_entity.mp3",
};

// An ID3 tag or an MPEG audio frame header at the start.
bool looksLikeMp3(const QByteArray& bytes) {
    if (bytes.startsWith("ID3")) {
        return true;
    }
    // A frame header opens with eleven set bits: 0xFF, then a byte such as 0xFB, where 0xFB & 0xE0
    // is 0xE0. The casts matter where char is signed, since 0xFF would then compare as -1.
    return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

TEST(AudioAssets, EveryNamedSoundIsPackaged) {
    for (const char* sound : kNamedSounds) {
        const auto bytes = packaged_assets::read(sound);
        // Ends the test on a missing sound, as the next check dereferences the bytes.
        ASSERT_TRUE(bytes.has_value()) << sound;
        EXPECT_TRUE(looksLikeMp3(*bytes)) << sound;
    }
}

TEST(AudioAssets, CueListNamesTheHatchCuesAndPackagedSounds) {
    const auto bytes = packaged_assets::read(SceneAudioDirector::kCueListKey);
    ASSERT_TRUE(bytes.has_value());
    // Parsing without exceptions turns broken JSON into a discarded value, which the object check
    // then refuses.
    const auto list = nlohmann::ordered_json::parse(bytes->cbegin(), bytes->cend(), nullptr, false);
    ASSERT_TRUE(list.is_object());
    for (const char* cue : {"hatch_wind", "hatch_crack"}) {
        EXPECT_TRUE(list.contains(cue)) << cue;
    }
    // Goes beyond the two cues above: a cue added to the list needs a packaged sound as well.
    for (const auto& [cue, sound] : list.items()) {
        ASSERT_TRUE(sound.is_string()) << cue;
        const QString path = QString::fromStdString(sound.get<std::string>());
        EXPECT_TRUE(path.startsWith("audio/")) << cue;
        const auto soundBytes = packaged_assets::read(path);
        ASSERT_TRUE(soundBytes.has_value()) << cue;
        EXPECT_TRUE(looksLikeMp3(*soundBytes)) << cue;
    }
}

}  // namespace
