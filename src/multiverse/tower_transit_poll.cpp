/*
 * Decodes the tower poll field by field, each with its own fallback, so a partial reply still
 * gives a complete record, and compares two polls by where they lead.
 */
#include "multiverse/tower_transit_poll.h"

#include "base/json_member.h"

TowerTransitPoll TowerTransitPoll::fromJson(const nlohmann::ordered_json& object) {
    TowerTransitPoll poll;
    poll.near = json_member::boolAt(object, "near").value_or(false);
    poll.inTransit = json_member::boolAt(object, "in_transit").value_or(false);
    // The fallback is -1 here but 0 for the coordinates below, so a missing tower stays distinct
    // from tower 0.
    poll.tower = json_member::int32At(object, "tower", json_member::IntRule::Truncate).value_or(-1);
    poll.destIx = json_member::int32At(object, "dest_ix", json_member::IntRule::Truncate).value_or(0);
    poll.destIy = json_member::int32At(object, "dest_iy", json_member::IntRule::Truncate).value_or(0);
    poll.destIz = json_member::int32At(object, "dest_iz", json_member::IntRule::Truncate).value_or(0);
    poll.destBiome = json_member::int32At(object, "dest_biome", json_member::IntRule::Truncate).value_or(0);
    return poll;
}

const TowerTransitPoll& TowerTransitPoll::empty() {
    static const TowerTransitPoll poll;
    return poll;
}

bool TowerTransitPoll::sameDestination(const TowerTransitPoll& other) const {
    // near and inTransit are left out, so two polls that differ only in those still count as the
    // same destination.
    return tower == other.tower && destIx == other.destIx && destIy == other.destIy && destIz == other.destIz &&
           destBiome == other.destBiome;
}
