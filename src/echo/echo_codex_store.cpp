/*
 * Reads, merges and writes the player's echo codex. A change is made on a separate EchoCodex and
 * handed to replaceCodex(), which raises the revision only if the content differs. The file is
 * decoded piece by piece, so one bad value costs only itself, while a KessalTypeError in the
 * engine's reply ends the merge. At world boot loadIntoEngine() reads the file before the engine
 * gets the codex; later keepEngineCodex() merges the engine's state back and saves it.
 */
#include "echo/echo_codex_store.h"

#include <algorithm>
#include <map>

#include "base/json_member.h"
#include "base/kessal_error.h"
#include "base/kessal_json.h"
#include "echo/echo_capture_count.h"
#include "engine/kessal_engine.h"

namespace {

using Json = nlohmann::ordered_json;

void sortByDexNumber(std::vector<EchoCodexEntry>& entries) {
    // The sort is stable, so entries with equal codex numbers keep their order.
    std::stable_sort(entries.begin(), entries.end(), [](const EchoCodexEntry& a, const EchoCodexEntry& b) {
        return a.trait.dexNumber() < b.trait.dexNumber();
    });
}

// The set ignores an id it already holds, so repeating this for a trait changes nothing.
void unlockPersona(std::set<std::int64_t>& ids, const EchoTrait& trait) {
    if (const std::optional<std::int64_t> id = trait.emojiPersonaId()) {
        ids.insert(*id);
    }
}

// The array under the key; none when it is missing or null. Anything else throws.
const Json* listAt(const Json& object, std::string_view key) {
    const Json* list = json_member::at(object, key);
    if (list != nullptr && !list->is_array()) {
        throw KessalTypeError("\"" + std::string(key) + "\" is not a list");
    }
    return list;
}

Json slotJson(const EchoLoadoutSlot& slot) {
    Json object{{"index", slot.index}, {"trait_key", slot.traitKey}, {"called", slot.called}};
    if (slot.trait) {
        object["trait"] = slot.trait->toJson();
    }
    return object;
}

}  // namespace

EchoCodex EchoCodex::fromJson(const Json& object, bool* damaged) {
    EchoCodex codex;
    bool skipped = false;
    // Runs one read; a value of the wrong kind is left out.
    const auto attempt = [&skipped](const auto& read) {
        // A read that throws before it assigns leaves its target at the default, and the reads
        // after it still run. Other kinds of exception are not caught here and leave fromJson().
        try {
            read();
        } catch (const KessalTypeError&) {
            skipped = true;
        }
    };
    attempt([&] { json_member::requireObject(object, "a record"); });
    attempt([&] {
        codex.activeIndex =
            json_member::checkedInt64At(object, "active_index", json_member::IntRule::Round).value_or(-1);
    });
    const Json* entries = nullptr;
    // The pointer stays null when the read throws. A value that is not a list therefore skips the
    // loop and counts as damage, while a missing one just skips the loop.
    attempt([&] { entries = listAt(object, "entries"); });
    if (entries != nullptr) {
        for (const Json& item : *entries) {
            // Elements that are not objects are skipped; they do not make the file damaged.
            if (item.is_object()) {
                attempt([&] { codex.entries.push_back(EchoCodexEntry::fromJson(item)); });
            }
        }
    }
    const Json* loadout = nullptr;
    attempt([&] { loadout = listAt(object, "loadout"); });
    if (loadout != nullptr) {
        // Slots are matched by their place in the list. The loop ends with the shorter list: a
        // file with three slots leaves the other five as emptyEchoLoadout() made them, and surplus
        // slots are ignored.
        for (std::size_t i = 0; i < codex.loadout.size() && i < loadout->size(); ++i) {
            if ((*loadout)[i].is_object()) {
                attempt([&] { codex.loadout[i] = EchoLoadoutSlot::fromJson((*loadout)[i]); });
            }
        }
    }
    const Json* ids = nullptr;
    attempt([&] { ids = listAt(object, "unlocked_emoji_ids"); });
    if (ids != nullptr) {
        for (const Json& item : *ids) {
            if (item.is_null()) {
                continue;
            }
            attempt([&] {
                // A string or a boolean counts as damage, but a number that is 0, negative or not
                // convertible is dropped silently. From [7, 7, 0, "x"] the set gets 7 alone and
                // the flag is set because of "x".
                if (!item.is_number()) {
                    throw KessalTypeError("a number was expected");
                }
                if (const std::int64_t id = json_member::toInt64(item, json_member::IntRule::Round).value_or(0);
                    id > 0) {
                    codex.unlockedEmojiIds.insert(id);
                }
            });
        }
    }
    // Done after both lists are read, so a persona among the entries counts as captured even when
    // the file's id list lacks it.
    for (const EchoCodexEntry& entry : codex.entries) {
        unlockPersona(codex.unlockedEmojiIds, entry.trait);
    }
    if (damaged != nullptr) {
        *damaged = skipped;
    }
    return codex;
}

