#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// One play or stop command for a named scene sound, as the engine lists them under "anim_audio" in its
// construct status.
struct SceneAudioCommand {
    // Commands are applied once each, in rising order; 0 (the default) is never applied.
    std::int64_t seq = 0;
    // "stop" stops the cue; anything else plays it.
    std::string action = "play";
    std::string cue;
    // Only the literal true loops.
    bool loop = false;
    // Scales the master volume; 1 when absent.
    std::optional<double> volume;

    // Keys of the wrong kind take their defaults; a fractional "seq" is truncated toward zero.
    static SceneAudioCommand fromJson(const nlohmann::ordered_json& object);
};
