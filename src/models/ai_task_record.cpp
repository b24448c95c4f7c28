#include "models/ai_task_record.h"

#include <algorithm>
#include <cctype>

#include "engine/json_read.h"
#include "engine/kessal_json.h"

using json_read::boolAt;
using json_read::doubleAt;
using json_read::int32At;
using json_read::int64At;
using json_read::stringAt;

std::string aiTaskPhase(const KessalJson& task) {
    std::string phase = stringAt(task, "phase");
    return phase.empty() ? std::string("idle") : phase;
}

AITaskRecord AITaskRecord::fromJson(const KessalJson& task) {
    AITaskRecord record;
    record.phase = aiTaskPhase(task);
    record.repoId = stringAt(task, "repo_id");
    if (task.is_object()) {
        const auto error = task.find("error");
        record.hasError = error != task.end() && !error->is_null();
    }
    record.error = stringAt(task, "error");
    record.result = stringAt(task, "result");
    record.detail = stringAt(task, "detail");
    record.progress = doubleAt(task, "progress");
    record.fileIndex = int32At(task, "file_index");
    record.fileTotal = int32At(task, "file_total");
    record.fileName = stringAt(task, "file_name");
    record.bytesDone = int64At(task, "bytes_done");
    record.bytesTotal = int64At(task, "bytes_total");
    return record;
}

bool AITaskRecord::isActive() const {
    return !phase.empty() && phase != "idle";
}

ModelCatalogEntry ModelCatalogEntry::fromJson(const KessalJson& entry) {
    ModelCatalogEntry model;
    model.repoId = stringAt(entry, "repo_id");
    model.title = stringAt(entry, "title", model.repoId);
    model.hfInstalled = boolAt(entry, "hf_installed");
    model.entityConvertible = boolAt(entry, "entity_convertible");
    model.entityExists = boolAt(entry, "entity_exists");
    model.standaloneEntity = boolAt(entry, "standalone_entity");
    model.bundleReady = boolAt(entry, "bundle_ready");
    model.entityDtype = stringAt(entry, "entity_dtype", model.entityDtype);
    model.entityBytes = int64At(entry, "entity_bytes");
    model.hfBytes = int64At(entry, "hf_bytes");
    model.requiredFileCount = int32At(entry, "required_file_count", model.requiredFileCount);
    model.approxSize = stringAt(entry, "approx_size");
    return model;
}

bool isEntityModel(const KessalJson& entry) {
    return boolAt(entry, "standalone_entity") || boolAt(entry, "entity_exists");
}

bool isBitNetRepo(std::string_view repoId) {
    // ASCII lower-casing: no other character lower-cases to a letter of "bitnet".
    std::string lower(repoId);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("bitnet") != std::string::npos;
}
