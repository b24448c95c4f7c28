#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QTest>

#include <gtest/gtest.h>

#include "app/zozizadivo_storage.h"
#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "support/standin_control.h"

// Models on the stand-in for tests that need one installed: the jobs run on a standing clock, so they end at once.
namespace standin {

// Whether the shared engine's task slot holds a job.
inline bool aiTaskRunning() {
    const std::string phase = KessalEngine::instance().aiTask().value("phase", std::string());
    return !phase.empty() && phase != "idle";
}

// Runs the job the call starts to its end on a standing clock; the clock then runs again.
inline void runAiJob(const std::function<std::int32_t()>& start) {
    ASSERT_EQ(control(R"({"clock": "manual"})"), 0);
    ASSERT_EQ(start(), 0) << KessalEngine::instance().lastError();
    ASSERT_EQ(control(R"({"advance_ms": 60000})"), 0);
    ASSERT_EQ(control(R"({"clock": "real"})"), 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return !aiTaskRunning(); }, 20'000));
    ASSERT_FALSE(KessalEngine::instance().aiTask().contains("error")) << KessalEngine::instance().aiTask().dump();
}

// Downloads and converts the model into the models folder.
inline void installEntityModel(const std::string& repoId) {
    KessalEngine& engine = KessalEngine::instance();
    engine.setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
    ASSERT_NO_FATAL_FAILURE(runAiJob([&] { return engine.aiDownloadModel(repoId); }));
    ASSERT_NO_FATAL_FAILURE(runAiJob([&] { return engine.aiConvertEntity(repoId); }));
}

}  // namespace standin
