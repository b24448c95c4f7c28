/*
 * Translates a backend between its enum value, the engine's integer code, its labels and the JSON
 * records that name it. Both record readers let an integer code decide alone, through fromCode,
 * and turn to the flags only without one. Whatever matches nothing ends as cpuTiled.
 */
#include "models/ai_inference_backend.h"

#include <optional>

#include "base/json_member.h"
#include "base/kessal_json.h"

namespace ai_backend {

int code(AIInferenceBackend backend) {
    return static_cast<int>(backend);
}

QString shortLabel(AIInferenceBackend backend) {
    switch (backend) {
        case AIInferenceBackend::gpu:
            return QStringLiteral("WebGPU");
        case AIInferenceBackend::cpuSimd:
            return QStringLiteral("SIMD");
        // Leaves the switch for the last return, so a value outside the enum gets this label too.
        case AIInferenceBackend::cpuTiled:
            break;
    }
    return QStringLiteral("Tiled");
}

QString longLabel(AIInferenceBackend backend) {
    switch (backend) {
        case AIInferenceBackend::gpu:
            return QStringLiteral("GPU · WebGPU");
        case AIInferenceBackend::cpuSimd:
            return QStringLiteral("CPU · SIMD");
        case AIInferenceBackend::cpuTiled:
            break;
    }
    return QStringLiteral("CPU · Tiled");
}

// Compares as long long, without narrowing first: 4294967297 matches nothing and gives cpuTiled,
// while cut to 32 bits it would be 1, the GPU. A new backend has to join this list to be
// recognized.
AIInferenceBackend fromCode(long long code) {
    for (const AIInferenceBackend backend :
         {AIInferenceBackend::cpuTiled, AIInferenceBackend::gpu, AIInferenceBackend::cpuSimd}) {
        if (ai_backend::code(backend) == code) {
            return backend;
        }
    }
    return AIInferenceBackend::cpuTiled;
}

AIInferenceBackend fromStatus(const KessalJson& status) {
    // An unknown code still ends the search: 7 together with "use_gpu" true gives cpuTiled, not
    // gpu.
    if (const auto backend = json_member::int64At(status, "inference_backend", json_member::IntRule::Strict)) {
        return fromCode(*backend);
    }
    if (json_member::boolAt(status, "use_gpu").value_or(false)) {
        return AIInferenceBackend::gpu;
    }
    if (json_member::boolAt(status, "use_simd").value_or(false)) {
        return AIInferenceBackend::cpuSimd;
    }
    return AIInferenceBackend::cpuTiled;
}

AIInferenceBackend fromChoice(const KessalJson& result) {
    if (const auto backend = json_member::int64At(result, "inference_backend", json_member::IntRule::Strict)) {
        return fromCode(*backend);
    }
    // "use_simd" is not read here, so a result with that flag alone gives cpuTiled, where
    // fromStatus would give cpuSimd.
    return json_member::boolAt(result, "use_gpu").value_or(false) ? AIInferenceBackend::gpu
                                                                  : AIInferenceBackend::cpuTiled;
}

}  // namespace ai_backend
