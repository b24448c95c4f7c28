/*
 * Checks how catalog and status JSON turn into the model choice, the drop-down and the texts of a
 * hosting form, using plain function calls without an engine. Catalog text is parsed and handed
 * straight to the rule under test, while status text also passes through PlexStatus::fromJson, so
 * those tests cover the parsing and the wording together. The tests share only constant data and
 * can run in any order. Expected texts are compared whole, so a changed separator or dash fails
 * them too.
 */
#include "lan/plex_host_rules.h"

#include <optional>

#include <gtest/gtest.h>

#include "base/kessal_json.h"

namespace plex_host_rules_test {

using namespace plex_host;

// Goes through the real parser, so a key left out here reaches the rule just as a status without
// it would. The link rules tests define the same signature; the enclosing namespaces keep the two
// apart if they are linked into one program.
PlexStatus status(const char* json) {
    return PlexStatus::fromJson(kessal_json::parse(json));
}

// Two entity models between a model without its .entity and one whose flags are not JSON true.
const char* kCatalog = R"([
    {"repo_id": "a/hf-only", "hf_installed": true},
    {"repo_id": "a/small", "title": "Small", "standalone_entity": true},
    {"repo_id": "a/flag-text", "entity_exists": "true"},
    {"repo_id": "a/converted", "entity_exists": true}
])";

TEST(PlexHostRules, TheChoiceStaysOnAnEntityModelOrMovesToTheFirstOne) {
    struct Case {
        const char* name;
        const char* catalog;
        std::optional<QString> current;
        std::optional<QString> chosen;
    };
    // The current id stays if the catalog has it as an entity model, otherwise the first entity
    // model's id is taken, otherwise none. So "a/hf-only" moves to "a/small", the second row of
    // kCatalog. The last case shows that the first entity model decides alone: its id is the
    // number 5, and the result is none although a usable "a/small" follows.
    const Case cases[] = {
        {"nothing chosen yet", kCatalog, std::nullopt, "a/small"},
        {"an entity model stays", kCatalog, "a/converted", "a/converted"},
        {"a model without its .entity", kCatalog, "a/hf-only", "a/small"},
        {"a flag that is not JSON true", kCatalog, "a/flag-text", "a/small"},
        {"a model the catalog lost", R"([{"repo_id": "a/converted", "entity_exists": true}])", "a/small",
         "a/converted"},
        {"no entity model", R"([{"repo_id": "a/hf-only"}])", "a/small", std::nullopt},
        {"an empty catalog", "[]", "a/small", std::nullopt},
        {"a catalog that is not a list", R"({"repo_id": "a/small", "standalone_entity": true})", "a/small",
         std::nullopt},
        {"a first entity model without a text id", R"([{"repo_id": 5, "standalone_entity": true},
            {"repo_id": "a/small", "standalone_entity": true}])",
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ensureSelectedRepo(kessal_json::parse(c.catalog), c.current), c.chosen);
    }
}

TEST(PlexHostRules, TheDropDownListsEntityModelsByTitleAndStartNeedsOne) {
    // Five rows give two items: an empty id, a missing id and a row without an entity flag each
    // drop out, while an empty title falls back to the id.
    const KessalJson catalog = kessal_json::parse(R"([
        {"repo_id": "a/small", "title": "Small", "standalone_entity": true},
        {"repo_id": "", "title": "No id", "standalone_entity": true},
        {"title": "Missing id", "standalone_entity": true},
        {"repo_id": "a/untitled", "title": "", "entity_exists": true},
        {"repo_id": "a/hf-only", "title": "Not converted"}
    ])");
    const std::vector<ModelItem> items = modelItems(catalog);
    // Fatal on a mismatch, because the next lines index both items.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].repoId, "a/small");
    EXPECT_EQ(items[0].text, "Small");
    EXPECT_EQ(items[1].repoId, "a/untitled");
    EXPECT_EQ(items[1].text, "a/untitled");
    EXPECT_TRUE(canStart(catalog));
    EXPECT_FALSE(canStart(kessal_json::parse(R"([{"repo_id": "a/hf-only"}])")));
    EXPECT_FALSE(canStart(kessal_json::parse("null")));
}

TEST(PlexHostRules, TheSlotCountStaysWithinOneToEight) {
    EXPECT_EQ(clampSlots(0), 1);
    EXPECT_EQ(clampSlots(1), 1);
    EXPECT_EQ(clampSlots(5), 5);
    EXPECT_EQ(clampSlots(8), 8);
    EXPECT_EQ(clampSlots(99), 8);
}

TEST(PlexHostRules, TheDescriptionFollowsTheSliderUntilTheHostNamesItsSlots) {
    EXPECT_EQ(description(status("{}"), 6),
              "Share one loaded model across 6 chats — CPU phase-fuse, Plan 9 SIMD, or GPU KV-swap per slot.");
    // The host's slots_max of 3 wins over the slider's 6.
    EXPECT_EQ(description(status(R"({"slots_max": 3})"), 6),
              "Share one loaded model across 3 chats — CPU phase-fuse, Plan 9 SIMD, or GPU KV-swap per slot.");
}

TEST(PlexHostRules, TheLiveCardNamesTheBackendTheModelTheSlotsAndTheAddress) {
    struct Case {
        const char* name;
        const char* json;
        AIInferenceBackend own;
        const char* headline;
        QStringList lines;
    };
    // The first three cases name no backend, so the headline takes this device's own one; in the
    // fourth the host's "gpu" wins over cpuSimd. The model and LAN lines drop out when their
    // values are missing, and of two addresses only the first is shown. The "%1" address must come
    // out untouched: filling it in before a later QString::arg call would let the port replace it.
    const Case cases[] = {
        {"no backend after choosing SIMD",
         R"({"hosting": true, "repo_id": "a/small", "slots_used": 2, "slots_max": 8})",
         AIInferenceBackend::cpuSimd,
         "Hosting · cpu_simd",
         {"a/small", "2 / 8 slots · port 17485"}},
        {"no backend on the GPU",
         R"({"hosting": true})",
         AIInferenceBackend::gpu,
         "Hosting · gpu",
         {"0 / 4 slots · port 17485"}},
        {"no backend on the tiled CPU",
         R"({"hosting": true})",
         AIInferenceBackend::cpuTiled,
         "Hosting · cpu",
         {"0 / 4 slots · port 17485"}},
        {"the host's own values",
         R"({"hosting": true, "backend": "gpu", "repo_id": "a/small", "slots_used": 1, "slots_max": 3,
             "port": 18000, "local_ips": ["192.0.2.23", "10.0.0.7"]})",
         AIInferenceBackend::cpuSimd,
         "Hosting · gpu",
         {"a/small", "1 / 3 slots · port 18000", "LAN: 192.0.2.23:18000"}},
        {"an address that looks like a placeholder",
         R"({"hosting": true, "local_ips": ["%1"]})",
         AIInferenceBackend::gpu,
         "Hosting · gpu",
         {"0 / 4 slots · port 17485", "LAN: %1:17485"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlexStatus s = status(c.json);
        EXPECT_EQ(liveHeadline(s, c.own), QString::fromUtf8(c.headline));
        // The 4 is the slot count used when the status has no slots_max, as in "0 / 4 slots"; a
        // slots_max of 8 gives "2 / 8 slots" instead.
        EXPECT_EQ(liveLines(s, 4), c.lines);
    }
}

}  // namespace plex_host_rules_test
