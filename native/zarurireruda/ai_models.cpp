/*
 * Keeps the model catalog and the files behind it below one storage root. The catalog joins a
 * built-in list with peer models saved in a JSON file, and each entry's install state is read from
 * disk on every request instead of being cached. Source folders and entity files are found by
 * paths made from the repo id, so ids have to pass isValidRepoId before they reach the path
 * functions. The root is the only state in memory, and functions that need it take the held lock.
 */
#include "zarurireruda/ai_models.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

#include "zarurireruda/env.h"
#include "zarurireruda/file_text.h"
#include "zarurireruda/last_error.h"

namespace zarurireruda {
namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// The trailing space belongs to the magic, so the JSON metadata starts right after it.
constexpr const char* kEntityMagic = "ZZENTITY1 ";
constexpr std::size_t kEntityFileBytes = 4096;
constexpr const char* kDownloadManifest = "download.json";
constexpr const char* kPeerModelsFile = "peer_models.json";

struct ModelsState {
    std::string root;
};

// The Held parameter makes callers show that they have the lock. The object is created on first
// use and not destroyed at exit, so late calls still find it.
ModelsState& modelsState(const Held&) {
    static ModelsState& models = *new ModelsState();
    return models;
}

// The small model has to stay first: preinstallSmallModel takes the front entry.
const std::vector<CatalogModel>& builtInModels() {
    static const std::vector<CatalogModel> models{
        {kSmallModelId, "SmolLM2 135M Instruct", "~269 MB", 6, true, 269'060'552},
        {"Qwen/Qwen3-0.6B", "Qwen3 0.6B", "~1.5 GB", 6, true, 1'503'300'328},
        {"microsoft/bitnet-b1.58-2B-4T", "BitNet b1.58 2B4T", "~1.2 GB", 6, true, 1'187'801'280},
        {"microsoft/bitnet-b1.58-2B-4T-bf16", "BitNet b1.58 2B4T (bf16)", "~4.8 GB", 6, false, 4'830'000'000},
    };
    return models;
}

// The member when it is there with the default's type, else the default (files may have been edited by hand).
template <typename T>
T valueOr(const ordered_json& object, const char* key, T fallback) {
    if (!object.is_object() || !object.contains(key)) {
        return fallback;
    }
    try {
        // Numbers convert among each other, so 6.7 read as int32_t gives 6; a string where a
        // number is wanted throws and ends in the fallback.
        return object.at(key).get<T>();
    } catch (const nlohmann::json::exception&) {
        return fallback;
    }
}

std::string lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool validPart(std::string_view part) {
    // The empty part needs its own test because all_of is true for an empty range; the dot names
    // would point at a folder itself or its parent.
    if (part.empty() || part == "." || part == "..") {
        return false;
    }
    return std::all_of(part.begin(), part.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

// Turns "Qwen/Qwen3-0.6B" into "Qwen__Qwen3-0.6B", one path component. The id must hold a slash:
// without one, both substr calls return the whole text.
std::string fileStem(const std::string& repoId) {
    const std::size_t slash = repoId.find('/');
    return repoId.substr(0, slash) + "__" + repoId.substr(slash + 1);
}

// The metadata line at the start of an .entity file written here; empty for any other file.
ordered_json entityMeta(const fs::path& path) {
    const auto text = readFileText(path);
    const std::string magic = kEntityMagic;
    if (!text || text->compare(0, magic.size(), magic) != 0) {
        return ordered_json::object();
    }
    const std::size_t end = text->find('\n');
    // Parsing with exceptions off gives a discarded value for broken JSON, which is not an object,
    // so the caller gets an empty object and its defaults. Without a newline the count is larger
    // than the text and substr stops at its end.
    ordered_json meta = ordered_json::parse(text->substr(magic.size(), end - magic.size()), nullptr, false);
    return meta.is_object() ? meta : ordered_json::object();
}

uint64_t fileBytes(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<uint64_t>(size);
}

std::vector<CatalogModel> peerModels(const fs::path& modelsRoot) {
    std::vector<CatalogModel> models;
    const auto text = readFileText(modelsRoot / kPeerModelsFile);
    if (!text) {
        return models;
    }
    const ordered_json list = ordered_json::parse(*text, nullptr, false);
    if (!list.is_array()) {
        return models;
    }
    for (const auto& item : list) {
        CatalogModel model;
        model.repoId = valueOr(item, "repo_id", std::string());
        // The id becomes part of file paths later, so an entry with a missing or malformed one is
        // skipped while the rest of the list still loads.
        if (!isValidRepoId(model.repoId)) {
            continue;
        }
        model.title = valueOr(item, "title", model.repoId);
        model.approxSize = valueOr(item, "approx_size", std::string());
        model.requiredFileCount = valueOr(item, "required_file_count", int32_t{6});
        model.entityConvertible = valueOr(item, "entity_convertible", false);
        model.hfBytes = valueOr(item, "hf_bytes", uint64_t{0});
        models.push_back(std::move(model));
    }
    return models;
}

bool savePeerModels(const fs::path& modelsRoot, const std::vector<CatalogModel>& models) {
    ordered_json list = ordered_json::array();
    for (const CatalogModel& model : models) {
        list.push_back({{"repo_id", model.repoId},
                        {"title", model.title},
                        {"approx_size", model.approxSize},
                        {"required_file_count", model.requiredFileCount},
                        {"entity_convertible", model.entityConvertible},
                        {"hf_bytes", model.hfBytes}});
    }
    return writeFileText(modelsRoot / kPeerModelsFile, list.dump());
}

// A null modelsRoot means that no storage root is set: both install flags are then false, the
// sizes 0 and the dtype the default for the model's name.
ordered_json entryJson(const fs::path* modelsRoot, const CatalogModel& model) {
    const bool hf = modelsRoot != nullptr && hfInstalled(*modelsRoot, model.repoId);
    const bool entity = modelsRoot != nullptr && entityExists(*modelsRoot, model.repoId);
    ordered_json meta = ordered_json::object();
    uint64_t entityBytes = 0;
    uint64_t hfBytes = 0;
    if (entity) {
        const fs::path path = entityPathFor(*modelsRoot, model.repoId);
        meta = entityMeta(path);
        entityBytes = fileBytes(path);
    }
    if (hf) {
        // The size comes from the manifest, because the source files written here are short
        // markers whose own sizes say nothing about the model. A missing or broken manifest gives
        // 0.
        const auto manifest = readFileText(hfDirFor(*modelsRoot, model.repoId) / kDownloadManifest);
        const ordered_json parsed = manifest ? ordered_json::parse(*manifest, nullptr, false) : ordered_json();
        hfBytes = valueOr(parsed, "hf_bytes", uint64_t{0});
    }
    const bool standalone = entity && valueOr(meta, "tokenizer_embedded", false);
    ordered_json entry{
        {"repo_id", model.repoId},
        {"title", model.title},
        {"hf_installed", hf},
        {"entity_convertible", model.entityConvertible},
        {"entity_exists", entity},
        {"standalone_entity", standalone},
        {"bundle_ready", hf && standalone},
        {"entity_dtype", valueOr(meta, "dtype", std::string(isBitnetModel(model.repoId) ? "BitNet" : "Q4"))},
        {"entity_bytes", entityBytes},
        {"hf_bytes", hfBytes},
        {"required_file_count", model.requiredFileCount}};
    if (!model.approxSize.empty()) {
        entry["approx_size"] = model.approxSize;
    }
    return entry;
}

// Writes only the half that is missing, so setting the same root again leaves installed files as
// they are.
void preinstallSmallModel(const fs::path& modelsRoot) {
    const CatalogModel& small = builtInModels().front();
    if (!hfInstalled(modelsRoot, small.repoId)) {
        writeSourceFiles(modelsRoot, small);
    }
    if (!entityExists(modelsRoot, small.repoId)) {
        writeEntityFile(modelsRoot, small.repoId, "Q4");
    }
}

}  // namespace

void setStorageRoot(const Held& held, const std::string& root) {
    modelsState(held).root = root;
    if (root.empty() || envText("ZZ_STANDIN_PREINSTALL") != "1") {
        return;
    }
    // modelsRoot has a value here, since the root stored above is not empty; storing it first is
    // what makes this call work.
    preinstallSmallModel(*modelsRoot(held));
}

std::optional<fs::path> storageRoot(const Held& held) {
    const std::string& root = modelsState(held).root;
    return root.empty() ? std::nullopt : std::optional<fs::path>(fs::path(root));
}

std::optional<fs::path> modelsRoot(const Held& held) {
    const auto root = storageRoot(held);
    return root ? std::optional<fs::path>(*root / "standin") : std::nullopt;
}

bool isValidRepoId(std::string_view repoId) {
    const std::size_t slash = repoId.find('/');
    // Exactly one slash is allowed, and ".." is refused anywhere, even inside a name: "a/b"
    // passes, while "a/b/c" and "a..b/c" fail.
    if (slash == std::string_view::npos || repoId.find('/', slash + 1) != std::string_view::npos ||
        repoId.find("..") != std::string_view::npos) {
        return false;
    }
    return validPart(repoId.substr(0, slash)) && validPart(repoId.substr(slash + 1));
}

std::optional<std::string> checkedRepoId(const Held& held, const char* repoId) {
    // The null test has to come first, because building a string_view from a null pointer is
    // undefined.
    if (repoId == nullptr || !isValidRepoId(repoId)) {
        setError(held, kGlobalSlot, kBadRepoId);
        return std::nullopt;
    }
    return std::string(repoId);
}

fs::path hfDirFor(const fs::path& modelsRoot, const std::string& repoId) {
    return modelsRoot / "hf" / fileStem(repoId);
}

fs::path entityPathFor(const fs::path& modelsRoot, const std::string& repoId) {
    return modelsRoot / "entities" / (fileStem(repoId) + ".entity");
}

const std::vector<std::string>& sourceFileNames() {
    static const std::vector<std::string> names{
        "config.json",           "generation_config.json",  "tokenizer.json",
        "tokenizer_config.json", "special_tokens_map.json", "model.safetensors"};
    return names;
}

bool hfInstalled(const fs::path& modelsRoot, const std::string& repoId) {
    const fs::path dir = hfDirFor(modelsRoot, repoId);
    std::error_code error;
    // Every listed file must be there. The manifest is not among them, so a folder without it
    // still counts as installed, with 0 bytes reported. The error_code overload makes a failed
    // lookup count as missing instead of throwing.
    return std::all_of(sourceFileNames().begin(), sourceFileNames().end(),
                       [&](const std::string& name) { return fs::is_regular_file(dir / name, error); });
}

bool entityExists(const fs::path& modelsRoot, const std::string& repoId) {
    std::error_code error;
    return fs::is_regular_file(entityPathFor(modelsRoot, repoId), error);
}

// Stops at the first failed write and leaves the files already written. In a new folder the set is
// then incomplete, so hfInstalled stays false. The manifest follows once all the markers are in
// place.
bool writeSourceFiles(const fs::path& modelsRoot, const CatalogModel& model) {
    const fs::path dir = hfDirFor(modelsRoot, model.repoId);
    for (const std::string& name : sourceFileNames()) {
        const ordered_json marker{{"repo_id", model.repoId}, {"file", name}, {"stand_in", true}};
        if (!writeFileText(dir / name, marker.dump() + "\n")) {
            return false;
        }
    }
    return writeFileText(dir / kDownloadManifest, ordered_json{{"hf_bytes", model.hfBytes}}.dump());
}

bool writeEntityFile(const fs::path& modelsRoot, const std::string& repoId, const std::string& dtype) {
    const ordered_json meta{{"repo_id", repoId}, {"dtype", dtype}, {"tokenizer_embedded", true}, {"arch", "llama"}};
    std::string text = kEntityMagic + meta.dump() + "\n";
    // Deterministic filler stands for the weights.
    uint32_t value = 2166136261u;
    for (char c : repoId) {
        // Unsigned arithmetic wraps by definition, so the same id gives the same filler on each
        // platform. The cast keeps bytes above 127 from being sign-extended.
        value = (value ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    // The header counts towards the size: a 100-byte header gets 3996 filler bytes. A header
    // longer than the limit would get none.
    while (text.size() < kEntityFileBytes) {
        value = value * 1103515245u + 12345u;
        text.push_back(static_cast<char>(value >> 24));
    }
    return writeFileText(entityPathFor(modelsRoot, repoId), text);
}

std::vector<CatalogModel> catalogModels(const Held& held) {
    std::vector<CatalogModel> models = builtInModels();
    if (const auto root = modelsRoot(held)) {
        for (CatalogModel& peer : peerModels(*root)) {
            // The search covers the peers already added as well as the built-in models, so the
            // first entry with an id wins and a peer cannot replace a built-in one.
            const bool builtIn = std::any_of(models.begin(), models.end(),
                                             [&](const CatalogModel& known) { return known.repoId == peer.repoId; });
            if (!builtIn) {
                models.push_back(std::move(peer));
            }
        }
    }
    return models;
}

std::optional<CatalogModel> catalogModel(const Held& held, const std::string& repoId) {
    for (CatalogModel& model : catalogModels(held)) {
        if (model.repoId == repoId) {
            return std::move(model);
        }
    }
    return std::nullopt;
}

// Does nothing without a storage root or with a malformed id. A peer with the same id is replaced
// in its place, so the order of the list holds, and then the whole file is rewritten.
void addCatalogModel(const Held& held, const CatalogModel& model) {
    const auto root = modelsRoot(held);
    if (!root || !isValidRepoId(model.repoId)) {
        return;
    }
    std::vector<CatalogModel> peers = peerModels(*root);
    const auto known =
        std::find_if(peers.begin(), peers.end(), [&](const CatalogModel& peer) { return peer.repoId == model.repoId; });
    if (known != peers.end()) {
        *known = model;
    } else {
        peers.push_back(model);
    }
    savePeerModels(*root, peers);
}

ordered_json catalogJson(const Held& held) {
    const auto root = modelsRoot(held);
    ordered_json catalog = ordered_json::array();
    for (const CatalogModel& model : catalogModels(held)) {
        catalog.push_back(entryJson(root ? &*root : nullptr, model));
    }
    return catalog;
}

// Looks for the word in the whole id, owner included and in any case.
bool isBitnetModel(std::string_view repoId) {
    return lowered(repoId).find("bitnet") != std::string::npos;
}

bool isThinkingModel(std::string_view repoId) {
    return lowered(repoId).find("qwen") != std::string::npos;
}

void resetModels(const Held& held) {
    // With an empty root, storageRoot and modelsRoot give none, so the catalog falls back to the
    // built-in models until a root is set again.
    modelsState(held).root.clear();
}

}  // namespace zarurireruda
