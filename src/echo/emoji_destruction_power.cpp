/*
 * Reads the packaged list of emoji powers on first use and answers from memory afterwards. load()
 * fills one cache shared by the whole process, holding the powers in asset order and a map from id
 * to position. byId() calls load() first, so callers need no set-up step. A list that turned out
 * empty is cached like a full one. The cache has no lock, so its users have to stay on one thread.
 */
#include "echo/emoji_destruction_power.h"

#include <map>

#include "app/packaged_assets.h"
#include "base/json_member.h"
#include "base/kessal_error.h"
#include "base/kessal_json.h"

namespace {

using Json = nlohmann::ordered_json;

struct Cache {
    bool loaded = false;
    std::vector<EmojiDestructionPower> powers;
    // Positions in `powers`, not pointers, so the two members must be refilled together.
    std::map<std::int64_t, std::size_t> byId;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

std::vector<EmojiDestructionPower> readPowers() {
    const std::optional<QByteArray> bytes = packaged_assets::read("assets/emoji/emoji_destruction_powers.json");
    if (!bytes) {
        return {};
    }
    const Json list = kessal_json::parseOrDiscarded(*bytes);
    // A discarded parse result is not an array either, so broken JSON leaves here too.
    if (!list.is_array()) {
        return {};
    }
    std::vector<EmojiDestructionPower> powers;
    try {
        for (const Json& item : list) {
            if (item.is_object()) {
                powers.push_back(EmojiDestructionPower::fromJson(item));
            }
        }
    } catch (const KessalTypeError&) {
        // One field of the wrong kind gives up the powers already read as well, not just its own
        // item. Other exceptions pass through to the caller of load().
        return {};
    }
    return powers;
}

}  // namespace

PowerGenes PowerGenes::fromJson(const Json& object) {
    json_member::requireObject(object, "\"genes\"");
    // The default radial of 1 does not survive: the lines below overwrite every gene, with 0 for a
    // missing one.
    PowerGenes genes;
    genes.radial = json_member::checkedInt64At(object, "radial", json_member::IntRule::Round).value_or(0);
    genes.vertical = json_member::checkedInt64At(object, "vertical", json_member::IntRule::Round).value_or(0);
    genes.lateral = json_member::checkedInt64At(object, "lateral", json_member::IntRule::Round).value_or(0);
    genes.spin = json_member::checkedInt64At(object, "spin", json_member::IntRule::Round).value_or(0);
    genes.pattern = json_member::checkedInt64At(object, "pattern", json_member::IntRule::Round).value_or(0);
    genes.phase = json_member::checkedInt64At(object, "phase", json_member::IntRule::Round).value_or(0);
    return genes;
}

EmojiDestructionPower EmojiDestructionPower::fromJson(const Json& object) {
    json_member::requireObject(object, "an emoji power");
    EmojiDestructionPower power;
    // The fallbacks here repeat the struct's member defaults, so an empty object equals a
    // default-made power. Change both together.
    power.id = json_member::checkedInt64At(object, "id", json_member::IntRule::Round).value_or(0);
    power.name = json_member::checkedStringAt(object, "name").value_or(std::string());
    power.file = json_member::checkedStringAt(object, "file").value_or(std::string());
    power.cue = json_member::checkedStringAt(object, "cue").value_or(std::string());
    power.powerTitle = json_member::checkedStringAt(object, "power_title").value_or(std::string());
    power.powerKind = json_member::checkedStringAt(object, "power_kind").value_or(std::string());
    power.powerDescription = json_member::checkedStringAt(object, "power_description").value_or(std::string());
    power.instruct = json_member::checkedStringAt(object, "instruct").value_or("composite");
    // Without a "genes" value the member default stays, with radial 1; an empty "genes" object
    // goes through PowerGenes::fromJson() and gets radial 0.
    if (const Json* genes = json_member::at(object, "genes")) {
        power.genes = PowerGenes::fromJson(*genes);
    }
    power.magnitude = json_member::checkedInt64At(object, "magnitude", json_member::IntRule::Round).value_or(8);
    power.radius = json_member::checkedDoubleAt(object, "radius").value_or(8.0);
    power.bearing = json_member::checkedDoubleAt(object, "bearing").value_or(0.0);
    return power;
}

QString EmojiDestructionPower::assetPath() const {
    return "assets/emoji/" + QString::fromStdString(file);
}

const std::vector<EmojiDestructionPower>& EmojiDestructionPowerCatalog::load() {
    Cache& state = cache();
    if (!state.loaded) {
        state.powers = readPowers();
        state.byId.clear();
        for (std::size_t i = 0; i < state.powers.size(); ++i) {
            // A repeated id overwrites the earlier position: ids 5, 7, 5 leave 5 pointing at
            // position 2, while the list keeps all three.
            state.byId[state.powers[i].id] = i;
        }
        // Set last, so that an exception while reading leaves the cache unloaded and the next call
        // tries again.
        state.loaded = true;
    }
    return state.powers;
}

std::optional<EmojiDestructionPower> EmojiDestructionPowerCatalog::byId(std::int64_t id) {
    load();
    const Cache& state = cache();
    const auto found = state.byId.find(id);
    // The result is a copy and stays valid after a reset.
    return found == state.byId.end() ? std::nullopt : std::optional(state.powers[found->second]);
}

void EmojiDestructionPowerCatalog::resetForTesting() {
    // Replaces the contents in place: a reference from load() then sees an empty list, and
    // references to its elements dangle.
    cache() = Cache{};
}
