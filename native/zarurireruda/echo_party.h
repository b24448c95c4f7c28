#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "zarurireruda/echo_trait.h"

namespace zarurireruda {

inline constexpr int32_t kLoadoutSlots = 8;

// The engine-side codex of captured species, the eight-slot party and the echo just absorbed.
class EchoParty {
public:
    struct Capture {
        int64_t count = 0;         // captures of the species, this one included
        bool firstUnlock = false;  // the species had never been captured
    };

    // Records a magnet capture; the echo waits for a slot until it is assigned or another one is absorbed.
    Capture capture(const EchoTrait& trait);

    // Each is false (and changes nothing) for a slot outside 0..7 or when there is nothing to do.
    bool assignTrait(int32_t slot, const std::string& traitKey);  // the key must be in the codex
    bool assignPending(int32_t slot);
    bool clearSlot(int32_t slot);
    bool setCalled(int32_t slot, bool called);  // calling needs an assigned slot
    // The number of slots changed.
    int32_t callAll();
    int32_t retractAll();
    // 1 when the called echoes went limp, 0 when they recovered, -1 when none is called.
    int32_t toggleLimp();
    // "repair" or "destruction".
    bool setCombatMode(const std::string& mode);
    // A slot 0..7, or -1 for none; anything else is ignored.
    void setActiveIndex(int32_t slot);
    void setFollowing(bool follow) { m_follow = follow; }

    // Takes over the application's persisted codex; text that is not a JSON object changes nothing.
    void loadPersisted(std::string_view text);

    int32_t calledCount() const;
    bool destruction() const { return m_combatMode == "destruction"; }
    int32_t activeIndex() const { return m_activeIndex; }
    // The first called slot, or -1.
    int32_t firstCalledSlot() const;

    // {active_index, entries [{trait, count}], loadout}
    nlohmann::ordered_json codexJson() const;
    // The party keys of the echo poll: mode, combat_mode, active_index, loadout, pending_assign, loadout_limp,
    // pending_trait, following, squad, max_slots.
    nlohmann::ordered_json pollJson() const;

private:
    struct Entry {
        EchoTrait trait;
        int64_t count = 0;
    };
    struct Slot {
        std::string traitKey;  // empty: the slot is free
        std::optional<EchoTrait> trait;
        bool called = false;
    };

    static bool validSlot(int32_t slot) { return slot >= 0 && slot < kLoadoutSlots; }
    const Entry* entryOf(const std::string& key) const;
    nlohmann::ordered_json loadoutJson() const;

    std::vector<Entry> m_entries;  // in capture order
    std::array<Slot, kLoadoutSlots> m_slots{};
    int32_t m_activeIndex = -1;
    std::optional<EchoTrait> m_pending;
    bool m_follow = true;
    bool m_limp = false;
    std::string m_combatMode = "repair";
};

}  // namespace zarurireruda
