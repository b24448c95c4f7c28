#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/json_store.h"
#include "echo/echo_poll.h"
#include "echo/echo_trait.h"

class KessalEngine;

// The player's codex as "echo_codex.json" keeps it: the captured species, the eight-slot party, the active slot
// and the captured emoji persona ids.
struct EchoCodex {
    std::vector<EchoCodexEntry> entries;
    EchoLoadout loadout = emptyEchoLoadout();
    std::int64_t activeIndex = -1;
    std::set<std::int64_t> unlockedEmojiIds;

    // Every usable part of the file's object: entries and slots that decode, ids that are numbers above 0, then
    // the persona ids of the entries. A value of the wrong kind is left out and sets `damaged`.
    static EchoCodex fromJson(const nlohmann::ordered_json& object, bool* damaged = nullptr);
    // "active_index", "entries", "unlocked_emoji_ids" (ascending), "loadout" (eight slots with "index",
    // "trait_key", "called" and, when the slot has one, "trait").
    nlohmann::ordered_json toJson() const;

    bool operator==(const EchoCodex&) const = default;
};

// The application's copy of the echo codex. The engine keeps the live codex while the world runs; the store
// persists it, hands it to the engine at every world boot and takes the engine's codex back after each change.
// The store never saves by itself: callers save after they change it. The revision goes up whenever the content
// changes (a load, a merge or a capture). UI thread only.
class EchoCodexStore : public JsonStore {
    Q_OBJECT
public:
    static EchoCodexStore& instance();

    const EchoCodex& codex() const { return m_codex; }
    const std::vector<EchoCodexEntry>& entries() const { return m_codex.entries; }
    const EchoLoadout& loadout() const { return m_codex.loadout; }
    std::int64_t activeIndex() const { return m_codex.activeIndex; }
    const std::set<std::int64_t>& unlockedEmojiIds() const { return m_codex.unlockedEmojiIds; }

    // Replaces the entries, slots and active slot with the file's; a missing or unreadable file leaves them
    // reset and the unlocked ids as they were. A file usable only in part is kept aside before the next save.
    void load();
    // Writes toPersistJSON() to the file; a failure is logged and told to the user once, the codex stays.
    void save();
    // load(), then hands the persisted codex to the engine (the world boot). Throws KessalError from the engine.
    void loadIntoEngine(KessalEngine& engine);
    // After the engine accepted a party change: merges its codex and saves. Throws KessalError from the engine.
    void keepEngineCodex(KessalEngine& engine);

    // The compact file text, also what the engine takes as its codex.
    std::string toPersistJSON() const;
    // Merges the engine's codex reply: a higher count wins, new species are added, the entries are sorted by
    // codex number and the reply's slots replace theirs. Does not save. A malformed reply ends the merge
    // silently; what was merged before stays.
    void mergeFromEngineJSON(const std::string& text);
    // Records one capture the engine reported; `count` is the engine's total for the species. Does not save.
    void recordAbsorb(const EchoTrait& trait, std::int64_t count);
    // The slot the player instructs, -1 for none. Does not save.
    void setActiveIndex(std::int64_t index);

    bool isEmojiCaptured(std::int64_t id) const { return m_codex.unlockedEmojiIds.contains(id); }
    std::int64_t totalCaptured() const;

private:
    EchoCodexStore();
    void replaceCodex(EchoCodex codex);

    EchoCodex m_codex;
};
