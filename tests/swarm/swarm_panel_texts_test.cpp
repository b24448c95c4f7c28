/*
 * Checks the texts shown for a model item, the settings row and the voter count. Each test runs a
 * table of inputs through one function of swarm_panel_texts and compares the result with the
 * expected text; a failure prints the input or the expected text, which tells the row.
 */
#include "swarm/swarm_panel_texts.h"

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace {

namespace texts = swarm_panel_texts;

// A title counts when it is a non-empty string, so a title of 7 falls back to org/a.
TEST(SwarmPanelTexts, AModelItemIsItsTitleElseItsIdElseModel) {
    const struct {
        const char* entry;
        const char* text;
    } cases[] = {
        {R"({"repo_id": "org/a", "title": "Alpha"})", "Alpha"},
        {R"({"repo_id": "org/a"})", "org/a"},
        {R"({"repo_id": "org/a", "title": ""})", "org/a"},
        {R"({"repo_id": "org/a", "title": 7})", "org/a"},
        {R"({"repo_id": ""})", "Model"},
        {R"({})", "Model"},
        {R"("org/a")", "Model"},
    };
    for (const auto& sample : cases) {
        EXPECT_EQ(texts::modelItemText(KessalJson::parse(sample.entry)), sample.text) << sample.entry;
    }
}

TEST(SwarmPanelTexts, TheSettingsRowNamesTheBackendAndTheChosenModelsTitle) {
    // org/b is listed twice and the rows below expect Beta, so the first match wins. org/a has no
    // title, and the subtitle then ends in Model, not in the id that modelItemText would give.
    const KessalJson models = KessalJson::parse(R"([
        {"repo_id": "org/a"},
        {"repo_id": "org/b", "title": "Beta"},
        {"repo_id": "org/b", "title": "Second beta"}
    ])");
    const struct {
        std::optional<QString> repoId;
        AIInferenceBackend backend;
        const char* subtitle;
    } cases[] = {
        {std::nullopt, AIInferenceBackend::gpu, "No model loaded"},
        {"org/b", AIInferenceBackend::gpu, "GPU · WebGPU · Beta"},
        {"org/b", AIInferenceBackend::cpuSimd, "CPU · SIMD · Beta"},
        {"org/a", AIInferenceBackend::cpuTiled, "CPU · Tiled · Model"},
        {"org/gone", AIInferenceBackend::gpu, "GPU · WebGPU · Model"},
    };
    for (const auto& sample : cases) {
        EXPECT_EQ(texts::settingsSubtitle(models, sample.repoId, sample.backend), sample.subtitle) << sample.subtitle;
    }
}

TEST(SwarmPanelTexts, TheVoterCountReadsInSingularAndPlural) {
    const struct {
        int voters;
        const char* subtitle;
    } cases[] = {
        {0, "Add emoji personas to vote"},
        {1, "1 voter ready"},
        {2, "2 voters ready"},
        {11, "11 voters ready"},
    };
    for (const auto& sample : cases) {
        EXPECT_EQ(texts::votersSubtitle(sample.voters), sample.subtitle) << sample.voters;
    }
}

}  // namespace
