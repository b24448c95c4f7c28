#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "echo/echo_trait.h"

// One party slot as the engine or the codex file reports it.
struct EchoLoadoutSlot {
    std::int64_t index = 0;
    std::string traitKey;  // normalised with EchoTrait::normalizeTraitKey
    std::optional<EchoTrait> trait;
    bool assigned = false;
    bool called = false;

    // The empty slot at a party position.
    static EchoLoadoutSlot emptyAt(std::int64_t position);
    // "assigned" is true when the JSON says true or the stored key is not empty. Throws KessalTypeError for a
    // value of the wrong kind.
    static EchoLoadoutSlot fromJson(const nlohmann::ordered_json& object);

    bool operator==(const EchoLoadoutSlot&) const = default;
};

inline constexpr std::size_t kEchoPartySlots = 8;
using EchoLoadout = std::array<EchoLoadoutSlot, kEchoPartySlots>;

// Eight empty slots with the indexes 0..7.
EchoLoadout emptyEchoLoadout();

// The engine's current echo and party state.
struct EchoPoll {
    std::int64_t loose = 0;      // wild echoes nearby
    std::int64_t following = 0;  // echoes following the player
    std::int64_t maxSlots = 8;
    std::string mode = "follow";        // "follow" or "stay"
    std::string combatMode = "repair";  // "repair" or "destruction"
    std::int64_t activeIndex = -1;
    // The eight party slots by position ("slots" is a Qt keyword, so the field is named after its JSON key).
    EchoLoadout loadout = emptyEchoLoadout();
    bool pendingAssign = false;
    bool loadoutLimp = false;
    std::optional<EchoTrait> pendingTrait;
    bool instanceActive = false;
    bool instanceAssault = false;
    std::int64_t instanceTargets = 0;

    // "following" falls back to "squad"; "loadout" fills the eight slots by position (an element that is not
    // an object, or a missing one, gives the empty slot of that position). Throws KessalTypeError for a value
    // of the wrong kind, so the caller can treat the reply as unreadable.
    static EchoPoll fromJson(const nlohmann::ordered_json& object);
    // The poll before any engine read: every default.
    static const EchoPoll& empty();

    bool destructionMode() const { return combatMode == "destruction"; }

    bool operator==(const EchoPoll&) const = default;
};
