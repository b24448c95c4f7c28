// Echoes: the wild echoes of the planet, the magnet, the codex and the eight-slot party.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "zarurireruda/call_entry.h"
#include "zarurireruda/engines.h"
#include "zarurireruda/last_error.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"
#include "zarurireruda/surface_play.h"
#include "zarurireruda/surface_play_reply.h"

using namespace zarurireruda;

namespace {

using Json = nlohmann::ordered_json;

// The patch scene's targets, spread around its patch.
constexpr int32_t kInstanceTargets = 3;

// A party change that reports a count or a flag; a refusal (0) sets the handle's error.
template <typename Change>
int32_t partyChange(uint64_t handle, const char* refusal, Change&& change) {
    // The lock is held from the lookup to the error, so the change and its refusal text belong
    // together. A missing engine also gives 0, so a caller cannot tell it from a refusal by the
    // result alone.
    const Held held = lockState();
    EngineState* engine = engineOrNoEngine(held, handle);
    if (engine == nullptr) {
        return 0;
    }
    const int32_t result = change(surfacePlayOf(held, handle, *engine).party);
    // Callers pass a null refusal where 0 is an ordinary count, such as callAll with nobody left
    // to call. A non-zero result writes no error and clears none.
    if (result == 0 && refusal != nullptr) {
        setError(held, handle, refusal);
    }
    return result;
}

// For changes that report nothing back. The callback runs under the lock of withEngine and gets
// only the party, not the rest of the surface play.
template <typename Change>
void partySet(uint64_t handle, Change&& change) {
    withEngine(handle,
               [&](const Held& held, EngineState& engine) { change(surfacePlayOf(held, handle, engine).party); });
}

// Merges three sources into one flat object: the wild echoes, the party's own poll fields and the
// patch scene. The party's keys are copied one by one to the top level, so a key added to pollJson
// appears here too and must not collide with "loose" or an "instance_" key.
Json echoPollJson(const SurfacePlay& play, const EngineState& engine) {
    const bool inside = play.patchScene.has_value();
    // An assault needs both an open patch scene and a party in destruction mode; the mode alone
    // changes nothing in these fields.
    const bool assault = inside && play.party.destruction();
    Json poll{{"loose", static_cast<int32_t>(play.wild.live(engine.world.current, play.surfaceTime).size())}};
    const Json party = play.party.pollJson();
    for (const auto& [key, value] : party.items()) {
        poll[key] = value;
    }
    poll["instance_active"] = inside;
    poll["instance_assault"] = assault;
    poll["instance_targets"] = inside ? kInstanceTargets : 0;
    poll["instance_radius"] = kPatchRadius;
    poll["instance_target_id"] = inside ? 0 : -1;
    // Can be -1 even during an assault, when no slot is called out.
    poll["instance_striker"] = assault ? play.party.firstCalledSlot() : -1;
    return poll;
}

// Absorbs the nearest wild echo within magnet reach of the player on the surface.
Json tryMagnet(SurfacePlay& play, const EngineState& engine) {
    const Cell& cell = engine.world.current;
    // The magnet works only on the surface, outside a patch scene and outside a transit.
    if (onSurface(engine) && !play.patchScene && !play.transit) {
        const auto echo = play.wild.nearest(cell, play.surfaceTime, playerOf(engine));
        // The range is inclusive: an echo at exactly kMagnetRange is taken. Only the one returned
        // by nearest is tried.
        if (echo && planeDistance(echo->position, playerOf(engine)) <= kMagnetRange) {
            // The capture gets the same cell and surface time as the search, so the index refers
            // to the same set of echoes. The wild echo is marked as taken and the party credited
            // under one lock, so a poll cannot see one without the other.
            play.wild.capture(cell, echo->index, play.surfaceTime);
            const EchoParty::Capture capture = play.party.capture(echo->trait);
            return Json{{"ok", true},
                        {"trait", echo->trait.toJson()},
                        {"count", capture.count},
                        {"first_unlock", capture.firstUnlock}};
        }
    }
    // The failures share this reply: wrong place, no echo, or one too far away. The caller sees
    // them only in the JSON, as the handle's last error is not set here.
    return Json{{"ok", false}, {"error", "No echo in range"}};
}

}  // namespace

// {active_index, entries [{trait, count}], loadout [8 × {index, trait_key, trait, assigned, called}]}
extern "C" char* KessalEchoCodexJSON(uint64_t handle) {
    return callExport<KessalExport::KessalEchoCodexJSON>(
        [&] {
            return surfacePlayReply(handle, [](SurfacePlay& play, EngineState&) { return play.party.codexJson(); });
        },
        handle);
}

extern "C" char* KessalEchoPollJSON(uint64_t handle) {
    return callExport<KessalExport::KessalEchoPollJSON>([&] { return surfacePlayReply(handle, echoPollJson); }, handle);
}

// The application's persisted codex; malformed text is ignored.
extern "C" void KessalEchoLoadCodexJSON(uint64_t handle, const char* codexJson) {
    callExport<KessalExport::KessalEchoLoadCodexJSON>(
        [&] {
            // Null is dropped here, because loadPersisted takes a string_view, which cannot be
            // built from null. Text that is not a JSON object is turned away inside loadPersisted
            // and leaves the party as it was.
            partySet(handle, [&](EchoParty& party) {
                if (codexJson != nullptr) {
                    party.loadPersisted(codexJson);
                }
            });
        },
        handle, codexJson);
}

