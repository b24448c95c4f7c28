#include "multiverse/planet_resource_poll.h"

#include "engine/json_read.h"
#include "engine/kessal_json.h"

using json_read::int32At;

PlanetResourcePickup PlanetResourcePickup::fromJson(const nlohmann::ordered_json& object) {
    return {int32At(object, "biome_id", 0), int32At(object, "amount", 1)};
}

PlanetResourcePoll PlanetResourcePoll::fromJson(const nlohmann::ordered_json& object) {
    PlanetResourcePoll poll;
    if (object.is_object()) {
        const auto events = object.find("events");
        if (events != object.end() && events->is_array()) {
            for (const nlohmann::ordered_json& event : *events) {
                if (event.is_object()) {
                    poll.events.push_back(PlanetResourcePickup::fromJson(event));
                }
            }
        }
    }
    poll.collecting = json_read::boolAt(object, "collecting");
    poll.biomeId = int32At(object, "biome_id", -1);
    poll.progress = json_read::doubleAt(object, "progress");
    poll.cellBiome = int32At(object, "cell_biome");
    return poll;
}
