/*
 * Checks how an inference backend maps to its code and labels, and how one is picked from a code
 * or from JSON. Two readers are covered: fromStatus weighs a code and two flags, while fromChoice
 * knows the code and the GPU flag only. Whatever names no known backend ends as cpuTiled.
 */
#include "models/ai_inference_backend.h"

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace ai_inference_backend_test {

using Backend = AIInferenceBackend;

TEST(AIInferenceBackend, CodesAndLabels) {
    struct Case {
        Backend backend;
        int code;
        const char* shortLabel;
        const char* longLabel;
    };
    const Case cases[] = {
        {Backend::cpuTiled, 0, "Tiled", "CPU · Tiled"},
        {Backend::gpu, 1, "WebGPU", "GPU · WebGPU"},
        {Backend::cpuSimd, 2, "SIMD", "CPU · SIMD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ai_backend::code(c.backend), c.code);
        EXPECT_EQ(ai_backend::shortLabel(c.backend), QString::fromUtf8(c.shortLabel));
        EXPECT_EQ(ai_backend::longLabel(c.backend), QString::fromUtf8(c.longLabel));
        EXPECT_EQ(ai_backend::fromCode(c.code), c.backend);
    }
    // The argument is wider than int, so 1LL << 40 arrives whole and is unknown like 7 or -1.
    for (const long long unknown : {7LL, -1LL, 3LL, 1LL << 40}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(ai_backend::fromCode(unknown), Backend::cpuTiled);
    }
}

TEST(AIInferenceBackend, FromStatusPrefersAnIntegerThenGpuThenSimd) {
    struct Case {
        const char* status;
        Backend backend;
    };
    // An integer decides alone, even an unknown one: 9 gives cpuTiled although use_gpu is true.
    // The text "1" and 1.5 are not integers, so the flags decide, GPU before SIMD, and only JSON
    // true counts. The twenty-digit number is the largest unsigned 64-bit value, beyond the signed
    // range.
    const Case cases[] = {
        {"{}", Backend::cpuTiled},
        {"null", Backend::cpuTiled},
        {R"({"inference_backend":2,"use_gpu":true})", Backend::cpuSimd},
        {R"({"inference_backend":0,"use_gpu":true})", Backend::cpuTiled},
        {R"({"inference_backend":"1","use_simd":true})", Backend::cpuSimd},
        {R"({"inference_backend":1.5,"use_gpu":true})", Backend::gpu},
        {R"({"inference_backend":9,"use_gpu":true})", Backend::cpuTiled},
        {R"({"inference_backend":18446744073709551615,"use_gpu":true})", Backend::cpuTiled},
        {R"({"use_gpu":true,"use_simd":true})", Backend::gpu},
        {R"({"use_gpu":"true","use_simd":true})", Backend::cpuSimd},
        {R"({"use_simd":1})", Backend::cpuTiled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(ai_backend::fromStatus(kessal_json::parse(c.status)), c.backend);
    }
}

TEST(AIInferenceBackend, FromChoiceReadsTheCodeElseTheGpuFlag) {
    struct Case {
        const char* result;
        Backend backend;
    };
    // Unlike fromStatus, use_simd has no say here: with use_gpu false it still gives cpuTiled. A
    // code given as text is passed over in favour of the GPU flag.
    const Case cases[] = {
        {R"({"inference_backend":2,"use_gpu":false})", Backend::cpuSimd},
        {R"({"inference_backend":0,"use_gpu":true})", Backend::cpuTiled},
        {R"({"use_gpu":true})", Backend::gpu},
        {R"({"use_gpu":false})", Backend::cpuTiled},
        {R"({"use_gpu":false,"use_simd":true})", Backend::cpuTiled},
        {R"({"inference_backend":"2","use_gpu":true})", Backend::gpu},
        {"{}", Backend::cpuTiled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(ai_backend::fromChoice(kessal_json::parse(c.result)), c.backend);
    }
}

}  // namespace ai_inference_backend_test
