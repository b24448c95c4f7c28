#pragma once

#include <cstdint>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The model pipeline's jobs in the task slot and its synchronous deletes. Each returns 0, or a negative
// status with the error set in the global slot ("bad repo id" for an id that is not owner/name).

int32_t startDownload(const Held&, const char* repoId);
int32_t startConvert(const Held&, const char* repoId, int32_t quantBits);
int32_t startTestLoad(const Held&, const char* repoId);
int32_t startTestGenerate(const Held&, const char* repoId, const char* prompt, int32_t maxTokens, int32_t useGpu);
int32_t deleteEntity(const Held&, const char* repoId);
int32_t deleteSourceWeights(const Held&, const char* repoId);

}  // namespace zarurireruda
