#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

class KessalRows;

// Where a scene comes from.
enum class SceneGallerySource {
    embedded = 0,       // shipped with the engine, loaded by its index
    localGenerate = 1,  // a future on-device scene generator
    llmGenerate = 2,    // a future generator driven by a language model
};

// How the engine runs a scene.
enum class SceneRuntimeKind {
    goBuiltin = 0,    // a demo built into the engine
    jsonScene = 1,    // described by the packaged scene files
    placeholder = 2,  // nothing to run yet
};

// One playable (or planned) scene of the catalog.
struct SceneCatalogEntry {
    QString id;  // "embedded-<index>", or a placeholder's fixed id
    QString title;
    SceneGallerySource source = SceneGallerySource::embedded;
    SceneRuntimeKind kind = SceneRuntimeKind::jsonScene;
    std::optional<std::int32_t> index;  // the engine's scene number; none for placeholders
    QString subtitle;
    bool available = false;

    // The source's tag, then the kind's ("Embedded", "JSON").
    std::array<QString, 2> tags() const;
};

// The built-in scenes and the two planned generators: 31 entries.
std::vector<SceneCatalogEntry> buildSceneGalleryCatalog();
// One entry per engine row, in the rows' order (duplicates kept), then the two planned generators; no rows gives
// the built-in catalog. A row that is not an object, an "index" that is not a JSON integer, a "title" that is not
// a string or a "kind" that is neither absent, null nor a string fails the whole build with KessalTypeError.
std::vector<SceneCatalogEntry> buildSceneGalleryCatalog(const KessalRows& engineRows);
