// The patch build picker's list: only available JSON scenes with an engine index, filtered by a search over the
// title, the subtitle and the tags.

#include <gtest/gtest.h>

#include "base/kessal_json.h"
#include "engine/kessal_reply.h"
#include "multiverse/patch_build_choices.h"

namespace {

// Reduces the choices to their titles in list order, so a test can compare both the selection and
// its order in one step.
std::vector<QString> patchChoiceTitles(const std::vector<SceneCatalogEntry>& scenes, const QString& search) {
    std::vector<QString> titles;
    for (const SceneCatalogEntry& scene : patchBuildChoices(scenes, search)) {
        titles.push_back(scene.title);
    }
    return titles;
}

// The built-in catalog gives 29 - 4 + 1 = 26 choices; the hand-made list then breaks one condition
// at a time.
TEST(PatchBuildChoices, OnlyAvailableJsonScenesWithAnIndex) {
    const std::vector<SceneCatalogEntry> builtIn = buildSceneGalleryCatalog();
    const std::vector<SceneCatalogEntry> choices = patchBuildChoices(builtIn, "");
    // Must be an assertion that stops the test, because front and back on an empty vector are
    // undefined.
    ASSERT_EQ(choices.size(), 26U) << "scenes 4..29: no Go demos, no planned generators";
    EXPECT_EQ(choices.front().id, "embedded-4");
    EXPECT_EQ(choices.back().id, "embedded-29");

    // The first four entries each fail for a single reason: not available, no index, or one of the
    // two other kinds. The last has index 0 and must stay, so the rule has to ask whether an index
    // is present, not whether it is nonzero.
    std::vector<SceneCatalogEntry> odd = {
        {.id = "a", .title = "Off", .kind = SceneRuntimeKind::jsonScene, .index = 5, .available = false},
        {.id = "b", .title = "No index", .kind = SceneRuntimeKind::jsonScene, .available = true},
        {.id = "c", .title = "Go", .kind = SceneRuntimeKind::goBuiltin, .index = 1, .available = true},
        {.id = "d", .title = "Later", .kind = SceneRuntimeKind::placeholder, .index = 9, .available = true},
        {.id = "e", .title = "Zero", .kind = SceneRuntimeKind::jsonScene, .index = 0, .available = true},
    };
    EXPECT_EQ(patchChoiceTitles(odd, ""), (std::vector<QString>{"Zero"}));
}

// Spaces around the search are dropped and an empty or blank search keeps every choice. The
// two-word search finds the towers although their titles hold only its first word, so a match may
// draw on more than one field.
TEST(PatchBuildChoices, TheSearchMatchesTitleSubtitleOrTagWithoutCase) {
    // The row of kind "go" is there to be left out: its title contains both "Physics" and "Go",
    // yet neither search finds it, since only choices that may be built are searched.
    const std::vector<SceneCatalogEntry> scenes = buildSceneGalleryCatalog(KessalRows(kessal_json::parse(
        R"json([{"index": 4, "title": "Jenga Tower"}, {"index": 5, "title": "Ragdoll Flail"},
            {"index": 2, "title": "Planet Physics (Go)", "kind": "go"}, {"index": 6, "title": "Simple Tower"}])json")));
    struct Case {
        const char* search;
        std::vector<QString> titles;
    };
    const Case cases[] = {
        {"", {"Jenga Tower", "Ragdoll Flail", "Simple Tower"}},
        {"   ", {"Jenga Tower", "Ragdoll Flail", "Simple Tower"}},
        {"tower", {"Jenga Tower", "Simple Tower"}},
        {"  TOWER ", {"Jenga Tower", "Simple Tower"}},
        {"flail", {"Ragdoll Flail"}},
        {"vantrell", {"Jenga Tower", "Ragdoll Flail", "Simple Tower"}},
        {"json", {"Jenga Tower", "Ragdoll Flail", "Simple Tower"}},
        {"Embedded", {"Jenga Tower", "Ragdoll Flail", "Simple Tower"}},
        {"tower vantrell", {"Jenga Tower", "Simple Tower"}},
        {"physics", {}},
        {"go", {}},
        {"nothing like it", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(patchChoiceTitles(scenes, c.search), c.titles);
    }
}

}  // namespace
