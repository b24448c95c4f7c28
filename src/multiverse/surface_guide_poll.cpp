#include "multiverse/surface_guide_poll.h"

#include "engine/json_read.h"
#include "engine/kessal_json.h"

using json_read::boolAt;
using json_read::doubleAt;

namespace {

const nlohmann::ordered_json& memberOrNull(const nlohmann::ordered_json& object, const char* key) {
    static const nlohmann::ordered_json null;
    if (!object.is_object()) {
        return null;
    }
    const auto found = object.find(key);
    return found == object.end() ? null : *found;
}

}  // namespace

SurfaceGuideTarget SurfaceGuideTarget::fromJson(const nlohmann::ordered_json& object) {
    const SurfaceGuideTarget defaults;
    SurfaceGuideTarget target;
    target.active = boolAt(object, "active");
    target.bearingDeg = doubleAt(object, "bearing_deg", defaults.bearingDeg);
    target.anchorX = doubleAt(object, "anchor_x", defaults.anchorX);
    target.anchorY = doubleAt(object, "anchor_y", defaults.anchorY);
    target.targetX = doubleAt(object, "target_x", defaults.targetX);
    target.targetY = doubleAt(object, "target_y", defaults.targetY);
    return target;
}

SurfaceGuidePoll SurfaceGuidePoll::fromJson(const nlohmann::ordered_json& object) {
    return {SurfaceGuideTarget::fromJson(memberOrNull(object, "echo")),
            SurfaceGuideTarget::fromJson(memberOrNull(object, "instance"))};
}

const SurfaceGuidePoll& SurfaceGuidePoll::empty() {
    static const SurfaceGuidePoll poll;
    return poll;
}
