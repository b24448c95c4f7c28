// Handles, init, shutdown and the single GPU.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/standin_fixture.h"
#include "support/standin_control.h"

namespace {

class StandinLifecycle : public StandinTest {};

TEST_F(StandinLifecycle, HandlesAreDistinctAndStartCreated) {
    const uint64_t first = createEngine();
    const uint64_t second = createEngine();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    // State 0 means that the engine is not running, and scene index 0 that nothing is loaded.
    EXPECT_EQ(call<KessalExport::KessalGetInitState>(first), 0);
    EXPECT_EQ(call<KessalExport::KessalGetSceneIndex>(first), 0);
}

TEST_F(StandinLifecycle, InitRunsTheEngineAndShutdownForgetsIt) {
    const uint64_t handle = createEngine();
    EXPECT_EQ(call<KessalExport::KessalInit>(handle, 0, 320, 200, 1.5), 0);
    EXPECT_EQ(call<KessalExport::KessalGetInitState>(handle), 1);
    EXPECT_EQ(standin::stats()["running_handles"], nlohmann::json::array({handle}));

    call<KessalExport::KessalShutdown>(handle);
    EXPECT_EQ(call<KessalExport::KessalGetInitState>(handle), 0);
    // State 0 is also what a newly created engine reports, so it takes this text to show that the
    // handle is no longer known.
    EXPECT_EQ(lastError(handle), "no engine");
    EXPECT_TRUE(standin::stats()["running_handles"].empty());
}

TEST_F(StandinLifecycle, InitOnARunningEngineReportsOneAndKeepsItRunning) {
    const uint64_t handle = runningEngine();
    // The reply is 1 and not a negative error, although the size asked for may differ from the
    // running one.
    EXPECT_EQ(call<KessalExport::KessalInit>(handle, 0, 640, 480, 1.0), 1);
    EXPECT_EQ(call<KessalExport::KessalGetInitState>(handle), 1);
    // The boot goes on: the load still works.
    EXPECT_EQ(call<KessalExport::KessalLoadMultiverse>(handle), 0);
    // A repeated init of the same engine does not count as a second holder of the GPU.
    EXPECT_EQ(standin::stats()["gpu_conflicts"], 0);
}

// One call with the reply it gives for an unknown handle. The result is a double so that integer,
// unsigned and floating replies fit in one table; calls without a reply return 0.0 themselves.
struct AbsentCall {
    const char* name;
    std::function<double(uint64_t)> run;
    double absent;
};

TEST_F(StandinLifecycle, UnknownHandlesGetAbsentRepliesAndNoEngine) {
    // The ReadFrame entry captures this buffer by reference, so it has to outlive the table.
    uint8_t buffer[16] = {};
    const std::vector<AbsentCall> calls = {
        {"GetInitState", [](uint64_t h) { return call<KessalExport::KessalGetInitState>(h); }, 0},
        {"Init", [](uint64_t h) { return call<KessalExport::KessalInit>(h, 0, 64, 48, 1.0); }, -1},
        {"LoadMultiverse", [](uint64_t h) { return call<KessalExport::KessalLoadMultiverse>(h); }, -1},
        {"LoadScene", [](uint64_t h) { return call<KessalExport::KessalLoadScene>(h, 3); }, -1},
        {"GetSceneIndex", [](uint64_t h) { return call<KessalExport::KessalGetSceneIndex>(h); }, 0},
        {"FrameWidth", [](uint64_t h) { return call<KessalExport::KessalFrameWidth>(h); }, 0},
        {"ReadFrame", [&](uint64_t h) { return call<KessalExport::KessalReadFrame>(h, buffer, 16); }, 0},
        {"GetFPS", [](uint64_t h) { return call<KessalExport::KessalGetFPS>(h); }, 0},
        {"GetBodyCount", [](uint64_t h) { return call<KessalExport::KessalGetBodyCount>(h); }, 0},
        {"Tick",
         [](uint64_t h) {
             call<KessalExport::KessalTick>(h, 0.016);
             return 0.0;
         },
         0},
        {"Key",
         [](uint64_t h) {
             call<KessalExport::KessalKey>(h, "w", 1);
             return 0.0;
         },
         0},
    };
    const uint64_t shutDown = runningEngine();
    call<KessalExport::KessalShutdown>(shutDown);
    // Three kinds of unknown handle: zero, a number that stands for one never given out, and one
    // that was valid until its shutdown.
    for (const uint64_t handle : {uint64_t{0}, uint64_t{987654321}, shutDown}) {
        for (const AbsentCall& absent : calls) {
            SCOPED_TRACE(std::string(absent.name) + " on handle " + std::to_string(handle));
            call<KessalExport::KessalAIDownloadModel>("../x");  // an older error of another kind
            EXPECT_EQ(absent.run(handle), absent.absent);
            // The global slot held "bad repo id" just before the call, so this text must come from
            // the call itself and cannot be left from the turn before. That matters most for calls
            // whose reply is a plain 0 or nothing.
            EXPECT_EQ(lastError(handle), "no engine");
        }
    }
    // The "w" presses sent to unknown handles were not recorded.
    EXPECT_TRUE(standin::stats()["held_keys"].empty());
}

class StandinGpu : public StandinTest {};

TEST_F(StandinGpu, ASecondRunningEngineIsAConflict) {
    const uint64_t first = runningEngine();
    const uint64_t second = runningEngine();
    const auto stats = standin::stats();
    // Outside strict mode the second init succeeds and the overlap is only counted, so both
    // handles are listed as running.
    EXPECT_EQ(stats["gpu_conflicts"], 1);
    EXPECT_EQ(stats["max_gpu_holders"], 2);
    EXPECT_EQ(stats["running_handles"], nlohmann::json::array({first, second}));
}

TEST_F(StandinGpu, AReleasedGpuIsNoConflict) {
    // The shutdown comes before the next engine starts, so the highest number of holders stays 1
    // although two engines have run.
    call<KessalExport::KessalShutdown>(runningEngine());
    runningEngine();
    const auto stats = standin::stats();
    EXPECT_EQ(stats["gpu_conflicts"], 0);
    EXPECT_EQ(stats["max_gpu_holders"], 1);
}

TEST_F(StandinGpu, StrictModeRefusesTheSecondInit) {
    // Strict mode can be switched on by a control call or by the environment. The second entry has
    // nothing to do, because the loop sets the variable for it.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"control", [] { ASSERT_EQ(standin::control(R"({"strict_gpu": true})"), 0); }},
        {"environment", [] {}},
    };
    for (const auto& [way, enable] : ways) {
        SCOPED_TRACE(way);
        // For the control way the variable is "0", so strictness cannot come from the environment
        // there. The object lives for one turn of the loop.
        const ScopedEnv env("ZZ_STANDIN_STRICT_GPU", way == std::string("environment") ? "1" : "0");
        enable();
        runningEngine();
        const uint64_t second = createEngine();
        // A refused init has its own code, -5, apart from the -1 for an unknown handle. The engine
        // stays created but not running, so its state is still 0.
        EXPECT_EQ(call<KessalExport::KessalInit>(second, 0, 64, 48, 1.0), -5);
        EXPECT_EQ(lastError(second), "GPU busy");
        EXPECT_EQ(call<KessalExport::KessalGetInitState>(second), 0);
        // The refused attempt is counted as a conflict too.
        EXPECT_EQ(standin::stats()["gpu_conflicts"], 1);
    }
}

}  // namespace
