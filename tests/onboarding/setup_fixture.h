#pragma once

#include <functional>
#include <memory>
#include <source_location>
#include <string>

#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/zozizadivo_storage.h"
#include "engine/kessal_engine.h"
#include "onboarding/onboarding_store.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"
#include "support/wait_until.h"

// A fresh save folder, a reset stand-in and an engine over it, for the small-model setup. A case that needs a
// fresh models folder of its own makes a TempSaveFolder of its own, which the helpers then use.
class SetupFixture : public ::testing::Test {
protected:
    static constexpr const char* kRepo = OnboardingStore::kLiteBrainRepoId;

    void SetUp() override {
        standin::reset();
        engine = KessalEngine::create();
    }
    // Forced replies and failures must not reach the next test.
    void TearDown() override { standin::reset(); }

    // The flags file as an earlier run left it, loaded into the store.
    void storeAccepted(OnboardingStore& into, bool accepted) {
        TempSaveFolder::writeText(
            ZozizadivoStorage::file("onboarding_config.json"),
            accepted ? R"({"ai_risk_disclaimer_accepted":true})" : R"({"ai_risk_disclaimer_accepted":false})");
        into.load();
    }

    // A reset stand-in with the small model ready (weights and .entity) in the models folder.
    void preinstall() {
        standin::reset();
        engine = KessalEngine::create();
        qputenv("ZZ_STANDIN_PREINSTALL", "1");
        engine->setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
        qunsetenv("ZZ_STANDIN_PREINSTALL");
    }

    // Runs the stand-in's pipeline for the model directly, each step to its end: the download, and the
    // conversion too when asked.
    void installDirectly(bool convert) {
        engine->setAIStorageRoot(ZozizadivoStorage::modelsDir().toStdString());
        ASSERT_EQ(engine->aiDownloadModel(kRepo), 0);
        ASSERT_TRUE(waitFor([&] { return engine->aiTask().value("phase", "idle") == "idle"; }));
        if (convert) {
            ASSERT_EQ(engine->aiConvertEntity(kRepo), 0);
            ASSERT_TRUE(waitFor([&] { return engine->aiTask().value("phase", "idle") == "idle"; }));
        }
    }

    static void control(const nlohmann::json& request) { ASSERT_EQ(standin::control(request.dump()), 0); }

    // Runs the event loop until the condition holds; the test fails at the caller's line when it never does.
    static bool waitFor(const std::function<bool()>& condition,
                        const std::source_location where = std::source_location::current()) {
        return support::waitUntil(condition, support::kWaitLimitMs, where);
    }

    // Runs the event loop until the engine's task state has been read `reads` more times.
    static bool waitForTaskReads(int reads) {
        const int until = standin::callCount("KessalAIGetTaskJSON") + reads;
        return waitFor([until] { return standin::callCount("KessalAIGetTaskJSON") >= until; });
    }

    TempSaveFolder folder;
    std::shared_ptr<KessalEngine> engine;
};