Json EchoCodex::toJson() const {
    Json entryList = Json::array();
    for (const EchoCodexEntry& entry : entries) {
        entryList.push_back(entry.toJson());
    }
    Json slotList = Json::array();
    for (const EchoLoadoutSlot& slot : loadout) {
        slotList.push_back(slotJson(slot));
    }
    // Each inner pair starts with a string, which makes the JSON library build an object here and
    // not an array.
    return Json{{"active_index", activeIndex},
                {"entries", std::move(entryList)},
                {"unlocked_emoji_ids", Json(unlockedEmojiIds)},
                {"loadout", std::move(slotList)}};
}

EchoCodexStore::EchoCodexStore() : JsonStore(StoreFile::echoCodex) {}

EchoCodexStore& EchoCodexStore::instance() {
    static EchoCodexStore store;
    return store;
}

void EchoCodexStore::replaceCodex(EchoCodex codex) {
    // Without this check, a load or merge that brings nothing new would still raise the revision.
    if (codex == m_codex) {
        return;
    }
    m_codex = std::move(codex);
    raiseRevision();
}

void EchoCodexStore::load() {
    // Without a readable file the codex is reset, keeping the unlocked persona ids.
    EchoCodex codex;
    // These ids survive only if the callback below does not assign. A decoded file replaces the
    // whole codex, ids included.
    codex.unlockedEmojiIds = m_codex.unlockedEmojiIds;
    readDecoded([&codex](const Json& object, bool* damaged) { codex = EchoCodex::fromJson(object, damaged); });
    replaceCodex(std::move(codex));
}

void EchoCodexStore::save() {
    writeFileOrLog(m_codex.toJson());
}

// The engine is asked first, so if it throws, neither the store nor the file is touched. A
// malformed reply does not throw out of the merge, so save() still runs after it.
void EchoCodexStore::keepEngineCodex(KessalEngine& engine) {
    mergeFromEngineJSON(engine.echoCodexJSON());
    save();
}

void EchoCodexStore::loadIntoEngine(KessalEngine& engine) {
    load();
    engine.echoLoadCodexJSON(toPersistJSON());
}

std::string EchoCodexStore::toPersistJSON() const {
    // The arguments ask for compact text (-1), leave non-ASCII characters unescaped (false) and
    // put the replacement character in place of invalid UTF-8, for which the default handler would
    // throw.
    return m_codex.toJson().dump(-1, ' ', false, Json::error_handler_t::replace);
}

