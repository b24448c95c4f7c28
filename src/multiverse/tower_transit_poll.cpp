#include "multiverse/tower_transit_poll.h"

#include "engine/json_read.h"

using json_read::boolAt;
using json_read::int32At;

TowerTransitPoll TowerTransitPoll::fromJson(const nlohmann::ordered_json& object) {
    TowerTransitPoll poll;
    poll.near = boolAt(object, "near");
    poll.inTransit = boolAt(object, "in_transit");
    poll.tower = int32At(object, "tower", -1);
    poll.destIx = int32At(object, "dest_ix");
    poll.destIy = int32At(object, "dest_iy");
    poll.destIz = int32At(object, "dest_iz");
    poll.destBiome = int32At(object, "dest_biome");
    return poll;
}

const TowerTransitPoll& TowerTransitPoll::empty() {
    static const TowerTransitPoll poll;
    return poll;
}

bool TowerTransitPoll::sameDestination(const TowerTransitPoll& other) const {
    return tower == other.tower && destIx == other.destIx && destIy == other.destIy && destIz == other.destIz &&
           destBiome == other.destBiome;
}
