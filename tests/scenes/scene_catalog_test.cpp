// The scene catalog: the built-in list when the engine gives no rows, one entry per engine row otherwise, the two
// planned generators at the end, and a bad row failing the whole build.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/kessal_error.h"
#include "base/kessal_json.h"
#include "engine/kessal_reply.h"
#include "scenes/scene_catalog.h"

namespace {

KessalRows sceneCatalogRows(const char* json) {
    return KessalRows(kessal_json::parse(json));
}

// Keeps order and duplicates, so one comparison covers both.
std::vector<QString> sceneCatalogIds(const std::vector<SceneCatalogEntry>& catalog) {
    std::vector<QString> ids;
    for (const SceneCatalogEntry& entry : catalog) {
        ids.push_back(entry.id);
    }
    return ids;
}

void expectPlannedScenesClose(const std::vector<SceneCatalogEntry>& catalog) {
    // The size is unsigned, so size() - 2 would wrap around on a shorter catalog. A failed ASSERT
    // leaves only this helper; the calling test carries on.
    ASSERT_GE(catalog.size(), 2U);
    const SceneCatalogEntry& local = catalog[catalog.size() - 2];
    const SceneCatalogEntry& llm = catalog.back();
    EXPECT_EQ(local.id, "future-local-gen");
    EXPECT_EQ(local.title, "Local scene generator");
    EXPECT_EQ(local.source, SceneGallerySource::localGenerate);
    EXPECT_EQ(local.tags(), (std::array<QString, 2>{"Local gen", "Coming soon"}));
    EXPECT_EQ(llm.id, "future-llm-gen");
    EXPECT_EQ(llm.title, "LLM & Ollama scenes");
    EXPECT_EQ(llm.source, SceneGallerySource::llmGenerate);
    EXPECT_EQ(llm.tags(), (std::array<QString, 2>{"LLM / Ollama", "Coming soon"}));
    for (const SceneCatalogEntry* planned : {&local, &llm}) {
        EXPECT_EQ(planned->kind, SceneRuntimeKind::placeholder);
        // Planned entries have no engine index at all, so code that uses index must check for a
        // value first.
        EXPECT_FALSE(planned->index.has_value());
        EXPECT_FALSE(planned->available);
        EXPECT_TRUE(planned->subtitle.endsWith(QString::fromUtf8("— not wired yet")));
    }
}

TEST(SceneCatalog, NoRowsGiveTheBuiltInScenesAndThePlannedOnes) {
    // Leaving the argument out and passing empty rows must give the same catalog.
    for (const auto& catalog : {buildSceneGalleryCatalog(), buildSceneGalleryCatalog(KessalRows())}) {
        // 29 built-in scenes and the 2 planned ones.
        ASSERT_EQ(catalog.size(), 31U);
        for (int i = 1; i <= 29; ++i) {
            SCOPED_TRACE(i);
            // Scene numbers start at 1 and positions at 0, so scene 4, the first JSON one, is
            // catalog[3].
            const SceneCatalogEntry& entry = catalog[static_cast<std::size_t>(i - 1)];
            const bool go = i <= 3;
            EXPECT_EQ(entry.id, "embedded-" + QString::number(i));
            EXPECT_EQ(entry.index, i);
            EXPECT_EQ(entry.source, SceneGallerySource::embedded);
            EXPECT_EQ(entry.kind, go ? SceneRuntimeKind::goBuiltin : SceneRuntimeKind::jsonScene);
            EXPECT_EQ(entry.subtitle, go ? "Go builtin demo" : "Vantrell JSON scene");
            EXPECT_EQ(entry.tags(), (std::array<QString, 2>{"Embedded", go ? "Go" : "JSON"}));
            EXPECT_TRUE(entry.available);
        }
        EXPECT_EQ(catalog[0].title, "Planet Stress (Go)");
        EXPECT_EQ(catalog[3].title, "Planet (JSON radial)");
        EXPECT_EQ(catalog[14].title, "Playground (possess Player)");
        EXPECT_EQ(catalog[28].title, "Human with AI");
        expectPlannedScenesClose(catalog);
    }
}

TEST(SceneCatalog, ARowsKindIsGoOnlyForExactlyGo) {
    struct Case {
        const char* row;
        SceneRuntimeKind kind;
        const char* subtitle;
    };
    // A row without a kind, or with null, counts as a JSON scene. The match is exact in case and
    // spacing, so "Go", "GO" and "go " are JSON scenes too, and unknown members such as "extra"
    // are ignored.
    const Case cases[] = {
        {R"({"index": 7, "title": "X"})", SceneRuntimeKind::jsonScene, "Vantrell JSON scene"},
        {R"({"index": 7, "title": "X", "kind": null})", SceneRuntimeKind::jsonScene, "Vantrell JSON scene"},
        {R"({"index": 7, "title": "X", "kind": "go"})", SceneRuntimeKind::goBuiltin, "Go builtin demo"},
        {R"({"index": 7, "title": "X", "kind": "Go"})", SceneRuntimeKind::jsonScene, "Vantrell JSON scene"},
        {R"({"index": 7, "title": "X", "kind": "GO"})", SceneRuntimeKind::jsonScene, "Vantrell JSON scene"},
        {R"({"index": 7, "title": "X", "kind": "go ", "extra": [1]})", SceneRuntimeKind::jsonScene,
         "Vantrell JSON scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The case holds a single row, so it is wrapped in brackets to form the array that the
        // builder expects.
        const auto catalog = buildSceneGalleryCatalog(sceneCatalogRows(("[" + std::string(c.row) + "]").c_str()));
        ASSERT_EQ(catalog.size(), 3U) << "the row and the two planned generators";
        const SceneCatalogEntry& entry = catalog[0];
        EXPECT_EQ(entry.id, "embedded-7");
        EXPECT_EQ(entry.title, "X");
        EXPECT_EQ(entry.index, 7);
        EXPECT_EQ(entry.source, SceneGallerySource::embedded);
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.subtitle, c.subtitle);
        EXPECT_TRUE(entry.available);
        expectPlannedScenesClose(catalog);
    }
}

TEST(SceneCatalog, RowsKeepTheEnginesOrderAndDuplicatesAndReplaceTheBuiltIns) {
    // Index 0, a negative index and a repeated index are all accepted. Since the id is "embedded-"
    // plus the index, -3 gives "embedded--3", and the two rows with index 12 share one id; an id
    // therefore does not identify an entry uniquely.
    const auto catalog = buildSceneGalleryCatalog(sceneCatalogRows(
        R"([{"index": 12, "title": "B"}, {"index": 0, "title": "A"}, {"index": 12, "title": "B again"},
            {"index": -3, "title": "Ü"}])"));
    EXPECT_EQ(sceneCatalogIds(catalog), (std::vector<QString>{"embedded-12", "embedded-0", "embedded-12", "embedded--3",
                                                              "future-local-gen", "future-llm-gen"}));
    EXPECT_EQ(catalog[2].title, "B again");
    EXPECT_EQ(catalog[3].title, QString::fromUtf8("Ü"));
    EXPECT_EQ(catalog[3].index, -3);
}

TEST(SceneCatalog, ABadRowFailsTheWholeBuild) {
    // The index must be written as an integer: 7.0 and 7e0 are refused although their value is
    // whole. A null title fails where a null kind is accepted. The last two inputs begin with a
    // good row, which shows that bad rows are not skipped and no partial catalog is returned.
    const char* const bad[] = {
        R"([{"index": 7.5, "title": "X"}])",
        R"([{"index": 7.0, "title": "X"}])",
        R"([{"index": 7e0, "title": "X"}])",
        R"([{"index": "7", "title": "X"}])",
        R"([{"title": "X"}])",
        R"([{"index": 7}])",
        R"([{"index": 7, "title": null}])",
        R"([{"index": 7, "title": 7}])",
        R"([{"index": 7, "title": "X", "kind": 1}])",
        R"([{"index": 7, "title": "X", "kind": ["go"]}])",
        R"([{"index": 1, "title": "fine"}, 5])",
        R"([{"index": 1, "title": "fine"}, {"index": 2.5, "title": "late"}])",
    };
    for (const char* rows : bad) {
        SCOPED_TRACE(rows);
        // The exact error type matters: an exception of an unrelated type, for instance from
        // parsing the text, would fail the test.
        EXPECT_THROW(buildSceneGalleryCatalog(sceneCatalogRows(rows)), KessalTypeError);
    }
}

}  // namespace
