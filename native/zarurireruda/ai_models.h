#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The AI storage root, the model files under it and the model catalog. Everything the catalog says about a
// model follows the files on disk under <root>/standin/:
//   hf/<owner>__<name>/            the source weights: one small marker file per required file, plus
//                                  download.json {"hf_bytes": n} with the size the hub download would have
//   entities/<owner>__<name>.entity  the converted model, a real small file (its size is entity_bytes)
//   peer_models.json               models copied from a peer, which join the catalog after the built-in four
//
// Use (everything under the state lock):
//
//     const auto repoId = checkedRepoId(held, repoIdArg);    // none: -1 with "bad repo id" already set
//     const auto root = modelsRoot(held);                    // none until the storage root is set
//     if (!root) { setError(held, kGlobalSlot, kNoStorageRoot); return -1; }
//     writeEntityFile(*root, *repoId, "Q4");                 // a model copied from a peer
//     addCatalogModel(held, CatalogModel{.repoId = *repoId, .title = title});
//     entityExists(*root, *repoId);  catalogJson(held);

// A model the catalog knows; its flags come from the files.
struct CatalogModel {
    std::string repoId{};
    std::string title{};
    std::string approxSize{};
    int32_t requiredFileCount = 6;  // files the hub download fetches
    bool entityConvertible = false;
    uint64_t hfBytes = 0;  // what the download reports once complete
};

inline constexpr const char* kSmallModelId = "HuggingFaceTB/SmolLM2-135M-Instruct";
inline constexpr const char* kNoStorageRoot = "AI storage root not set";
inline constexpr const char* kBadRepoId = "bad repo id";

// The storage root of KessalSetAIStorageRoot; with ZZ_STANDIN_PREINSTALL=1 the small model is made ready in it.
void setStorageRoot(const Held&, const std::string& root);
// none until a non-empty root is set
std::optional<std::filesystem::path> storageRoot(const Held&);
// <root>/standin, the folder of the model files; none until the root is set
std::optional<std::filesystem::path> modelsRoot(const Held&);

// One "/" between two non-empty parts of [A-Za-z0-9._-], neither "." nor "..".
bool isValidRepoId(std::string_view repoId);
// The id of a text argument, or none after setting "bad repo id" in the global slot.
std::optional<std::string> checkedRepoId(const Held&, const char* repoId);

// Paths of a valid repository id under the models root.
std::filesystem::path hfDirFor(const std::filesystem::path& modelsRoot, const std::string& repoId);
std::filesystem::path entityPathFor(const std::filesystem::path& modelsRoot, const std::string& repoId);

// The source file names a download writes (required_file_count of them).
const std::vector<std::string>& sourceFileNames();
bool hfInstalled(const std::filesystem::path& modelsRoot, const std::string& repoId);
bool entityExists(const std::filesystem::path& modelsRoot, const std::string& repoId);
// Writes the source marker files and download.json; false when the files could not be written.
bool writeSourceFiles(const std::filesystem::path& modelsRoot, const CatalogModel& model);
// Writes the .entity file (dtype "Q4" or "BitNet"); false when it could not be written.
bool writeEntityFile(const std::filesystem::path& modelsRoot, const std::string& repoId, const std::string& dtype);

// The built-in models and the peer copies, in catalog order; a model by id.
std::vector<CatalogModel> catalogModels(const Held&);
std::optional<CatalogModel> catalogModel(const Held&, const std::string& repoId);
// Adds (or renames) a peer copy; it is kept in peer_models.json under the models root.
void addCatalogModel(const Held&, const CatalogModel& model);
// The catalog reply: one object a model with its flags from the files.
nlohmann::ordered_json catalogJson(const Held&);

bool isBitnetModel(std::string_view repoId);
// Qwen models think first, between the markers of kThinkOpen and kThinkClose.
bool isThinkingModel(std::string_view repoId);

// Forgets the storage root (control reset); files stay on disk.
void resetModels(const Held&);

}  // namespace zarurireruda
