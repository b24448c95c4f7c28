#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The engine's land patch, claim and patch-scene state at the player's cell.
struct PatchClaimPoll {
    bool onPatch = false;
    std::int32_t patchIndex = -1;
    std::int32_t cellIx = 0;
    std::int32_t cellIy = 0;
    std::int32_t cellIz = 0;
    bool canClaim = false;
    bool claimed = false;
    bool canBuild = false;
    bool patchHasBuild = false;
    bool buildingInProgress = false;
    bool canEnter = false;
    bool inInstance = false;
    std::string sceneTitle;
    bool scenePlaying = false;

    // Flags are set only by the JSON true, except "scene_playing", which only the JSON false clears; numbers are
    // truncated toward zero (saturating); a missing key, null or a value of another kind takes the default.
    static PatchClaimPoll fromJson(const nlohmann::ordered_json& object);
    // Not on a patch: every flag false (scenePlaying too), patch -1, cell 0, 0, 0, no title.
    static const PatchClaimPoll& empty();

    // The fields whose change the world shows: all but the cell and buildingInProgress.
    bool sameShownState(const PatchClaimPoll& other) const;

    bool operator==(const PatchClaimPoll&) const = default;
};
