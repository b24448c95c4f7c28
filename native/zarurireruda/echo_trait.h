#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zarurireruda {

// The trait of an echo species, as the echo replies carry it.
struct EchoTrait {
    int32_t act = 0;      // 0 emoji, 1 spin, 2 anchor, 3 pulse
    std::string actCue;   // "e" + an emoji persona id for emoji echoes
    int32_t hue = 0;      // 0..11
    int32_t biomeId = 0;  // echo biome 0..6
    std::string role = "mend";

    // The species key: act key name, hue, cue, biome and role joined by ":".
    std::string key() const;
    nlohmann::ordered_json toJson() const;
    // Numbers are rounded; a missing key or one of another kind keeps its default. Null for a non-object.
    static std::optional<EchoTrait> fromJson(const nlohmann::ordered_json& value);
};

// A key stored with a numeric act in front ("2:5:e12:1:rift") in the current form; any other text unchanged.
std::string normalizeTraitKey(const std::string& key);

// A JSON number rounded to the nearest integer (halves away from zero), saturated to int64; none otherwise.
std::optional<int64_t> roundedNumber(const nlohmann::ordered_json& value);

}  // namespace zarurireruda
