#pragma once

#include <QString>

#include "base/kessal_json_fwd.h"

// The backend a chat model runs on; the code is what the engine receives.
enum class AIInferenceBackend : int {
    cpuTiled = 0,
    gpu = 1,
    cpuSimd = 2,
};

namespace ai_backend {

int code(AIInferenceBackend backend);
// "Tiled", "WebGPU", "SIMD".
QString shortLabel(AIInferenceBackend backend);
// "CPU · Tiled", "GPU · WebGPU", "CPU · SIMD".
QString longLabel(AIInferenceBackend backend);
// Any code but 0, 1 and 2 gives cpuTiled.
AIInferenceBackend fromCode(long long code);
// The backend of the loaded model from the chat status: an integer "inference_backend", else "use_gpu" true,
// else "use_simd" true, else cpuTiled.
AIInferenceBackend fromStatus(const KessalJson& status);
// A new-chat or new-thread sheet's result: the integer "inference_backend", else 1 when "use_gpu" is true, else 0.
AIInferenceBackend fromChoice(const KessalJson& result);

}  // namespace ai_backend
