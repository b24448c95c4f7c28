/*
 * Keeps a party of echoes: a codex of species with counts, a fixed loadout of slots, and the trait
 * captured last, which waits for a slot. A capture updates the codex and the pending trait;
 * assignPending or assignTrait then fills a slot, and setCalled or callAll calls it out. The limp
 * flag has meaning only while a slot is called out, so the changes that can end the last call
 * clear it. loadPersisted rebuilds codex and loadout from the form that codexJson writes. There is
 * no locking here; the exports hold the state lock around each call.
 */
#include "zarurireruda/echo_party.h"

#include <algorithm>
#include <utility>

namespace zarurireruda {
namespace {

using Json = nlohmann::ordered_json;

// Lets a missing key be read as null, where operator[] on a const object requires the key to
// exist. The pointer refers into the object and lives no longer than it.
const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

// The trait becomes pending even when its species is already known, replacing one that still
// waits. Species are compared by key: with two of a kind in the codex, another capture returns
// count 3 and false, while a new species returns 1 and true.
EchoParty::Capture EchoParty::capture(const EchoTrait& trait) {
    m_pending = trait;
    const std::string key = trait.key();
    for (Entry& entry : m_entries) {
        if (entry.trait.key() == key) {
            return Capture{++entry.count, false};
        }
    }
    m_entries.push_back(Entry{trait, 1});
    return Capture{1, true};
}

// Only species already in the codex can be assigned. The key is normalised before the lookup, and
// the slot stores that form. The slot's called flag is kept, so replacing the trait of an echo
// that is out leaves the slot called out.
bool EchoParty::assignTrait(int32_t slot, const std::string& traitKey) {
    const std::string key = normalizeTraitKey(traitKey);
    const Entry* entry = entryOf(key);
    if (!validSlot(slot) || entry == nullptr) {
        return false;
    }
    Slot& target = m_slots[static_cast<std::size_t>(slot)];
    target.traitKey = key;
    target.trait = entry->trait;
    return true;
}

bool EchoParty::assignPending(int32_t slot) {
    if (!validSlot(slot) || !m_pending) {
        return false;
    }
    Slot& target = m_slots[static_cast<std::size_t>(slot)];
    target.traitKey = m_pending->key();
    target.trait = *m_pending;
    // Cleared only after key and trait have been copied out of it. assignTrait, by contrast,
    // leaves the pending trait waiting.
    m_pending.reset();
    return true;
}

bool EchoParty::clearSlot(int32_t slot) {
    if (!validSlot(slot)) {
        return false;
    }
    // Resetting the whole slot also drops its called flag, so this may have been the last echo
    // out; hence the limp check that follows. The active index is not touched, even if it names
    // this slot.
    m_slots[static_cast<std::size_t>(slot)] = Slot{};
    if (calledCount() == 0) {
        m_limp = false;
    }
    return true;
}

bool EchoParty::setCalled(int32_t slot, bool called) {
    if (!validSlot(slot)) {
        return false;
    }
    Slot& target = m_slots[static_cast<std::size_t>(slot)];
    // An empty slot cannot be called out, but it can be stowed. This keeps the rule that a called
    // slot has a trait key.
    if (called && target.traitKey.empty()) {
        return false;
    }
    target.called = called;
    if (calledCount() == 0) {
        m_limp = false;
    }
    return true;
}

// Counts only the slots that change: with three filled slots, one of them already out, the result
// is 2, and a second call gives 0.
int32_t EchoParty::callAll() {
    int32_t changed = 0;
    for (Slot& slot : m_slots) {
        if (!slot.traitKey.empty() && !slot.called) {
            slot.called = true;
            ++changed;
        }
    }
    return changed;
}

int32_t EchoParty::retractAll() {
    int32_t changed = 0;
    for (Slot& slot : m_slots) {
        if (slot.called) {
            slot.called = false;
            ++changed;
        }
    }
    m_limp = false;
    return changed;
}

int32_t EchoParty::toggleLimp() {
    if (calledCount() == 0) {
        return -1;
    }
    m_limp = !m_limp;
    return m_limp ? 1 : 0;
}

// The match is exact, including case. Any other text leaves the current mode in place.
bool EchoParty::setCombatMode(const std::string& mode) {
    if (mode != "repair" && mode != "destruction") {
        return false;
    }
    m_combatMode = mode;
    return true;
}

void EchoParty::setActiveIndex(int32_t slot) {
    if (slot == -1 || validSlot(slot)) {
        m_activeIndex = slot;
    }
}

// Parsing with exceptions off turns malformed text into a value that is not an object, so nothing
// has changed when this returns early. Any object replaces codex, loadout and active index as a
// whole: "{}" empties them. The pending trait, follow setting and combat mode are kept.
void EchoParty::loadPersisted(std::string_view text) {
    const Json codex = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!codex.is_object()) {
        return;
    }
    std::vector<Entry> entries;
    if (const Json* list = member(codex, "entries"); list != nullptr && list->is_array()) {
        for (const Json& item : *list) {
            if (!item.is_object()) {
                continue;
            }
            const Json* traitValue = member(item, "trait");
            // An item without a readable trait is kept under the default trait, so several such
            // items end up in one entry.
            const EchoTrait trait =
                traitValue != nullptr ? EchoTrait::fromJson(*traitValue).value_or(EchoTrait{}) : EchoTrait{};
            const Json* countValue = member(item, "count");
            const int64_t count = countValue != nullptr ? roundedNumber(*countValue).value_or(0) : 0;
            const auto known = std::find_if(entries.begin(), entries.end(),
                                            [&](const Entry& entry) { return entry.trait.key() == trait.key(); });
            if (known == entries.end()) {
                entries.push_back(Entry{trait, count});
            } else {
                // Repeated species are merged by the larger count, not the sum: 3 and 5 give 5.
                known->count = std::max(known->count, count);
            }
        }
    }
    // Must come before the loadout is read, because entryOf below searches m_entries for traits
    // the slots lack.
    m_entries = std::move(entries);

