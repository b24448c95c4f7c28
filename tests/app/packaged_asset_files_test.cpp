/*
 * Checks the asset files packaged beside the test program by loading them, so that a missing,
 * undecodable or wrongly shaped asset fails here. JSON goes through one helper that parses without
 * exceptions, and images are decoded by Qt. The emoji tests also compare two JSON files with each
 * other, since a power refers to its persona by position in the index.
 */
#include <set>

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/animation_assets.h"
#include "app/packaged_assets.h"
#include "app/scene_assets.h"

// Every packaged asset that the shell and the echo codex read exists in the form its reader takes.
namespace {

using Json = nlohmann::ordered_json;

// A missing file and invalid JSON both come back as a discarded value. Such a value is neither an
// object nor an array, so the callers' type assertions stop on either.
Json parsed(const QString& key) {
    const std::optional<QByteArray> bytes = packaged_assets::read(key);
    if (!bytes) {
        return Json(Json::value_t::discarded);
    }
    return Json::parse(bytes->cbegin(), bytes->cend(), nullptr, false);
}

// QImage is null both when the file is absent and when its content cannot be decoded, so this
// proves more than existence.
bool isImage(const QString& key) {
    return !QImage(packaged_assets::path(key)).isNull();
}

TEST(PackagedAssetFiles, JsonAssetsParse) {
    QStringList keys = {AnimationAssets::kAssetKey, "assets/audio/scene_cues.json", "assets/emoji/emoji_index.json",
                        "assets/emoji/emoji_destruction_powers.json"};
    for (const char* key : SceneAssets::packagedFiles()) {
        keys.append(key);
    }
    for (const QString& key : keys) {
        EXPECT_FALSE(parsed(key).is_discarded()) << key.toStdString();
    }
}

TEST(PackagedAssetFiles, ImagesAndSoundsExist) {
    for (const char* key : {"assets/logo.png", "assets/velloquin_logo.png"}) {
        EXPECT_TRUE(isImage(key)) << key;
    }
    for (const char* sound :
         {"absorb", "background_music", "building_rising", "collect_resource", "connection_created",
          "creating_new_connection_to_entity", "hit_planet_boom", "multi_dimensional_splash_1", "planet_claim",
          "soft_digital_bubble_1", "soft_digital_bubble_2", "soft_digital_bubble_3"}) {
        const std::optional<QByteArray> bytes = packaged_assets::read(QString("audio/%1.mp3").arg(sound));
        EXPECT_TRUE(bytes && !bytes->isEmpty()) << sound;
    }
    const Json cues = parsed("assets/audio/scene_cues.json");
    ASSERT_TRUE(cues.is_object());
    // Each value in the cue file is itself an asset key, so it is read as it stands.
    for (const auto& [cue, sound] : cues.items()) {
        ASSERT_TRUE(sound.is_string()) << cue;
        EXPECT_TRUE(packaged_assets::read(QString::fromStdString(sound.get<std::string>())).has_value()) << cue;
    }
}

TEST(PackagedAssetFiles, SplashShaderTakesTimeWidthAndHeightAsItsOnlyUniforms) {
    const std::optional<QByteArray> source = packaged_assets::read("shaders/splash.frag");
    ASSERT_TRUE(source.has_value());
    QStringList uniforms;
    // Multiline mode lets the caret match at each line start. A line "uniform float uTime;" is
    // captured as "float" and "uTime" and joined to "float uTime". The list comparison below also
    // fixes the order of the declarations.
    const QRegularExpression declaration(R"(^\s*uniform\s+(\w+)\s+(\w+)\s*;)", QRegularExpression::MultilineOption);
    for (auto it = declaration.globalMatch(QString::fromUtf8(*source)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        uniforms.append(match.captured(1) + " " + match.captured(2));
    }
    EXPECT_EQ(uniforms, QStringList({"float uTime", "float uWidth", "float uHeight"}));
}

TEST(PackagedAssetFiles, EveryPersonaAndReactionFaceHasItsImage) {
    const Json index = parsed("assets/emoji/emoji_index.json");
    ASSERT_TRUE(index.is_array());
    ASSERT_FALSE(index.empty());
    for (const Json& persona : index) {
        ASSERT_TRUE(persona.is_object());
        for (const char* key : {"name", "file", "sys_prompt"}) {
            // The contains check has to come first: indexing a const JSON object with an absent
            // key is undefined.
            EXPECT_TRUE(persona.contains(key) && persona[key].is_string()) << persona.dump();
        }
        EXPECT_TRUE(isImage("assets/emoji/" + QString::fromStdString(persona.value("file", "")))) << persona.dump();
    }
    for (const char* face :
         {"grinning_face_3d.png", "grinning_face_with_big_eyes_3d.png", "face_with_tears_of_joy_3d.png",
          "winking_face_3d.png", "relieved_face_3d.png", "neutral_face_3d.png", "thinking_face_3d.png",
          "hushed_face_3d.png", "astonished_face_3d.png", "pensive_face_3d.png"}) {
        EXPECT_TRUE(isImage(QString("assets/emoji/") + face)) << face;
    }
}

TEST(PackagedAssetFiles, PowersBelongToPersonasWithTheirImageAndCoverTheEdgeCases) {
    const Json index = parsed("assets/emoji/emoji_index.json");
    const Json powers = parsed("assets/emoji/emoji_destruction_powers.json");
    ASSERT_TRUE(index.is_array());
    ASSERT_TRUE(powers.is_array());
    std::set<int> withPower;
    bool bearingZero = false;
    for (const Json& power : powers) {
        ASSERT_TRUE(power.is_object());
        SCOPED_TRACE(power.dump());
        ASSERT_TRUE(power["id"].is_number_integer());
        const int id = power["id"].get<int>();
        // Ids count from 1 while the array counts from 0: id 1 is index[0], and an id equal to the
        // size is the last entry. These two assertions keep the lookup below in range.
        ASSERT_GE(id, 1);
        ASSERT_LE(id, static_cast<int>(index.size()));
        EXPECT_EQ(power["file"], index[static_cast<std::size_t>(id - 1)]["file"]);
        // The cue is built from the id, so id 7 needs "e7".
        EXPECT_EQ(power["cue"], "e" + std::to_string(id));
        for (const char* key : {"name", "cue", "power_title", "power_kind", "power_description", "instruct"}) {
            EXPECT_TRUE(power[key].is_string()) << key;
        }
        ASSERT_TRUE(power["genes"].is_object());
        for (const char* gene : {"radial", "vertical", "lateral", "spin", "pattern", "phase"}) {
            EXPECT_TRUE(power["genes"][gene].is_number()) << gene;
        }
        for (const char* key : {"magnitude", "radius", "bearing"}) {
            EXPECT_TRUE(power[key].is_number()) << key;
        }
        // A set counts a persona once even if several powers name it, so the strict comparison
        // after the loop proves that at least one persona has none.
        withPower.insert(id);
        bearingZero = bearingZero || power["bearing"] == 0;
    }
    EXPECT_LT(withPower.size(), index.size()) << "no persona is without a power";
    EXPECT_TRUE(bearingZero) << "no power has bearing 0";
}

}  // namespace
