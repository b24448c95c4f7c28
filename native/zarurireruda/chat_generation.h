#pragma once

#include <cstdint>

#include "zarurireruda/state_lock.h"

namespace zarurireruda {

// The chat's timed work in the task slot: loading a model ("chat_load") and generating a reply
// ("chat_generate"). Both return 0 when the job started, or a negative status with the error set.

int32_t startChatLoad(const Held&, const char* repoId, int32_t backend);
// profile 0 ordinary reply, 1 short streamed answer, 2 one-word vote
int32_t startChatGeneration(const Held&, const char* prompt, int32_t maxTokens, int32_t profile);

}  // namespace zarurireruda
