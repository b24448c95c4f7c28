/*
 * Reads the guide poll leniently: every field falls back by itself, so one bad value does not
 * spoil the rest of its target or the other target.
 */
#include "multiverse/surface_guide_poll.h"

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace {

const nlohmann::ordered_json& memberOrNull(const nlohmann::ordered_json& object, const char* key) {
    // Static because a reference to it is returned; a local would be gone by then. A reference to
    // a found member lasts only as long as the caller's object.
    static const nlohmann::ordered_json null;
    if (!object.is_object()) {
        return null;
    }
    const auto found = object.find(key);
    return found == object.end() ? null : *found;
}

}  // namespace

SurfaceGuideTarget SurfaceGuideTarget::fromJson(const nlohmann::ordered_json& object) {
    // The fallbacks come from a default-built target, so the member initialisers remain their
    // single source.
    const SurfaceGuideTarget defaults;
    SurfaceGuideTarget target;
    target.active = json_member::boolAt(object, "active").value_or(false);
    target.bearingDeg = json_member::doubleAt(object, "bearing_deg").value_or(defaults.bearingDeg);
    target.anchorX = json_member::doubleAt(object, "anchor_x").value_or(defaults.anchorX);
    target.anchorY = json_member::doubleAt(object, "anchor_y").value_or(defaults.anchorY);
    target.targetX = json_member::doubleAt(object, "target_x").value_or(defaults.targetX);
    target.targetY = json_member::doubleAt(object, "target_y").value_or(defaults.targetY);
    return target;
}

SurfaceGuidePoll SurfaceGuidePoll::fromJson(const nlohmann::ordered_json& object) {
    // A missing "echo" arrives as null and becomes an inactive target, which resolveGuideArrowSpec
    // passes over.
    return {SurfaceGuideTarget::fromJson(memberOrNull(object, "echo")),
            SurfaceGuideTarget::fromJson(memberOrNull(object, "instance"))};
}

const SurfaceGuidePoll& SurfaceGuidePoll::empty() {
    static const SurfaceGuidePoll poll;
    return poll;
}
