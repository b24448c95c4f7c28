// The world's lenient poll records (patch claim, resources, surface guide, tower transit) and the scene sound
// commands of the construct status, decoded from the poll reply and from every value nested in it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scene_audio_command.h"
#include "engine/kessal_reply.h"
#include "fuzz_check.h"
#include "multiverse/patch_claim_poll.h"
#include "multiverse/planet_resource_poll.h"
#include "multiverse/surface_guide_poll.h"
#include "multiverse/tower_transit_poll.h"

namespace {

using zz_fuzz::Json;

std::size_t objectElements(const Json& object, const char* key) {
    std::size_t count = 0;
    if (object.is_object() && object.contains(key) && object[key].is_array()) {
        for (const Json& element : object[key]) {
            count += element.is_object() ? 1 : 0;
        }
    }
    return count;
}

void checkTarget(const SurfaceGuideTarget& target) {
    ZZ_FUZZ_CHECK(!std::isnan(target.bearingDeg) && !std::isnan(target.anchorX) && !std::isnan(target.anchorY));
    ZZ_FUZZ_CHECK(!std::isnan(target.targetX) && !std::isnan(target.targetY));
}

// Every record decodes from any value without throwing; anything but an object reads as the empty object.
void checkRecords(const Json& value) {
    const PatchClaimPoll patch = PatchClaimPoll::fromJson(value);
    ZZ_FUZZ_CHECK(patch.sameShownState(patch));
    const TowerTransitPoll tower = TowerTransitPoll::fromJson(value);
    const SurfaceGuidePoll guide = SurfaceGuidePoll::fromJson(value);
    checkTarget(guide.echo);
    checkTarget(guide.instance);
    const PlanetResourcePoll resources = PlanetResourcePoll::fromJson(value);
    ZZ_FUZZ_CHECK(resources.events.size() == objectElements(value, "events"));
    ZZ_FUZZ_CHECK(!std::isnan(resources.progress));
    const SceneAudioCommand command = SceneAudioCommand::fromJson(value);
    ZZ_FUZZ_CHECK(!command.volume || !std::isnan(*command.volume));
    if (!value.is_object()) {
        const Json none = Json::object();
        ZZ_FUZZ_CHECK(patch == PatchClaimPoll::fromJson(none));
        ZZ_FUZZ_CHECK(tower == TowerTransitPoll::empty());
        ZZ_FUZZ_CHECK(guide == SurfaceGuidePoll::empty());
        ZZ_FUZZ_CHECK(resources == PlanetResourcePoll());
        ZZ_FUZZ_CHECK(command.seq == 0 && command.action == "play" && command.cue.empty() && !command.volume);
    }
}

void walk(const Json& value, int depth) {
    checkRecords(value);
    if (depth == 0 || !value.is_structured()) {
        return;
    }
    for (const Json& member : value) {
        walk(member, depth - 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<std::string> reply = zz_fuzz::text(data, size);
    walk(kessal_reply::pollReply(reply), 8);
    const Json document = zz_fuzz::parse(data, size);
    if (!document.is_discarded() && !document.is_object()) {
        walk(document, 8);
    }
    return 0;
}
