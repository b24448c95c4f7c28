/*
 * Reads the engine's poll of the player's cell into a plain value and tells whether two polls look
 * the same to the player. fromJson replaces every unusable field by its own default, so it has no
 * failure result.
 */
#include "multiverse/patch_claim_poll.h"

#include "base/json_member.h"

PatchClaimPoll PatchClaimPoll::fromJson(const nlohmann::ordered_json& object) {
    PatchClaimPoll poll;
    poll.onPatch = json_member::boolAt(object, "on_patch").value_or(false);
    // The default is -1 because 0 would read as a patch index.
    poll.patchIndex = json_member::int32At(object, "patch_index", json_member::IntRule::Truncate).value_or(-1);
    poll.cellIx = json_member::int32At(object, "cell_ix", json_member::IntRule::Truncate).value_or(0);
    poll.cellIy = json_member::int32At(object, "cell_iy", json_member::IntRule::Truncate).value_or(0);
    poll.cellIz = json_member::int32At(object, "cell_iz", json_member::IntRule::Truncate).value_or(0);
    poll.canClaim = json_member::boolAt(object, "can_claim").value_or(false);
    poll.claimed = json_member::boolAt(object, "claimed").value_or(false);
    poll.canBuild = json_member::boolAt(object, "can_build").value_or(false);
    poll.patchHasBuild = json_member::boolAt(object, "patch_has_build").value_or(false);
    poll.buildingInProgress = json_member::boolAt(object, "building_in_progress").value_or(false);
    poll.canEnter = json_member::boolAt(object, "can_enter").value_or(false);
    poll.inInstance = json_member::boolAt(object, "in_instance").value_or(false);
    poll.sceneTitle = json_member::stringAt(object, "scene_title").value_or(std::string());
    // Here a missing key means playing, while the struct itself starts with false. An empty JSON
    // object therefore differs from empty(), under both == and sameShownState.
    poll.scenePlaying = json_member::boolAt(object, "scene_playing").value_or(true);
    return poll;
}

// One shared constant, so the returned reference stays valid between calls.
const PatchClaimPoll& PatchClaimPoll::empty() {
    static const PatchClaimPoll poll;
    return poll;
}

// Walking between cells of one patch with the same flags counts as no change. The list is written
// by hand: a new field enters the defaulted == by itself but has to be added here if the world
// shows it.
bool PatchClaimPoll::sameShownState(const PatchClaimPoll& other) const {
    return onPatch == other.onPatch && patchIndex == other.patchIndex && canClaim == other.canClaim &&
           claimed == other.claimed && canBuild == other.canBuild && patchHasBuild == other.patchHasBuild &&
           canEnter == other.canEnter && inInstance == other.inInstance && scenePlaying == other.scenePlaying &&
           sceneTitle == other.sceneTitle;
}
