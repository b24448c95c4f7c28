#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/json_store.h"

// The claimed cells and the scenes built on their land patches, as stored in "planet_claims.json":
// {"claimed": [cell keys, ascending], "builds": {cell key: {patch index as text: scene index}}}.
struct PlanetClaims {
    struct PatchBuild {
        std::int32_t patchIndex = 0;
        std::int32_t sceneIndex = 0;
        bool operator==(const PatchBuild&) const = default;
    };
    struct CellBuilds {
        std::string cellKey;
        std::vector<PatchBuild> patches;  // in insertion order, one per patch index
        bool operator==(const CellBuilds&) const = default;
    };

    std::set<std::string> claimed;
    std::vector<CellBuilds> builds;  // in insertion order, one per cell key

    // Reads over `kept`: "claimed", when it is an array, replaces the set with the text of each element (empty
    // texts skipped); the builds are emptied, then "builds", when it is an object, gives each cell whose inner
    // object has at least one entry with an integer key and a number whose integer part is above 0. An inner
    // value that is neither a number nor null ends the reading; what was read before it stays. That, a
    // "claimed" or "builds" of another kind, a cell that is not an object and a key that is not an integer set
    // `damaged` (null stands for a missing value).
    static PlanetClaims fromJson(const nlohmann::ordered_json& object, const PlanetClaims& kept,
                                 bool* damaged = nullptr);
    nlohmann::ordered_json toJson() const;

    // Stores the scene under the patch of the cell, replacing an earlier scene on that patch.
    void recordBuild(const std::string& cellKey, std::int32_t patchIndex, std::int32_t sceneIndex);

    bool operator==(const PlanetClaims&) const = default;
};

// The player's claimed planets and patch builds. Loaded by every world boot, saved after every change, and sent
// to the engine whole with toSyncJSON(). The revision goes up after every load of an existing file and every save
// (also a failed one). UI thread only.
class PlanetClaimStore : public JsonStore {
    Q_OBJECT
public:
    explicit PlanetClaimStore(QObject* parent = nullptr);

    static PlanetClaimStore& instance();

    // The three integers joined by commas without spaces ("3,-1,0").
    static std::string cellKey(std::int32_t ix, std::int32_t iy, std::int32_t iz);

    const PlanetClaims& claims() const { return m_claims; }

    // Reads the file. No file changes nothing and keeps the revision; a file that cannot be read or decoded keeps
    // what was read before the failure and still raises the revision; a file read only in part is kept aside
    // before the next write. Never throws.
    void load();
    // Each records the change, then saves.
    void claimCell(std::int32_t ix, std::int32_t iy, std::int32_t iz);
    void recordBuild(std::int32_t ix, std::int32_t iy, std::int32_t iz, std::int32_t patchIndex,
                     std::int32_t sceneIndex);
    // Rewrites the file whole; a failure is logged and told to the user once, the claims stay in memory and the
    // next change writes again. Raises the revision either way.
    void save();
    // The file's JSON object, compact: what the engine's patch-claim sync takes.
    std::string toSyncJSON() const;

private:
    PlanetClaims m_claims;
};
