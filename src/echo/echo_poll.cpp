/*
 * Turns the engine's JSON into echo polls and party slots. EchoPoll::fromJson starts from the
 * member defaults, reads the plain fields and hands each loadout object to
 * EchoLoadoutSlot::fromJson; both use optionalTrait for a trait that may be absent. Errors are not
 * caught here, so one bad slot fails the whole poll.
 */
#include "echo/echo_poll.h"

#include "base/json_member.h"
#include "base/kessal_error.h"
#include "base/kessal_json.h"

namespace {

using Json = nlohmann::ordered_json;

// Absence gives nullopt, while an exception from EchoTrait::fromJson passes through and is not
// taken for a missing trait.
std::optional<EchoTrait> optionalTrait(const Json& object, std::string_view key) {
    const Json* value = json_member::at(object, key);
    return value != nullptr ? std::optional<EchoTrait>(EchoTrait::fromJson(*value)) : std::nullopt;
}

}  // namespace

EchoLoadoutSlot EchoLoadoutSlot::emptyAt(std::int64_t position) {
    EchoLoadoutSlot slot;
    slot.index = position;
    return slot;
}

EchoLoadoutSlot EchoLoadoutSlot::fromJson(const Json& object) {
    json_member::requireObject(object, "a loadout slot");
    EchoLoadoutSlot slot;
    slot.index = json_member::checkedInt64At(object, "index", json_member::IntRule::Round).value_or(0);
    const std::string storedKey = json_member::checkedStringAt(object, "trait_key").value_or(std::string());
    slot.traitKey = EchoTrait::normalizeTraitKey(storedKey);
    slot.trait = optionalTrait(object, "trait");
    // The stored key outweighs the flag: "assigned" false with a non-empty "trait_key" still gives
    // true. The test uses the key as stored, before normalising. Without a "trait" member such a
    // slot is assigned but has no trait, which echoSlotState reports as zarniked.
    slot.assigned = json_member::boolAt(object, "assigned").value_or(false) || !storedKey.empty();
    slot.called = json_member::boolAt(object, "called").value_or(false);
    return slot;
}

EchoLoadout emptyEchoLoadout() {
    EchoLoadout loadout;
    for (std::size_t i = 0; i < loadout.size(); ++i) {
        // A default slot has index 0, so each position has to be written in explicitly.
        loadout[i] = EchoLoadoutSlot::emptyAt(static_cast<std::int64_t>(i));
    }
    return loadout;
}

EchoPoll EchoPoll::fromJson(const Json& object) {
    json_member::requireObject(object, "an echo poll");
    EchoPoll poll;
    poll.loose = json_member::checkedInt64At(object, "loose", json_member::IntRule::Round).value_or(0);
    // The choice depends on whether "following" is there, not on its value: a 0 stays 0 and does
    // not fall back to "squad".
    poll.following = json_member::at(object, "following") != nullptr
                         ? json_member::checkedInt64At(object, "following", json_member::IntRule::Round).value_or(0)
                         : json_member::checkedInt64At(object, "squad", json_member::IntRule::Round).value_or(0);
    poll.maxSlots = json_member::checkedInt64At(object, "max_slots", json_member::IntRule::Round).value_or(8);
    poll.mode = json_member::checkedStringAt(object, "mode").value_or("follow");
    poll.combatMode = json_member::checkedStringAt(object, "combat_mode").value_or("repair");
    poll.activeIndex = json_member::checkedInt64At(object, "active_index", json_member::IntRule::Round).value_or(-1);
    if (const Json* list = json_member::at(object, "loadout")) {
        if (!list->is_array()) {
            throw KessalTypeError("\"loadout\" is not a list");
        }
        // Stops at the shorter of the two lists: three elements fill positions 0 to 2 and leave 3
        // to 7 as the empty slots made by the member's initialiser, while a ninth element is
        // ignored.
        for (std::size_t i = 0; i < poll.loadout.size() && i < list->size(); ++i) {
            if ((*list)[i].is_object()) {
                poll.loadout[i] = EchoLoadoutSlot::fromJson((*list)[i]);
            }
        }
    }
    poll.pendingAssign = json_member::boolAt(object, "pending_assign").value_or(false);
    poll.loadoutLimp = json_member::boolAt(object, "loadout_limp").value_or(false);
    poll.pendingTrait = optionalTrait(object, "pending_trait");
    poll.instanceActive = json_member::boolAt(object, "instance_active").value_or(false);
    poll.instanceAssault = json_member::boolAt(object, "instance_assault").value_or(false);
    poll.instanceTargets =
        json_member::checkedInt64At(object, "instance_targets", json_member::IntRule::Round).value_or(0);
    return poll;
}

const EchoPoll& EchoPoll::empty() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const EchoPoll poll;
    return poll;
}
