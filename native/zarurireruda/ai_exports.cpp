// The AI model group: the storage root, the catalog, the task slot and the model pipeline.

#include <cstdint>
#include <string>

#include "zarurireruda/ai_models.h"
#include "zarurireruda/ai_pipeline.h"
#include "zarurireruda/ai_task.h"
#include "zarurireruda/call_entry.h"
#include "zarurireruda/owned_strings.h"
#include "zarurireruda/standin_api.h"
#include "zarurireruda/state_lock.h"

using namespace zarurireruda;

// A null path becomes an empty root, which setStorageRoot takes as no storage: the catalog then
// lists its models with nothing installed.
extern "C" void KessalSetAIStorageRoot(const char* path) {
    callExport<KessalExport::KessalSetAIStorageRoot>(
        [&] { setStorageRoot(lockState(), path == nullptr ? std::string() : std::string(path)); }, path);
}

extern "C" char* KessalAIGetCatalogJSON(void) {
    return callExport<KessalExport::KessalAIGetCatalogJSON>([] {
        const Held held = lockState();
        // The task moves on before the catalog is built, so the entries are read from disk after
        // that step. The named lock spans the step, the JSON and the making of the returned text,
        // so no other holder gets in between.
        advanceTask(held);
        return makeOwnedText(held, catalogJson(held).dump(), TextOwner::Engine);
    });
}

extern "C" char* KessalAIGetTaskJSON(void) {
    return callExport<KessalExport::KessalAIGetTaskJSON>([] {
        const Held held = lockState();
        return makeOwnedText(held, taskRecord(held).dump(), TextOwner::Engine);
    });
}

extern "C" void KessalAIResetTask(void) {
    callExport<KessalExport::KessalAIResetTask>([] { resetTask(lockState()); });
}

// The lock is a temporary that lives until the end of the full expression, so it is held for the
// whole of startDownload. The id goes on as it came, null included; nothing is checked at this
// level.
extern "C" int32_t KessalAIDownloadModel(const char* repoId) {
    return callExport<KessalExport::KessalAIDownloadModel>([&] { return startDownload(lockState(), repoId); }, repoId);
}

extern "C" int32_t KessalAIConvertEntity(const char* repoId, int32_t quantBits) {
    return callExport<KessalExport::KessalAIConvertEntity>([&] { return startConvert(lockState(), repoId, quantBits); },
                                                           repoId, quantBits);
}

extern "C" int32_t KessalAITestLoadEntity(const char* repoId) {
    return callExport<KessalExport::KessalAITestLoadEntity>([&] { return startTestLoad(lockState(), repoId); }, repoId);
}

// The token limit and the GPU flag pass through as plain integers, with no range check or
// conversion to bool here.
extern "C" int32_t KessalAITestGenerate(const char* repoId, const char* prompt, int32_t maxTokens, int32_t useGpu) {
    return callExport<KessalExport::KessalAITestGenerate>(
        [&] { return startTestGenerate(lockState(), repoId, prompt, maxTokens, useGpu); }, repoId, prompt, maxTokens,
        useGpu);
}

// The lock is held while the deletion runs, so other exports that need the state wait for it.
extern "C" int32_t KessalAIDeleteEntity(const char* repoId) {
    return callExport<KessalExport::KessalAIDeleteEntity>([&] { return deleteEntity(lockState(), repoId); }, repoId);
}

extern "C" int32_t KessalAIDeleteSafetensors(const char* repoId) {
    return callExport<KessalExport::KessalAIDeleteSafetensors>([&] { return deleteSourceWeights(lockState(), repoId); },
                                                               repoId);
}
