// The gallery's rules over the built-in catalog: the two sections, the search and the chips, the count line, the
// catalog warning, the layout by width and what a tap does.

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/scene_catalog.h"
#include "scenes/scene_gallery_rules.h"

namespace {

// Runs the built-in catalog through the gallery's rules and compares the results with fixed ids,
// texts and column counts. The catalog is built afresh in each test that needs one, then passed to
// the rules with a search text and a filter, or entry by entry for the taps. Entries are reduced
// to their ids, so one comparison covers both membership and order.
std::vector<QString> galleryIds(const std::vector<SceneCatalogEntry>& entries) {
    std::vector<QString> ids;
    for (const SceneCatalogEntry& entry : entries) {
        ids.push_back(entry.id);
    }
    return ids;
}

// Both ends are included: 1 to 3 gives embedded-1, embedded-2 and embedded-3.
std::vector<QString> embeddedIds(int from, int to) {
    std::vector<QString> ids;
    for (int index = from; index <= to; ++index) {
        ids.push_back("embedded-" + QString::number(index));
    }
    return ids;
}

// In catalog order, since the id lists are compared element by element.
const std::vector<QString> kPlaceholders{"future-local-gen", "future-llm-gen"};

TEST(SceneGalleryRules, NothingNarrowingGroupsTheBuiltInsAndThePlannedGenerators) {
    const std::vector<SceneCatalogEntry> catalog = buildSceneGalleryCatalog();
    // A null text and one of spaces alone both count as no search, so the gallery stays grouped.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        ASSERT_TRUE(sceneGalleryGrouped(blank, SceneGalleryFilter::all));
        const std::vector<SceneGallerySection> sections = sceneGallerySections(catalog, blank, SceneGalleryFilter::all);
        // Stops the test here on a wrong count, because the lines below index both sections.
        ASSERT_EQ(sections.size(), 2U);
        EXPECT_EQ(sections[0].title, "Embedded local scenes");
        EXPECT_EQ(sections[0].subtitle, QString::fromUtf8("Shipped with the app — Go builtins and JSON worlds"));
        EXPECT_EQ(galleryIds(sections[0].items), embeddedIds(1, 29));
        EXPECT_EQ(sections[1].title, "Coming later");
        EXPECT_EQ(sections[1].subtitle, "Planned generators (not wired in this build)");
        EXPECT_EQ(galleryIds(sections[1].items), kPlaceholders);
        // The visible list is the two sections together: 29 embedded scenes and 2 planned
        // generators make 31.
        EXPECT_EQ(sceneGalleryVisible(catalog, blank, SceneGalleryFilter::all).size(), 31U);
    }
    EXPECT_EQ(sceneGalleryCountLine(31, sceneGalleryEmbeddedCount(catalog)),
              QString::fromUtf8("31 shown · 29 embedded demos"));
}

TEST(SceneGalleryRules, ASearchOrAChipNarrowsToOneUntitledSection) {
    // Scenes 1 to 3 belong to the Go chip and 4 to 29 to the JSON chip, so a change to either
    // range has to keep the two adding up to 29.
    std::vector<QString> jsonScenes = embeddedIds(4, 29);
    std::vector<QString> jsonWords = jsonScenes;
    // The language-model generator's subtitle mentions scene JSON.
    jsonWords.push_back("future-llm-gen");
    // The search ignores case and outer spaces, and it combines with the chip: "ragdoll" finds
    // five scenes under All but none under Go. Searching "json" finds one entry more than the JSON
    // chip does, because the search reads subtitles as well.
    const struct {
        const char* search;
        SceneGalleryFilter filter;
        std::vector<QString> ids;
    } cases[] = {
        {"soon", SceneGalleryFilter::all, kPlaceholders},
        {"json", SceneGalleryFilter::all, jsonWords},
        {"  JSON ", SceneGalleryFilter::all, jsonWords},
        {"ragdoll", SceneGalleryFilter::all, {"embedded-7", "embedded-8", "embedded-9", "embedded-10", "embedded-18"}},
        {"ragdoll", SceneGalleryFilter::go, {}},
        {"json", SceneGalleryFilter::json, jsonScenes},
        {"", SceneGalleryFilter::go, embeddedIds(1, 3)},
        {"", SceneGalleryFilter::json, jsonScenes},
        {"", SceneGalleryFilter::embedded, embeddedIds(1, 29)},
        {"", SceneGalleryFilter::comingSoon, kPlaceholders},
        {"no such scene", SceneGalleryFilter::all, {}},
    };
    const std::vector<SceneCatalogEntry> catalog = buildSceneGalleryCatalog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        // The search alone does not name a row: "json", "ragdoll" and the empty text each occur
        // with more than one chip.
        SCOPED_TRACE(sceneGalleryFilterLabel(c.filter).toStdString());
        EXPECT_FALSE(sceneGalleryGrouped(c.search, c.filter));
        EXPECT_EQ(galleryIds(sceneGalleryVisible(catalog, c.search, c.filter)), c.ids);
        const std::vector<SceneGallerySection> sections = sceneGallerySections(catalog, c.search, c.filter);
        // A search without matches still gives one section, with no items in it, so callers can
        // rely on sections[0].
        ASSERT_EQ(sections.size(), 1U);
        EXPECT_TRUE(sections[0].title.isEmpty());
        EXPECT_FALSE(sections[0].subtitle);
        EXPECT_EQ(galleryIds(sections[0].items), c.ids);
    }
    // The embedded count stays whatever narrows the list.
    EXPECT_EQ(sceneGalleryCountLine(0, sceneGalleryEmbeddedCount(catalog)),
              QString::fromUtf8("0 shown · 29 embedded demos"));
}

