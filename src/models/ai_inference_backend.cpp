#include "models/ai_inference_backend.h"

#include <optional>

#include "engine/json_read.h"
#include "engine/kessal_json.h"

namespace ai_backend {

namespace {

// The integer at the key; none for an absent key, a fraction, a text or anything else.
std::optional<long long> integerAt(const KessalJson& object, const char* key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    return json_read::toInt64(*found);
}

}  // namespace

int code(AIInferenceBackend backend) {
    return static_cast<int>(backend);
}

QString shortLabel(AIInferenceBackend backend) {
    switch (backend) {
        case AIInferenceBackend::gpu:
            return QStringLiteral("WebGPU");
        case AIInferenceBackend::cpuSimd:
            return QStringLiteral("SIMD");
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
    if (const auto backend = integerAt(status, "inference_backend")) {
        return fromCode(*backend);
    }
    if (json_read::boolAt(status, "use_gpu")) {
        return AIInferenceBackend::gpu;
    }
    if (json_read::boolAt(status, "use_simd")) {
        return AIInferenceBackend::cpuSimd;
    }
    return AIInferenceBackend::cpuTiled;
}

AIInferenceBackend fromChoice(const KessalJson& result) {
    if (const auto backend = integerAt(result, "inference_backend")) {
        return fromCode(*backend);
    }
    return json_read::boolAt(result, "use_gpu") ? AIInferenceBackend::gpu : AIInferenceBackend::cpuTiled;
}

}  // namespace ai_backend