// On success the captured trait also becomes the party's pending one, which
// KessalEchoAssignPending can then put into a slot. A second capture before that replaces it.
extern "C" char* KessalEchoTryMagnet(uint64_t handle) {
    return callExport<KessalExport::KessalEchoTryMagnet>([&] { return surfacePlayReply(handle, tryMagnet); }, handle);
}

extern "C" void KessalEchoSetFollow(uint64_t handle) {
    callExport<KessalExport::KessalEchoSetFollow>(
        [&] { partySet(handle, [](EchoParty& party) { party.setFollowing(true); }); }, handle);
}

extern "C" void KessalEchoSetStay(uint64_t handle) {
    callExport<KessalExport::KessalEchoSetStay>(
        [&] { partySet(handle, [](EchoParty& party) { party.setFollowing(false); }); }, handle);
}

// Takes a valid slot or -1 for none. Other values are ignored without an error, so the former
// index stays.
extern "C" void KessalEchoSetActiveIndex(uint64_t handle, int32_t slot) {
    callExport<KessalExport::KessalEchoSetActiveIndex>(
        [&] { partySet(handle, [&](EchoParty& party) { party.setActiveIndex(slot); }); }, handle, slot);
}

// The number of echoes called out.
extern "C" int32_t KessalEchoCallAll(uint64_t handle) {
    return callExport<KessalExport::KessalEchoCallAll>(
        [&] { return partyChange(handle, nullptr, [](EchoParty& party) { return party.callAll(); }); }, handle);
}

// The number of echoes stowed.
extern "C" int32_t KessalEchoRetractAll(uint64_t handle) {
    return callExport<KessalExport::KessalEchoRetractAll>(
        [&] { return partyChange(handle, nullptr, [](EchoParty& party) { return party.retractAll(); }); }, handle);
}

extern "C" int32_t KessalEchoSetLoadoutCalled(uint64_t handle, int32_t slot, int32_t called) {
    // Any non-zero value calls the echo out. Stowing an empty but valid slot succeeds; only
    // calling one out is refused, and a slot out of range gets the same error text.
    return callExport<KessalExport::KessalEchoSetLoadoutCalled>(
        [&] {
            return partyChange(handle, "No echo in that slot",
                               [&](EchoParty& party) { return party.setCalled(slot, called != 0) ? 1 : 0; });
        },
        handle, slot, called);
}

extern "C" int32_t KessalEchoClearLoadoutSlot(uint64_t handle, int32_t slot) {
    return callExport<KessalExport::KessalEchoClearLoadoutSlot>(
        [&] {
            // Clearing a slot that is already empty still returns 1; only a slot out of range is
            // refused.
            return partyChange(handle, "No such slot", [&](EchoParty& party) { return party.clearSlot(slot) ? 1 : 0; });
        },
        handle, slot);
}

// 1 only for a slot 0..7 and a species of the codex.
extern "C" int32_t KessalEchoAssignLoadoutTrait(uint64_t handle, int32_t slot, const char* traitKey) {
    return callExport<KessalExport::KessalEchoAssignLoadoutTrait>(
        [&] {
            return partyChange(handle, "That echo is not in the codex", [&](EchoParty& party) {
                // Null is tested before assignTrait, whose std::string parameter must not be built
                // from a null pointer. A bad slot, a null key and an unknown species share one
                // error text.
                return traitKey != nullptr && party.assignTrait(slot, traitKey) ? 1 : 0;
            });
        },
        handle, slot, traitKey);
}

extern "C" int32_t KessalEchoAssignPending(uint64_t handle, int32_t slot) {
    return callExport<KessalExport::KessalEchoAssignPending>(
        [&] {
            // Works once per capture, since assigning uses up the pending trait. A slot out of
            // range is refused too and keeps the trait waiting.
            return partyChange(handle, "No echo waiting for a slot",
                               [&](EchoParty& party) { return party.assignPending(slot) ? 1 : 0; });
        },
        handle, slot);
}

// 1 limp, 0 recovered, -1 with no echo called out.
extern "C" int32_t KessalEchoToggleLoadoutLimp(uint64_t handle) {
    return callExport<KessalExport::KessalEchoToggleLoadoutLimp>(
        [&] {
            // Does not go through partyChange, which would take the result 0, meaning recovered,
            // for a refusal and set an error.
            const Held held = lockState();
            EngineState* engine = engineOrNoEngine(held, handle);
            return engine == nullptr ? -1 : surfacePlayOf(held, handle, *engine).party.toggleLimp();
        },
        handle);
}

// 1 for "repair" or "destruction", else 0.
extern "C" int32_t KessalEchoSetCombatMode(uint64_t handle, const char* mode) {
    return callExport<KessalExport::KessalEchoSetCombatMode>(
        [&] {
            return partyChange(handle, "Unknown combat mode",
                               [&](EchoParty& party) { return mode != nullptr && party.setCombatMode(mode) ? 1 : 0; });
        },
        handle, mode);
}
