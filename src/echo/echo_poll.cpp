#include "echo/echo_poll.h"

#include "echo/echo_json_fields.h"
#include "engine/kessal_error.h"
#include "engine/kessal_json.h"

namespace {

using Json = nlohmann::ordered_json;

std::optional<EchoTrait> optionalTrait(const Json& object, std::string_view key) {
    const Json* value = echo_json::present(object, key);
    return value != nullptr ? std::optional<EchoTrait>(EchoTrait::fromJson(*value)) : std::nullopt;
}

}  // namespace

EchoLoadoutSlot EchoLoadoutSlot::emptyAt(std::int64_t position) {
    EchoLoadoutSlot slot;
    slot.index = position;
    return slot;
}

EchoLoadoutSlot EchoLoadoutSlot::fromJson(const Json& object) {
    echo_json::requireObject(object, "a loadout slot");
    EchoLoadoutSlot slot;
    slot.index = echo_json::intAt(object, "index", 0);
    const std::string storedKey = echo_json::textAt(object, "trait_key", "");
    slot.traitKey = EchoTrait::normalizeTraitKey(storedKey);
    slot.trait = optionalTrait(object, "trait");
    slot.assigned = echo_json::flagAt(object, "assigned") || !storedKey.empty();
    slot.called = echo_json::flagAt(object, "called");
    return slot;
}

EchoLoadout emptyEchoLoadout() {
    EchoLoadout loadout;
    for (std::size_t i = 0; i < loadout.size(); ++i) {
        loadout[i] = EchoLoadoutSlot::emptyAt(static_cast<std::int64_t>(i));
    }
    return loadout;
}

EchoPoll EchoPoll::fromJson(const Json& object) {
    echo_json::requireObject(object, "an echo poll");
    EchoPoll poll;
    poll.loose = echo_json::intAt(object, "loose", 0);
    poll.following = echo_json::present(object, "following") != nullptr ? echo_json::intAt(object, "following", 0)
                                                                        : echo_json::intAt(object, "squad", 0);
    poll.maxSlots = echo_json::intAt(object, "max_slots", 8);
    poll.mode = echo_json::textAt(object, "mode", "follow");
    poll.combatMode = echo_json::textAt(object, "combat_mode", "repair");
    poll.activeIndex = echo_json::intAt(object, "active_index", -1);
    if (const Json* list = echo_json::present(object, "loadout")) {
        if (!list->is_array()) {
            throw KessalTypeError("\"loadout\" is not a list");
        }
        for (std::size_t i = 0; i < poll.loadout.size() && i < list->size(); ++i) {
            if ((*list)[i].is_object()) {
                poll.loadout[i] = EchoLoadoutSlot::fromJson((*list)[i]);
            }
        }
    }
    poll.pendingAssign = echo_json::flagAt(object, "pending_assign");
    poll.loadoutLimp = echo_json::flagAt(object, "loadout_limp");
    poll.pendingTrait = optionalTrait(object, "pending_trait");
    poll.instanceActive = echo_json::flagAt(object, "instance_active");
    poll.instanceAssault = echo_json::flagAt(object, "instance_assault");
    poll.instanceTargets = echo_json::intAt(object, "instance_targets", 0);
    return poll;
}

const EchoPoll& EchoPoll::empty() {
    static const EchoPoll poll;
    return poll;
}