    std::array<Slot, kLoadoutSlots> slots{};
    if (const Json* list = member(codex, "loadout"); list != nullptr && list->is_array()) {
        // Slots go by position in the list; the "index" field is not read. A shorter list leaves
        // the remaining slots empty, extra items are ignored, and an item that is not an object
        // leaves its own slot empty without shifting the others.
        for (std::size_t i = 0; i < slots.size() && i < list->size(); ++i) {
            const Json& item = (*list)[i];
            if (!item.is_object()) {
                continue;
            }
            Slot& slot = slots[i];
            if (const Json* traitValue = member(item, "trait")) {
                slot.trait = EchoTrait::fromJson(*traitValue);
            }
            if (const Json* key = member(item, "trait_key"); key != nullptr && key->is_string()) {
                slot.traitKey = normalizeTraitKey(key->get<std::string>());
            }
            // A stored key wins over the trait's own; the trait supplies the key only when none
            // was given. In the other direction, a slot with just a key takes its trait from the
            // codex, and if the species is not there it keeps the key without a trait.
            if (slot.traitKey.empty() && slot.trait) {
                slot.traitKey = slot.trait->key();
            }
            if (!slot.trait) {
                if (const Entry* entry = entryOf(slot.traitKey)) {
                    slot.trait = entry->trait;
                }
            }
            const Json* called = member(item, "called");
            // Only the JSON value true counts, not 1 or "true", and only for a slot that has a
            // key.
            slot.called = !slot.traitKey.empty() && called != nullptr && *called == true;
        }
    }
    m_slots = slots;

    m_activeIndex = -1;
    if (const Json* active = member(codex, "active_index")) {
        const int64_t index = roundedNumber(*active).value_or(-1);
        // The range is checked on the 64-bit value before narrowing; cast first, 4294967296 would
        // become slot 0. Anything out of range gives -1.
        setActiveIndex(index >= -1 && index < kLoadoutSlots ? static_cast<int32_t>(index) : -1);
    }
    if (calledCount() == 0) {
        m_limp = false;
    }
}

int32_t EchoParty::calledCount() const {
    return static_cast<int32_t>(std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.called; }));
}

// The lowest slot wins when several are called out; -1 when none is.
int32_t EchoParty::firstCalledSlot() const {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].called) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

Json EchoParty::codexJson() const {
    Json entries = Json::array();
    for (const Entry& entry : m_entries) {
        entries.push_back(Json{{"trait", entry.trait.toJson()}, {"count", entry.count}});
    }
    return Json{{"active_index", m_activeIndex}, {"entries", std::move(entries)}, {"loadout", loadoutJson()}};
}

Json EchoParty::pollJson() const {
    const int32_t called = calledCount();
    // "following" and "squad" both carry the number of called slots, whatever the mode: three
    // echoes out while staying give "following" 3 with "mode" "stay".
    return Json{{"following", called},         {"squad", called},
                {"max_slots", kLoadoutSlots},  {"mode", m_follow ? "follow" : "stay"},
                {"combat_mode", m_combatMode}, {"active_index", m_activeIndex},
                {"loadout", loadoutJson()},    {"pending_assign", m_pending.has_value()},
                {"loadout_limp", m_limp},      {"pending_trait", m_pending ? m_pending->toJson() : Json(nullptr)}};
}

// The result points into m_entries, so it must not be kept across a capture or a load, which can
// move the entries. An empty key finds nothing.
const EchoParty::Entry* EchoParty::entryOf(const std::string& key) const {
    if (key.empty()) {
        return nullptr;
    }
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return entry.trait.key() == key; });
    return found == m_entries.end() ? nullptr : &*found;
}

// Writes empty slots too, so a slot's place in the array equals its index; loadPersisted depends
// on that.
Json EchoParty::loadoutJson() const {
    Json loadout = Json::array();
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const Slot& slot = m_slots[i];
        loadout.push_back(Json{{"index", static_cast<int32_t>(i)},
                               {"trait_key", slot.traitKey},
                               {"trait", slot.trait ? slot.trait->toJson() : Json(nullptr)},
                               {"assigned", !slot.traitKey.empty()},
                               {"called", slot.called}});
    }
    return loadout;
}

}  // namespace zarurireruda
