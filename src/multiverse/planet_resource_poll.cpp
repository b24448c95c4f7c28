/*
 * Decodes the engine's poll answer into plain values, putting a default wherever a key is missing
 * or unusable, so that a malformed answer still gives a complete record.
 */
#include "multiverse/planet_resource_poll.h"

#include "base/json_member.h"
#include "base/kessal_json.h"

// A pickup without an amount counts as one piece: {"biome_id": 3} gives biome 3, amount 1.
PlanetResourcePickup PlanetResourcePickup::fromJson(const nlohmann::ordered_json& object) {
    return {json_member::int32At(object, "biome_id", json_member::IntRule::Truncate).value_or(0),
            json_member::int32At(object, "amount", json_member::IntRule::Truncate).value_or(1)};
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
    poll.collecting = json_member::boolAt(object, "collecting").value_or(false);
    // The default -1 lies outside the biome ids 0..6, so a missing id is not taken for biome 0;
    // the cell's biome below does fall back to 0.
    poll.biomeId = json_member::int32At(object, "biome_id", json_member::IntRule::Truncate).value_or(-1);
    poll.progress = json_member::doubleAt(object, "progress").value_or(0.0);
    poll.cellBiome = json_member::int32At(object, "cell_biome", json_member::IntRule::Truncate).value_or(0);
    return poll;
}
