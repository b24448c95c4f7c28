/*
 * Holds the player's claimed cells and the scenes built on their patches, and converts them to and
 * from JSON. PlanetClaims is the plain data with its decoding and encoding; PlanetClaimStore wraps
 * the one shared copy. Changes go through the store: it alters the data in memory, then save
 * writes the whole of it and raises the revision. The engine is given the same JSON form through
 * toSyncJSON.
 */
#include "multiverse/planet_claim_store.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <unordered_map>

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace {

using Json = nlohmann::ordered_json;

// The whole text as a decimal integer with an optional sign, within 32 bits.
std::optional<std::int32_t> patchIndexOf(const std::string& key) {
    const char* first = key.data();
    const char* last = key.data() + key.size();
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (first != last && *first == '+') {
        ++first;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text has to be used up: "7x" and " 7" are refused, as are an empty key and a
    // number beyond 32 bits, while "+7" and "07" both give 7.
    if (error != std::errc() || end != last || first == last) {
        return std::nullopt;
    }
    return value;
}

// Replaces the scene of the patch, or appends the patch.
void putPatch(std::vector<PlanetClaims::PatchBuild>& patches, std::int32_t patchIndex, std::int32_t sceneIndex) {
    // Replacing in place keeps the patch's position, so the saved order does not change when a
    // patch is rebuilt.
    const auto found = std::find_if(patches.begin(), patches.end(), [patchIndex](const PlanetClaims::PatchBuild& p) {
        return p.patchIndex == patchIndex;
    });
    if (found != patches.end()) {
        found->sceneIndex = sceneIndex;
    } else {
        patches.push_back({patchIndex, sceneIndex});
    }
}

// Present and neither null nor of the kind the reader takes.
bool ofAnotherKind(const Json& object, const char* key, Json::value_t kind) {
    const auto found = object.find(key);
    return found != object.end() && !found->is_null() && found->type() != kind;
}

// The patches of one cell's inner object; none when a value is neither a number nor null. A key that is not an
// integer sets `skipped`.
std::optional<std::vector<PlanetClaims::PatchBuild>> patchesOf(const Json& inner, bool& skipped) {
    std::vector<PlanetClaims::PatchBuild> patches;
    std::unordered_map<std::int32_t, std::size_t> placeOf;  // where each patch index sits in `patches`
    for (const auto& [key, value] : inner.items()) {
        // Null is passed over before the key is looked at, so a null under an unreadable key does
        // not count as skipped data.
        if (value.is_null()) {
            continue;
        }
        if (!value.is_number()) {
            return std::nullopt;
        }
        const std::optional<std::int32_t> patch = patchIndexOf(key);
        // Fractions are cut before the test below, so 0.9 becomes 0 and is dropped like any scene
        // that is not positive, without setting `skipped`.
        const std::int32_t scene = json_member::toInt32(value, json_member::IntRule::Truncate).value_or(0);
        if (!patch) {
            skipped = true;
        } else if (scene > 0) {
            // Different keys can name the same patch: "7" with scene 2 followed by "+7" with scene
            // 4 leaves one entry, patch 7 with scene 4, in the first one's place. The size is
            // taken before the append, so it is the new entry's index.
            const auto [place, added] = placeOf.try_emplace(*patch, patches.size());
            if (added) {
                patches.push_back({*patch, scene});
            } else {
                patches[place->second].sceneIndex = scene;
            }
        }
    }
    return patches;
}

}  // namespace

// The two parts treat absence differently: claims stay as in `kept` when "claimed" is missing or
// not an array, while builds are emptied in every case and filled only from the object.
PlanetClaims PlanetClaims::fromJson(const Json& object, const PlanetClaims& kept, bool* damaged) {
    PlanetClaims loaded = kept;
    bool skipped = ofAnotherKind(object, "claimed", Json::value_t::array) ||
                   ofAnotherKind(object, "builds", Json::value_t::object);
    const auto claimedList = object.find("claimed");
    if (claimedList != object.end() && claimedList->is_array()) {
        loaded.claimed.clear();
        for (const Json& element : *claimedList) {
            // An element that is not a string is kept as its JSON text, so the number 5 becomes
            // the key "5".
            std::string key = element.is_string() ? element.get<std::string>() : element.dump();
            if (!key.empty()) {
                loaded.claimed.insert(std::move(key));
            }
        }
    }
    loaded.builds.clear();
    const auto buildsObject = object.find("builds");
    if (buildsObject != object.end() && buildsObject->is_object()) {
        for (const auto& [cellKey, inner] : buildsObject->items()) {
            if (!inner.is_object()) {
                // Keeps an earlier true, so one skipped item marks the whole load; a null cell is
                // passed over without a mark.
                skipped = skipped || !inner.is_null();
                continue;
            }
            std::optional<std::vector<PatchBuild>> patches = patchesOf(inner, skipped);
            if (!patches) {
                skipped = true;
                // A patch value of the wrong kind ends the reading of builds: cells already read
                // stay, this one and those after it are left out.
                break;
            }
            // Cells without a usable patch get no entry, so they also vanish from the next save.
            if (!patches->empty()) {
                loaded.builds.push_back({cellKey, std::move(*patches)});
            }
        }
    }
    // The flag is written on every call, false included; callers that do not need it pass null.
    if (damaged != nullptr) {
        *damaged = skipped;
    }
    return loaded;
}

Json PlanetClaims::toJson() const {
    // Cell keys and patch indices are unique, so members are appended: the ordered object's operator[] walks every
    // member first, which made a save of n cells cost n².
    Json builtCells = Json::object();
    // Reaches the vector beneath the ordered object, since appending there does no search for an
    // existing key. This relies on the keys being unique, which recordBuild keeps up by searching
    // first.
    auto& cells = builtCells.get_ref<Json::object_t&>();
    for (const CellBuilds& cell : builds) {
        Json patches = Json::object();
        auto& members = patches.get_ref<Json::object_t&>();
        for (const PatchBuild& patch : cell.patches) {
            members.emplace_back(std::to_string(patch.patchIndex), patch.sceneIndex);
        }
        cells.emplace_back(cell.cellKey, std::move(patches));
    }
    // std::set keeps the keys in ascending byte order, which for these ASCII keys is code-unit order.
    return {{"claimed", claimed}, {"builds", std::move(builtCells)}};
}

void PlanetClaims::recordBuild(const std::string& cellKey, std::int32_t patchIndex, std::int32_t sceneIndex) {
    auto cell = std::find_if(builds.begin(), builds.end(), [&](const CellBuilds& c) { return c.cellKey == cellKey; });
    if (cell == builds.end()) {
        builds.push_back({cellKey, {}});
        // The append may move the vector's storage, so the iterator is taken anew.
        cell = std::prev(builds.end());
    }
    putPatch(cell->patches, patchIndex, sceneIndex);
}

PlanetClaimStore::PlanetClaimStore(QObject* parent) : JsonStore(StoreFile::planetClaims, parent) {}

PlanetClaimStore& PlanetClaimStore::instance() {
    // Created on the first call; C++ makes this initialisation happen once even with several
    // threads.
    static PlanetClaimStore store;
    return store;
}

// The text form is the cell's identity in both claims and builds, for example "-1,0,12", so
// changing it would orphan what is already stored.
std::string PlanetClaimStore::cellKey(std::int32_t ix, std::int32_t iy, std::int32_t iz) {
    return std::to_string(ix) + "," + std::to_string(iy) + "," + std::to_string(iz);
}

void PlanetClaimStore::load() {
    // The current claims are handed in as `kept`, and are replaced only once fromJson has returned
    // its result.
    const ReadResult result = readDecoded(
        [this](const Json& object, bool* damaged) { m_claims = PlanetClaims::fromJson(object, m_claims, damaged); });
    // With no file nothing was decoded, so the revision stays as it was.
    if (result != ReadResult::Missing) {
        raiseRevision();
    }
}

// Claiming a cell twice leaves the set unchanged, but still writes the file and raises the
// revision.
void PlanetClaimStore::claimCell(std::int32_t ix, std::int32_t iy, std::int32_t iz) {
    m_claims.claimed.insert(cellKey(ix, iy, iz));
    save();
}

void PlanetClaimStore::recordBuild(std::int32_t ix, std::int32_t iy, std::int32_t iz, std::int32_t patchIndex,
                                   std::int32_t sceneIndex) {
    m_claims.recordBuild(cellKey(ix, iy, iz), patchIndex, sceneIndex);
    save();
}

void PlanetClaimStore::save() {
    // The write comes before the revision is raised, so whoever reacts to the new revision does so
    // after the write attempt.
    writeFileOrLog(m_claims.toJson());
    raiseRevision();
}

std::string PlanetClaimStore::toSyncJSON() const {
    // Indent -1 gives one compact line. The replace handler puts U+FFFD in place of invalid UTF-8,
    // where the default handler would throw.
    return m_claims.toJson().dump(-1, ' ', false, Json::error_handler_t::replace);
}

#include "moc_planet_claim_store.cpp"
