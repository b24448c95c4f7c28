#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "scenes/scene_catalog.h"

// The scene gallery's decisions without widgets: which entries show, how they are grouped, the count line, the
// catalog warning, the layout by width and what a tap on a tile does.

// The filter chips, in the order they show.
enum class SceneGalleryFilter {
    all = 0,
    embedded = 1,
    go = 2,
    json = 3,
    comingSoon = 4,
};
inline constexpr std::array<SceneGalleryFilter, 5> kSceneGalleryFilters = {
    SceneGalleryFilter::all, SceneGalleryFilter::embedded, SceneGalleryFilter::go, SceneGalleryFilter::json,
    SceneGalleryFilter::comingSoon};

// "All", "Embedded", "Go", "JSON", "Coming soon".
QString sceneGalleryFilterLabel(SceneGalleryFilter filter);

// A titled group of tiles; the title is empty for the one section of a narrowed list.
struct SceneGallerySection {
    QString title;
    std::optional<QString> subtitle;
    std::vector<SceneCatalogEntry> items;
};

// The entries that pass both the search (trimmed, lowercased; matched in the title, subtitle and tags) and the
// filter, in the catalog's order.
std::vector<SceneCatalogEntry> sceneGalleryVisible(const std::vector<SceneCatalogEntry>& catalog, const QString& search,
                                                   SceneGalleryFilter filter);
// Grouped into two sections only while nothing narrows the list.
bool sceneGalleryGrouped(const QString& search, SceneGalleryFilter filter);
// Grouped: the embedded scenes that can be opened, then the ones not available; else one untitled section of the
// visible entries.
std::vector<SceneGallerySection> sceneGallerySections(const std::vector<SceneCatalogEntry>& catalog,
                                                      const QString& search, SceneGalleryFilter filter);
// The embedded entries that can be opened, whatever the search and filter.
int sceneGalleryEmbeddedCount(const std::vector<SceneCatalogEntry>& catalog);
// "31 shown · 29 embedded demos".
QString sceneGalleryCountLine(int shown, int embedded);

// The number of rows the packaged scene files expect from the engine's catalog.
inline constexpr int kSceneGalleryPackagedScenes = 29;
// The warning for an engine catalog of that many rows; none for the expected number.
std::optional<QString> sceneGalleryCatalogWarning(int engineRows);

// Grid columns for a window that wide (logical pixels): none below 720 (a list of compact tiles), 2 up to 1099,
// then 3.
std::optional<int> sceneGalleryGridColumns(double windowWidth);

// What a tap on a tile does.
enum class SceneGalleryTap {
    ignore,  // an entry is being opened already
    notice,  // not available: say so
    open,    // extract the scene files and push the runner
};
SceneGalleryTap sceneGalleryTap(const SceneCatalogEntry& entry, bool busy);
// "<title> is not available yet."
QString sceneGalleryUnavailableNotice(const SceneCatalogEntry& entry);
