#include "onboarding/lite_brain_check.h"

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "engine/kessal_engine.h"
#include "onboarding/onboarding_store.h"
#include "support/failing_files.h"
#include "support/standin_control.h"
#include "support/temp_save_folder.h"

namespace {

using Json = nlohmann::ordered_json;

// A catalog of one row, with the model's repo id and its standalone_entity flag set, which is
// enough to count as ready.
KessalRows readyCatalog() {
    return KessalRows(Json::array({{{"repo_id", OnboardingStore::kLiteBrainRepoId}, {"standalone_entity", true}}}));
}

class LiteBrainCheckTest : public ::testing::Test {
protected:
    LiteBrainCheckTest() {
        // The file has to be written before load(), which reads the acceptance from it.
        TempSaveFolder::writeText(folder.path("onboarding_config.json"), R"({"ai_risk_disclaimer_accepted":true})");
        store.load();
    }

    // Declared before the store, so the temporary folder exists when the store is built and
    // outlives it.
    TempSaveFolder folder;
    OnboardingStore store;
};

TEST_F(LiteBrainCheckTest, AcceptedDisclaimerAndReadyModelNeedNoSetup) {
    QStringList asked;
    EXPECT_TRUE(liteBrainSetupDone(store, [&](const QString& modelsDir) {
        asked.append(modelsDir);
        return readyCatalog();
    }));
    // Comparing the whole list also shows that the reader was called exactly once.
    EXPECT_EQ(asked, QStringList({folder.path("models")}));
}

TEST_F(LiteBrainCheckTest, DisclaimerNotAcceptedNeedsSetupWithoutAskingTheEngine) {
    // This store is never loaded, so it does not know of the acceptance the fixture wrote to disk.
    OnboardingStore fresh;
    bool asked = false;
    EXPECT_FALSE(liteBrainSetupDone(fresh, [&](const QString&) {
        asked = true;
        return readyCatalog();
    }));
    EXPECT_FALSE(asked);
}

TEST_F(LiteBrainCheckTest, AnyFailureOnTheWayCountsAsNotReady) {
    // The reader's exception must not escape; it becomes the answer false.
    EXPECT_FALSE(liteBrainSetupDone(store, [](const QString&) -> KessalRows { throw KessalDecodeError("bad"); }));
    EXPECT_FALSE(liteBrainSetupDone(store, [](const QString&) { return KessalRows(); }));

    auto files = std::make_shared<FailingFiles>();
    // Only making the models folder fails. That step comes before the reader, so the reader must
    // not be called.
    files->fails = [](const QString& operation, const QString& path) {
        return operation == "mkpath" && path.endsWith("/models");
    };
    folder.useFiles(files);
    bool asked = false;
    EXPECT_FALSE(liteBrainSetupDone(store, [&](const QString&) {
        asked = true;
        return readyCatalog();
    }));
    EXPECT_FALSE(asked);
}

// Through the stand-in engine: the engine's AI storage is pointed at the models folder before the catalog is
// read, and its small model counts once it is installed there.
TEST_F(LiteBrainCheckTest, EngineReaderSetsTheStorageRootBeforeReadingTheCatalog) {
    standin::reset();
    EXPECT_FALSE(liteBrainSetupDone(store, engineCatalogReader(KessalEngine::create())));
    std::vector<nlohmann::json> aiCalls;
    // Other exports are left out, so the test fixes the order and arguments of these two calls
    // without depending on the rest of the start-up.
    for (const auto& call : standin::callLog()) {
        if (call["export"] == "KessalSetAIStorageRoot" || call["export"] == "KessalAIGetCatalogJSON") {
            aiCalls.push_back({call["export"], call["args"]});
        }
    }
    // Text arguments are logged as JSON strings.
    const std::string models = Json(folder.path("models").toStdString()).dump();
    const std::vector<nlohmann::json> expected = {
        nlohmann::json::array({"KessalSetAIStorageRoot", nlohmann::json::array({models})}),
        nlohmann::json::array({"KessalAIGetCatalogJSON", nlohmann::json::array()}),
    };
    EXPECT_EQ(aiCalls, expected);

    qputenv("ZZ_STANDIN_PREINSTALL", "1");
    standin::reset();
    const bool ready = liteBrainSetupDone(store, engineCatalogReader(KessalEngine::create()));
    qunsetenv("ZZ_STANDIN_PREINSTALL");
    standin::reset();
    EXPECT_TRUE(ready);
}

}  // namespace
