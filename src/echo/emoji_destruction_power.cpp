#include "echo/emoji_destruction_power.h"

#include <map>

#include "app/packaged_assets.h"
#include "echo/echo_json_fields.h"
#include "engine/kessal_error.h"
#include "engine/kessal_json.h"

namespace {

using Json = nlohmann::ordered_json;

struct Cache {
    bool loaded = false;
    std::vector<EmojiDestructionPower> powers;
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
        return {};
    }
    return powers;
}

}  // namespace

PowerGenes PowerGenes::fromJson(const Json& object) {
    echo_json::requireObject(object, "\"genes\"");
    PowerGenes genes;
    genes.radial = echo_json::intAt(object, "radial", 0);
    genes.vertical = echo_json::intAt(object, "vertical", 0);
    genes.lateral = echo_json::intAt(object, "lateral", 0);
    genes.spin = echo_json::intAt(object, "spin", 0);
    genes.pattern = echo_json::intAt(object, "pattern", 0);
    genes.phase = echo_json::intAt(object, "phase", 0);
    return genes;
}

EmojiDestructionPower EmojiDestructionPower::fromJson(const Json& object) {
    echo_json::requireObject(object, "an emoji power");
    EmojiDestructionPower power;
    power.id = echo_json::intAt(object, "id", 0);
    power.name = echo_json::textAt(object, "name", "");
    power.file = echo_json::textAt(object, "file", "");
    power.cue = echo_json::textAt(object, "cue", "");
    power.powerTitle = echo_json::textAt(object, "power_title", "");
    power.powerKind = echo_json::textAt(object, "power_kind", "");
    power.powerDescription = echo_json::textAt(object, "power_description", "");
    power.instruct = echo_json::textAt(object, "instruct", "composite");
    if (const Json* genes = echo_json::present(object, "genes")) {
        power.genes = PowerGenes::fromJson(*genes);
    }
    power.magnitude = echo_json::intAt(object, "magnitude", 8);
    power.radius = echo_json::realAt(object, "radius", 8.0);
    power.bearing = echo_json::realAt(object, "bearing", 0.0);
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
            state.byId[state.powers[i].id] = i;
        }
        state.loaded = true;
    }
    return state.powers;
}

std::optional<EmojiDestructionPower> EmojiDestructionPowerCatalog::byId(std::int64_t id) {
    load();
    const Cache& state = cache();
    const auto found = state.byId.find(id);
    return found == state.byId.end() ? std::nullopt : std::optional(state.powers[found->second]);
}

void EmojiDestructionPowerCatalog::resetForTesting() {
    cache() = Cache{};
}
