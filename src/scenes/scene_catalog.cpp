/*
 * Builds the scene gallery's list from the engine's rows or, when there are none, from a table
 * compiled in. Both ways make their entries through embeddedScene, so ids and subtitles follow one
 * form, and both end with the planned generators. Engine rows are checked field by field, and the
 * first bad one ends the build with an exception.
 */
#include "scenes/scene_catalog.h"

#include <string>
#include <string_view>

#include "base/json_member.h"
#include "base/kessal_error.h"
#include "engine/kessal_reply.h"

namespace {

struct BuiltInScene {
    std::int32_t index;
    SceneRuntimeKind kind;
    // A plain pointer to a literal lets the table below be built at compile time; it becomes a
    // QString when the catalog is made.
    const char* title;
};

// The kind as the engine's catalog reply names it: "go" for a Go demo, anything else a JSON scene.
constexpr SceneRuntimeKind sceneKindNamed(std::string_view kind) {
    return kind == "go" ? SceneRuntimeKind::goBuiltin : SceneRuntimeKind::jsonScene;
}

// The included list calls the macro once per scene, and each call becomes one element. The array's
// type and size are deduced from these elements, so a scene added to the list needs no count
// changed here.
constexpr std::array kBuiltInScenes = {
#define KESSAL_BUILTIN_SCENE(index, kind, title) BuiltInScene{index, sceneKindNamed(kind), title},
#include "scenes/builtin_scenes.def"
};

QString sceneCatalogSubtitle(SceneRuntimeKind kind) {
    // Meant for scenes that can run: a placeholder would get the JSON text, so the planned entries
    // bring their own subtitles.
    return kind == SceneRuntimeKind::goBuiltin ? QStringLiteral("Go builtin demo")
                                               : QStringLiteral("Vantrell JSON scene");
}

// The digits come apart from the number so that an engine row's id can show its index just as the
// row wrote it, even where that does not fit 32 bits.
SceneCatalogEntry embeddedScene(const QString& indexDigits, std::int32_t index, QString title, SceneRuntimeKind kind) {
    return {.id = "embedded-" + indexDigits,
            .title = std::move(title),
            .source = SceneGallerySource::embedded,
            .kind = kind,
            .index = index,
            .subtitle = sceneCatalogSubtitle(kind),
            .available = true};
}

// Both entries have no index and are marked unavailable, so a caller must look at these before
// loading a scene. Their ids are fixed and lack the "embedded-" prefix, which keeps them apart
// from the ids made from indexes.
void appendPlannedScenes(std::vector<SceneCatalogEntry>& catalog) {
    catalog.push_back({.id = "future-local-gen",
                       .title = "Local scene generator",
                       .source = SceneGallerySource::localGenerate,
                       .kind = SceneRuntimeKind::placeholder,
                       .index = std::nullopt,
                       .subtitle = QString::fromUtf8("Procedural scenes on-device — not wired yet"),
                       .available = false});
    catalog.push_back({.id = "future-llm-gen",
                       .title = "LLM & Ollama scenes",
                       .source = SceneGallerySource::llmGenerate,
                       .kind = SceneRuntimeKind::placeholder,
                       .index = std::nullopt,
                       .subtitle = QString::fromUtf8("Describe a world; model emits scene JSON — not wired yet"),
                       .available = false});
}

// Does not return, which is what lets sceneFromRow use its iterators after a failed check without
// an else branch. Positions count from 0, so the third row is reported as row 2.
[[noreturn]] void badSceneRow(std::size_t position, const char* what) {
    throw KessalTypeError("scene catalog row " + std::to_string(position) + ": " + what);
}

SceneCatalogEntry sceneFromRow(const KessalJson& row, std::size_t position) {
    if (!row.is_object()) {
        badSceneRow(position, "not an object");
    }
    const auto index = row.find("index");
    // The end test must come first, as the end iterator may not be dereferenced. A number such as
    // 3.0 is a JSON float and fails here.
    if (index == row.end() || !index->is_number_integer()) {
        badSceneRow(position, "\"index\" is not an integer");
    }
    const auto title = row.find("title");
    if (title == row.end() || !title->is_string()) {
        badSceneRow(position, "\"title\" is not a string");
    }
    SceneRuntimeKind kind = SceneRuntimeKind::jsonScene;
    const auto kindValue = row.find("kind");
    // An absent or null kind keeps the JSON scene set above; only a value of another type is an
    // error.
    if (kindValue != row.end() && !kindValue->is_null()) {
        if (!kindValue->is_string()) {
            badSceneRow(position, "\"kind\" is not a string");
        }
        kind = sceneKindNamed(kindValue->get_ref<const std::string&>());
    }
    // dump gives the integer's decimal digits, so index 7 becomes "embedded-7". If the conversion
    // to 32 bits yields no value, the entry's index is 0 while its id keeps the digits.
    return embeddedScene(QString::fromStdString(index->dump()),
                         json_member::toInt32(*index, json_member::IntRule::Truncate).value_or(0),
                         QString::fromStdString(title->get_ref<const std::string&>()), kind);
}

}  // namespace

std::array<QString, 2> SceneCatalogEntry::tags() const {
    QString sourceTag;
    // Neither switch has a default, so a compiler that checks enum switches can point out a new
    // enumerator without a tag.
    switch (source) {
        case SceneGallerySource::embedded:
            sourceTag = "Embedded";
            break;
        case SceneGallerySource::localGenerate:
            sourceTag = "Local gen";
            break;
        case SceneGallerySource::llmGenerate:
            sourceTag = "LLM / Ollama";
            break;
    }
    QString kindTag;
    switch (kind) {
        case SceneRuntimeKind::goBuiltin:
            kindTag = "Go";
            break;
        case SceneRuntimeKind::jsonScene:
            kindTag = "JSON";
            break;
        case SceneRuntimeKind::placeholder:
            kindTag = "Coming soon";
            break;
    }
    return {sourceTag, kindTag};
}

std::vector<SceneCatalogEntry> buildSceneGalleryCatalog() {
    std::vector<SceneCatalogEntry> catalog;
    // Room for the two planned entries as well, so the vector does not grow while it is filled.
    catalog.reserve(kBuiltInScenes.size() + 2);
    for (const BuiltInScene& scene : kBuiltInScenes) {
        catalog.push_back(
            embeddedScene(QString::number(scene.index), scene.index, QString::fromUtf8(scene.title), scene.kind));
    }
    appendPlannedScenes(catalog);
    return catalog;
}

std::vector<SceneCatalogEntry> buildSceneGalleryCatalog(const KessalRows& engineRows) {
    if (engineRows.empty()) {
        return buildSceneGalleryCatalog();
    }
    std::vector<SceneCatalogEntry> catalog;
    catalog.reserve(engineRows.size() + 2);
    std::size_t position = 0;
    for (const KessalJson& row : engineRows.json()) {
        // An exception here also discards the entries made so far, so the caller never sees a
        // partial catalog.
        catalog.push_back(sceneFromRow(row, position++));
    }
    appendPlannedScenes(catalog);
    return catalog;
}
