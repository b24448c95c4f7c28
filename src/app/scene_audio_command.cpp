/*
 * Decodes one command key by key, each with its own fallback, so one bad key leaves the rest
 * intact; an absent volume stays empty for the player to resolve.
 */
#include "app/scene_audio_command.h"

#include "base/json_member.h"
#include "base/kessal_json.h"

SceneAudioCommand SceneAudioCommand::fromJson(const nlohmann::ordered_json& object) {
    SceneAudioCommand command;
    command.seq = json_member::int64At(object, "seq", json_member::IntRule::Truncate).value_or(0);
    command.action = json_member::stringAt(object, "action").value_or("play");
    command.cue = json_member::stringAt(object, "cue").value_or(std::string());
    command.loop = json_member::boolAt(object, "loop").value_or(false);
    command.volume = json_member::doubleAt(object, "volume");
    return command;
}