void EchoCodexStore::mergeFromEngineJSON(const std::string& text) {
    // Merging into a copy means m_codex changes once, at the end, with at most one new revision.
    EchoCodex merged = m_codex;
    try {
        const Json reply = kessal_json::parseOrDiscarded(text);
        json_member::requireObject(reply, "the engine's codex");
        // A reply without an active slot keeps the stored one.
        if (json_member::at(reply, "active_index") != nullptr) {
            merged.activeIndex =
                json_member::checkedInt64At(reply, "active_index", json_member::IntRule::Round).value_or(-1);
        }
        // Maps a trait key to its entry's position. Positions stay right while push_back() grows
        // the vector, where pointers could dangle. The sort below moves the entries, so the map
        // must not be used after it.
        std::map<std::string, std::size_t> byKey;
        for (std::size_t i = 0; i < merged.entries.size(); ++i) {
            byKey[merged.entries[i].trait.key()] = i;
        }
        if (const Json* entries = listAt(reply, "entries")) {
            for (const Json& item : *entries) {
                if (!item.is_object()) {
                    continue;
                }
                EchoCodexEntry entry = EchoCodexEntry::fromJson(item);
                const std::string key = entry.trait.key();
                // With 5 stored, a reply of 3 leaves 5 and a reply of 9 makes it 9. Only the count
                // is taken over; the stored trait stays.
                if (const auto known = byKey.find(key); known == byKey.end()) {
                    // Noting the new position lets a repeat of the same key later in the reply
                    // meet this entry instead of adding a second one.
                    byKey[key] = merged.entries.size();
                    merged.entries.push_back(std::move(entry));
                } else if (EchoCodexEntry& stored = merged.entries[known->second]; entry.count > stored.count) {
                    stored.count = entry.count;
                }
            }
        }
        sortByDexNumber(merged.entries);
        if (const Json* loadout = listAt(reply, "loadout")) {
            for (std::size_t i = 0; i < merged.loadout.size() && i < loadout->size(); ++i) {
                if (!(*loadout)[i].is_object()) {
                    continue;
                }
                EchoLoadoutSlot slot = EchoLoadoutSlot::fromJson((*loadout)[i]);
                // A slot may name its species by key alone. It is looked up in the merged entries,
                // so this has to follow the entry loop: a species that is new in this same reply
                // is then found too. A key without a match leaves the slot without a trait.
                if (!slot.trait && !slot.traitKey.empty()) {
                    const auto match =
                        std::find_if(merged.entries.begin(), merged.entries.end(),
                                     [&](const EchoCodexEntry& entry) { return entry.trait.key() == slot.traitKey; });
                    if (match != merged.entries.end()) {
                        slot.trait = match->trait;
                        slot.assigned = true;
                    }
                }
                merged.loadout[i] = std::move(slot);
            }
        }
    } catch (const KessalTypeError&) {
        // A malformed reply ends the merge here; what was merged so far stays.
    }
    replaceCodex(std::move(merged));
}

void EchoCodexStore::recordAbsorb(const EchoTrait& trait, std::int64_t count) {
    EchoCodex codex = m_codex;
    const std::string key = trait.key();
    const auto known = std::find_if(codex.entries.begin(), codex.entries.end(),
                                    [&](const EchoCodexEntry& entry) { return entry.trait.key() == key; });
    if (known != codex.entries.end()) {
        // Set, not added: 4 stored and a reported 5 give 5, not 9. The order depends on the codex
        // number alone, so only a new entry needs the sort.
        known->count = count;
    } else {
        codex.entries.push_back(EchoCodexEntry{trait, count});
        sortByDexNumber(codex.entries);
    }
    unlockPersona(codex.unlockedEmojiIds, trait);
    replaceCodex(std::move(codex));
}

void EchoCodexStore::setActiveIndex(std::int64_t index) {
    EchoCodex codex = m_codex;
    codex.activeIndex = index;
    replaceCodex(std::move(codex));
}

// Summed anew on each call, so no cached total has to follow changes to the entries.
std::int64_t EchoCodexStore::totalCaptured() const {
    std::int64_t total = 0;
    for (const EchoCodexEntry& entry : m_codex.entries) {
        total = addCaptureCounts(total, entry.count);
    }
    return total;
}

#include "moc_echo_codex_store.cpp"
