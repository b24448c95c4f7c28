// The control export: forced failures and hangs, requests it refuses, reset and reload.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "standin/standin_fixture.h"
#include "support/standin_control.h"

namespace {

class StandinControl : public StandinTest {};

TEST_F(StandinControl, ForcedFailureReplacesTheWork) {
    ASSERT_EQ(control(R"({"fail": {"KessalInit": {"status": -7, "error": "no adapter"}}})"), 0);
    const uint64_t handle = createEngine();
    EXPECT_EQ(call<KessalExport::KessalInit>(handle, 0, 64, 48, 1.0), -7);
    EXPECT_EQ(lastError(handle), "no adapter");
    // The init state stays 0, which shows that the work was skipped and not merely reported as
    // failed.
    EXPECT_EQ(call<KessalExport::KessalGetInitState>(handle), 0);

    // A null removes the override, and the same handle can then be initialised normally.
    ASSERT_EQ(control(R"({"fail": {"KessalInit": null}})"), 0);
    EXPECT_EQ(call<KessalExport::KessalInit>(handle, 0, 64, 48, 1.0), 0);
}

TEST_F(StandinControl, ForcedFailureWithoutTextLeavesAnEmptyError) {
    const uint64_t handle = runningEngine();
    // The older text is planted so that the empty error below proves an overwrite. A bare number
    // is the short form of a status without text.
    ASSERT_EQ(control(R"({"last_error": "older text", "fail": {"KessalLoadMultiverse": -1}})"), 0);
    EXPECT_EQ(call<KessalExport::KessalLoadMultiverse>(handle), -1);
    EXPECT_EQ(lastError(handle), "");
    EXPECT_EQ(call<KessalExport::KessalGetSceneIndex>(handle), 0);
}

TEST_F(StandinControl, ForcedFailureOfAVoidExportOnlySetsTheError) {
    const uint64_t handle = runningEngine();
    ASSERT_EQ(control(R"({"fail": {"KessalTick": {"status": -1, "error": "device lost"}}})"), 0);
    call<KessalExport::KessalTick>(handle, 1.0 / 60);
    EXPECT_EQ(lastError(handle), "device lost");
    // No frame was rendered, so the width is 0; a normal tick gives 64 in the reset test.
    EXPECT_EQ(call<KessalExport::KessalFrameWidth>(handle), 0u);
}

TEST_F(StandinControl, ForcedFailureOfEngineCreateGivesNoEngine) {
    ASSERT_EQ(control(R"({"fail": {"KessalEngineCreate": -1}})"), 0);
    EXPECT_EQ(call<KessalExport::KessalEngineCreate>(), 0u);
}

TEST_F(StandinControl, MalformedRequestsAreRefusedWhole) {
    // Among the less obvious entries, 4294967296 is 2^32 and does not fit a 32-bit status, and "f"
    // is only half a byte. The last one joins a valid failure to a bad frame value, to show that
    // the valid half is dropped too.
    const std::vector<std::string> requests = {
        "",
        "not json",
        "[]",
        R"({"nope": 1})",
        R"({"fail": {"NotAnExport": -1}})",
        R"({"fail": {"KessalInit": "x"}})",
        R"({"fail": {"KessalInit": {"error": "no status"}}})",
        R"({"fail": {"KessalInit": {"status": -1, "extra": 1}}})",
        R"({"fail": {"KessalInit": 4294967296}})",
        R"({"reply": {"KessalInit": "[]"}})",
        R"({"reply": {"KessalGetLastError": "text"}})",
        R"({"reply": {"KessalAIGetTaskJSON": {"hex": "f"}}})",
        R"({"reply": {"KessalAIGetTaskJSON": {"hex": "zz"}}})",
        R"({"hang": {"KessalInit": -5}})",
        R"({"frame": "sideways"})",
        R"({"time_scale": -1})",
        R"({"clock": "paused"})",
        R"({"advance_ms": -1})",
        R"({"strict_gpu": 1})",
        R"({"fail": {"KessalInit": -1}, "frame": "bogus"})",
    };
    for (const std::string& request : requests) {
        SCOPED_TRACE(request);
        EXPECT_EQ(control(request), -1);
        EXPECT_EQ(lastError(0).rfind("control: ", 0), 0u) << lastError(0);
    }
    // Returns -1 if the valid half of the last request was kept.
    EXPECT_EQ(call<KessalExport::KessalInit>(createEngine(), 0, 64, 48, 1.0), 0) << "nothing was applied";
}

TEST_F(StandinControl, HangDelaysTheCallOutsideTheLock) {
    const uint64_t handle = runningEngine();
    constexpr int kHangMs = 1000;
    ASSERT_EQ(control(R"({"hang": {"KessalLoadMultiverse": 1000}})"), 0);

    int32_t status = 1;
    const auto start = std::chrono::steady_clock::now();
    std::thread worker([&] { status = call<KessalExport::KessalLoadMultiverse>(handle); });
    // The call is counted on entry, before the hang, so this loop ends once the worker is inside.
    // Checking earlier could pass without the call having started.
    while (standin::stats()["calls"].value("KessalLoadMultiverse", 0) == 0) {
        std::this_thread::yield();
    }
    // Entered but still hanging: the engine answers other calls and has not loaded yet.
    EXPECT_EQ(call<KessalExport::KessalGetSceneIndex>(handle), 0);
    // The worker writes status, so it may be read only after the join.
    worker.join();
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(status, 0);
    EXPECT_EQ(call<KessalExport::KessalGetSceneIndex>(handle), -3);
    EXPECT_GE(elapsed, std::chrono::milliseconds(kHangMs));
}

TEST_F(StandinControl, ResetDropsEnginesOverridesAndKeys) {
    const uint64_t handle = runningEngine();
    call<KessalExport::KessalKey>(handle, "space", 1);
    ASSERT_EQ(control(R"({"fail": {"KessalLoadScene": -2}, "frame": "zero"})"), 0);

    standin::reset();
    const auto stats = standin::stats();
    EXPECT_TRUE(stats["running_handles"].empty());
    EXPECT_TRUE(stats["held_keys"].empty());
    EXPECT_TRUE(stats["calls"].empty());
    EXPECT_EQ(call<KessalExport::KessalGetInitState>(handle), 0);

    const uint64_t fresh = runningEngine();
    EXPECT_GT(fresh, handle) << "handles are not reused";
    // An override that outlived the reset would return -2 here.
    EXPECT_EQ(call<KessalExport::KessalLoadScene>(fresh, 4), 0);
    call<KessalExport::KessalTick>(fresh, 1.0 / 60);
    EXPECT_EQ(call<KessalExport::KessalFrameWidth>(fresh), 64u);
}

TEST_F(StandinControl, ReloadAppliesTheControlFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("control.json");
    const auto write = [&](const char* text) {
        // The file object is local, so its destructor closes the file and flushes the text before
        // the library reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write(R"({"fail": {"KessalLoadScene": -9}})");
    const ScopedEnv env("ZZ_STANDIN_CONTROL", path.toStdString());

    ASSERT_EQ(control(R"({"reload": true})"), 0);
    EXPECT_EQ(call<KessalExport::KessalLoadScene>(runningEngine(), 1), -9);

    // A control file may not itself ask for a reload, which would lead back to the same file.
    write(R"({"reload": true})");
    EXPECT_EQ(control(R"({"reload": true})"), -1);
    write("{broken");
    EXPECT_EQ(control(R"({"reload": true})"), -1);
}

}  // namespace
