#pragma once

#include <string>
#include <string_view>

#include "base/kessal_json_fwd.h"

// The engine's one background AI task slot as the application reads it. A missing or empty phase is "idle".
struct AITaskRecord {
    std::string phase = "idle";
    std::string repoId;     // "" when the job belongs to no model
    bool hasError = false;  // "error" is present and not null (an empty text counts as a value)
    std::string error;      // "error" when it is a text, else ""
    std::string result;     // "result" when it is a text, else ""
    std::string detail;
    double progress = 0.0;
    int fileIndex = 0;
    int fileTotal = 0;
    std::string fileName;
    long long bytesDone = 0;
    long long bytesTotal = 0;

    // Lenient: values of another kind take the defaults.
    static AITaskRecord fromJson(const KessalJson& task);
    // Non-empty and not "idle".
    bool isActive() const;
};

// The phase of a task record: "phase", "idle" when it is missing, empty or not a text.
std::string aiTaskPhase(const KessalJson& task);

// One entry of the engine's model catalog. Flags count only when they are JSON true.
struct ModelCatalogEntry {
    std::string repoId;
    std::string title;  // the repo id when absent
    bool hfInstalled = false;
    bool entityConvertible = false;
    bool entityExists = false;
    bool standaloneEntity = false;
    bool bundleReady = false;
    std::string entityDtype = "Q4";
    long long entityBytes = 0;
    long long hfBytes = 0;
    int requiredFileCount = -1;  // -1 when absent
    std::string approxSize;

    static ModelCatalogEntry fromJson(const KessalJson& entry);
};

// "standalone_entity" or "entity_exists" is JSON true: offered for chat, multiplex hosting and swarm votes.
bool isEntityModel(const KessalJson& entry);
// The lower-cased repo id contains "bitnet".
bool isBitNetRepo(std::string_view repoId);
