#include "app/scene_audio_command.h"

#include "engine/json_read.h"
#include "engine/kessal_json.h"

SceneAudioCommand SceneAudioCommand::fromJson(const nlohmann::ordered_json& object) {
    SceneAudioCommand command;
    command.seq = json_read::int64At(object, "seq");
    command.action = json_read::stringAt(object, "action", "play");
    command.cue = json_read::stringAt(object, "cue");
    command.loop = json_read::boolAt(object, "loop");
    const auto volume = object.find("volume");
    if (volume != object.end() && volume->is_number()) {
        command.volume = json_read::toDouble(*volume, 1.0);
    }
    return command;
}
