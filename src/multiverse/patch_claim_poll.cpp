#include "multiverse/patch_claim_poll.h"

#include "engine/json_read.h"

using json_read::boolAt;
using json_read::int32At;

PatchClaimPoll PatchClaimPoll::fromJson(const nlohmann::ordered_json& object) {
    PatchClaimPoll poll;
    poll.onPatch = boolAt(object, "on_patch");
    poll.patchIndex = int32At(object, "patch_index", -1);
    poll.cellIx = int32At(object, "cell_ix");
    poll.cellIy = int32At(object, "cell_iy");
    poll.cellIz = int32At(object, "cell_iz");
    poll.canClaim = boolAt(object, "can_claim");
    poll.claimed = boolAt(object, "claimed");
    poll.canBuild = boolAt(object, "can_build");
    poll.patchHasBuild = boolAt(object, "patch_has_build");
    poll.buildingInProgress = boolAt(object, "building_in_progress");
    poll.canEnter = boolAt(object, "can_enter");
    poll.inInstance = boolAt(object, "in_instance");
    poll.sceneTitle = json_read::stringAt(object, "scene_title");
    poll.scenePlaying = boolAt(object, "scene_playing", true);
    return poll;
}

const PatchClaimPoll& PatchClaimPoll::empty() {
    static const PatchClaimPoll poll;
    return poll;
}

bool PatchClaimPoll::sameShownState(const PatchClaimPoll& other) const {
    return onPatch == other.onPatch && patchIndex == other.patchIndex && canClaim == other.canClaim &&
           claimed == other.claimed && canBuild == other.canBuild && patchHasBuild == other.patchHasBuild &&
           canEnter == other.canEnter && inInstance == other.inInstance && scenePlaying == other.scenePlaying &&
           sceneTitle == other.sceneTitle;
}