TEST(SceneGalleryRules, TheChipsCarryTheirLabelsInOrder) {
    QStringList labels;
    for (const SceneGalleryFilter filter : kSceneGalleryFilters) {
        labels << sceneGalleryFilterLabel(filter);
    }
    EXPECT_EQ(labels, (QStringList{"All", "Embedded", "Go", "JSON", "Coming soon"}));
}

// The warning depends on the count alone. 29 is silent, while one more and far fewer both warn,
// and the text says "scenes" even for 1.
TEST(SceneGalleryRules, OnlyACatalogOfAnotherSizeThanThePackagedScenesWarns) {
    EXPECT_FALSE(sceneGalleryCatalogWarning(29));
    EXPECT_EQ(sceneGalleryCatalogWarning(30),
              "Native engine catalog (30 scenes) differs from app assets (29). Rebuild libkessalmvp.");
    EXPECT_EQ(sceneGalleryCatalogWarning(1),
              "Native engine catalog (1 scenes) differs from app assets (29). Rebuild libkessalmvp.");
}

TEST(SceneGalleryRules, TheWindowWidthChoosesTheListOrTheGridColumns) {
    // The bounds are 720 for two columns and 1100 for three, each included. 719.5 still gives the
    // list, so the width must not be rounded up first. A width that is not a number gives the list
    // as well.
    const struct {
        double width;
        std::optional<int> columns;
    } cases[] = {
        {440, std::nullopt},
        {719, std::nullopt},
        {719.5, std::nullopt},
        {720, 2},
        {1099, 2},
        {1100, 3},
        {2400, 3},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sceneGalleryGridColumns(c.width), c.columns) << c.width;
    }
}

TEST(SceneGalleryRules, ATapOpensAnAvailableSceneNoticesTheOthersAndIsIgnoredWhileBusy) {
    const std::vector<SceneCatalogEntry> catalog = buildSceneGalleryCatalog();
    const SceneCatalogEntry& scene = catalog.front();
    // The 29 embedded scenes take positions 0 to 28, so 29 is the first planned generator and
    // back() is the second.
    const SceneCatalogEntry& planned = catalog[29];
    // Changed on a copy, so the same scene can be tried with and without its index; without one it
    // cannot be opened and gets the notice.
    SceneCatalogEntry withoutIndex = scene;
    withoutIndex.index.reset();
    const struct {
        const char* name;
        const SceneCatalogEntry& entry;
        bool busy;
        SceneGalleryTap tap;
    } cases[] = {
        {"a scene", scene, false, SceneGalleryTap::open},
        {"a planned generator", planned, false, SceneGalleryTap::notice},
        {"a scene without an index", withoutIndex, false, SceneGalleryTap::notice},
        {"a scene while busy", scene, true, SceneGalleryTap::ignore},
        {"a planned generator while busy", planned, true, SceneGalleryTap::ignore},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sceneGalleryTap(c.entry, c.busy), c.tap) << c.name;
    }
    EXPECT_EQ(sceneGalleryUnavailableNotice(planned), "Local scene generator is not available yet.");
    EXPECT_EQ(sceneGalleryUnavailableNotice(catalog.back()), "LLM & Ollama scenes is not available yet.");
}

}  // namespace
