/*
 * Reads the engine's task record and its catalog entries into plain structs. Each key has its own
 * fallback, so a missing one does not stop the rest from being read. Whether a task runs is judged
 * from its phase, which aiTaskPhase() has already settled when isActive() looks at it. The two
 * free checks at the end need no struct: they work on the raw entry and on the repo id.
 */
#include "models/ai_task_record.h"

#include <algorithm>
#include <cctype>

#include "base/json_member.h"
#include "base/kessal_json.h"

// A missing phase and an empty one both read as "idle", so callers have a single value to test for
// no task.
std::string aiTaskPhase(const KessalJson& task) {
    std::string phase = json_member::stringAt(task, "phase").value_or(std::string());
    return phase.empty() ? std::string("idle") : phase;
}

AITaskRecord AITaskRecord::fromJson(const KessalJson& task) {
    AITaskRecord record;
    record.phase = aiTaskPhase(task);
    record.repoId = json_member::stringAt(task, "repo_id").value_or(std::string());
    if (task.is_object()) {
        const auto error = task.find("error");
        // Presence is kept apart from the text: an "error" of "" sets hasError although the error
        // text is empty, and null counts as no error. Code that tests only the text would miss the
        // first case.
        record.hasError = error != task.end() && !error->is_null();
    }
    record.error = json_member::stringAt(task, "error").value_or(std::string());
    record.result = json_member::stringAt(task, "result").value_or(std::string());
    record.detail = json_member::stringAt(task, "detail").value_or(std::string());
    record.progress = json_member::doubleAt(task, "progress").value_or(0.0);
    record.fileIndex = json_member::int32At(task, "file_index", json_member::IntRule::Truncate).value_or(0);
    record.fileTotal = json_member::int32At(task, "file_total", json_member::IntRule::Truncate).value_or(0);
    record.fileName = json_member::stringAt(task, "file_name").value_or(std::string());
    // Byte counts are 64-bit, as a file of 3000000000 bytes is already past the int limit of
    // 2147483647.
    record.bytesDone = json_member::int64At(task, "bytes_done", json_member::IntRule::Truncate).value_or(0);
    record.bytesTotal = json_member::int64At(task, "bytes_total", json_member::IntRule::Truncate).value_or(0);
    return record;
}

// Every phase other than "idle" counts as active, including one this code does not know. fromJson
// never leaves the phase empty, so the first test matters only for a record filled in another way.
bool AITaskRecord::isActive() const {
    return !phase.empty() && phase != "idle";
}

ModelCatalogEntry ModelCatalogEntry::fromJson(const KessalJson& entry) {
    ModelCatalogEntry model;
    model.repoId = json_member::stringAt(entry, "repo_id").value_or(std::string());
    // The repo id stands in for a missing title, so it has to be read first.
    model.title = json_member::stringAt(entry, "title").value_or(model.repoId);
    model.hfInstalled = json_member::boolAt(entry, "hf_installed").value_or(false);
    model.entityConvertible = json_member::boolAt(entry, "entity_convertible").value_or(false);
    model.entityExists = json_member::boolAt(entry, "entity_exists").value_or(false);
    model.standaloneEntity = json_member::boolAt(entry, "standalone_entity").value_or(false);
    model.bundleReady = json_member::boolAt(entry, "bundle_ready").value_or(false);
    // Falls back to the value the struct starts with, as the required file count below does, and
    // not to an empty text or 0.
    model.entityDtype = json_member::stringAt(entry, "entity_dtype").value_or(model.entityDtype);
    model.entityBytes = json_member::int64At(entry, "entity_bytes", json_member::IntRule::Truncate).value_or(0);
    model.hfBytes = json_member::int64At(entry, "hf_bytes", json_member::IntRule::Truncate).value_or(0);
    model.requiredFileCount = json_member::int32At(entry, "required_file_count", json_member::IntRule::Truncate)
                                  .value_or(model.requiredFileCount);
    model.approxSize = json_member::stringAt(entry, "approx_size").value_or(std::string());
    return model;
}

// Either flag is enough, and an entry with neither is no entity model.
bool isEntityModel(const KessalJson& entry) {
    return json_member::boolAt(entry, "standalone_entity").value_or(false) ||
           json_member::boolAt(entry, "entity_exists").value_or(false);
}

bool isBitNetRepo(std::string_view repoId) {
    // ASCII lower-casing: no other character lower-cases to a letter of "bitnet".
    std::string lower(repoId);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which bytes above 127 become where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Matches anywhere in the id, the part before the slash included: "some/BitNet-2B" becomes
    // "some/bitnet-2b" and is found at position 5.
    return lower.find("bitnet") != std::string::npos;
}
