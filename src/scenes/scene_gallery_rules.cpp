/*
 * Turns the scene catalog into what the gallery shows, as plain functions that keep no state
 * between calls. The search text is trimmed and lowercased, and an entry then has to pass both the
 * text match and the filter. With no search and the All filter, sceneGallerySections() splits the
 * catalog into two fixed groups instead. The same openable() test decides the first group, the
 * Embedded filter and the embedded count, so these three agree.
 */
#include "scenes/scene_gallery_rules.h"

namespace {

constexpr double kGridMinWidth = 720;
constexpr double kThreeColumnsMinWidth = 1100;

bool openable(const SceneCatalogEntry& entry) {
    return entry.source == SceneGallerySource::embedded && entry.available;
}

// Go and JSON look at the kind alone, so entries that are not available yet pass them too, while
// Embedded keeps those out.
bool passesFilter(const SceneCatalogEntry& entry, SceneGalleryFilter filter) {
    switch (filter) {
        case SceneGalleryFilter::all:
            return true;
        case SceneGalleryFilter::embedded:
            return openable(entry);
        case SceneGalleryFilter::go:
            return entry.kind == SceneRuntimeKind::goBuiltin;
        case SceneGalleryFilter::json:
            return entry.kind == SceneRuntimeKind::jsonScene;
        case SceneGalleryFilter::comingSoon:
            return !entry.available;
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new filter is missing from the switch.
    return false;
}

// The query must come trimmed and lowercased, as sceneGalleryVisible() hands it over; an uppercase
// letter in it would match nothing, because only the haystack is lowercased here.
bool matchesQuery(const SceneCatalogEntry& entry, const QString& query) {
    if (query.isEmpty()) {
        return true;
    }
    const auto tags = entry.tags();
    // The spaces keep the last word of one field from fusing with the first of the next, though a
    // query with a space in it can still match across that join.
    const QString haystack = entry.title + ' ' + entry.subtitle + ' ' + tags[0] + ' ' + tags[1];
    return haystack.toLower().contains(query);
}

}  // namespace

QString sceneGalleryFilterLabel(SceneGalleryFilter filter) {
    switch (filter) {
        case SceneGalleryFilter::all:
            return QStringLiteral("All");
        case SceneGalleryFilter::embedded:
            return QStringLiteral("Embedded");
        case SceneGalleryFilter::go:
            return QStringLiteral("Go");
        case SceneGalleryFilter::json:
            return QStringLiteral("JSON");
        case SceneGalleryFilter::comingSoon:
            return QStringLiteral("Coming soon");
    }
    return {};
}

std::vector<SceneCatalogEntry> sceneGalleryVisible(const std::vector<SceneCatalogEntry>& catalog, const QString& search,
                                                   SceneGalleryFilter filter) {
    const QString query = search.trimmed().toLower();
    std::vector<SceneCatalogEntry> visible;
    for (const SceneCatalogEntry& entry : catalog) {
        if (matchesQuery(entry, query) && passesFilter(entry, filter)) {
            visible.push_back(entry);
        }
    }
    return visible;
}

// Trims as sceneGalleryVisible() does, so a search of blanks alone still counts as no search.
bool sceneGalleryGrouped(const QString& search, SceneGalleryFilter filter) {
    return filter == SceneGalleryFilter::all && search.trimmed().isEmpty();
}

std::vector<SceneGallerySection> sceneGallerySections(const std::vector<SceneCatalogEntry>& catalog,
                                                      const QString& search, SceneGalleryFilter filter) {
    if (!sceneGalleryGrouped(search, filter)) {
        return {{QString(), std::nullopt, sceneGalleryVisible(catalog, search, filter)}};
    }
    SceneGallerySection local{QStringLiteral("Embedded local scenes"),
                              QString::fromUtf8("Shipped with the app — Go builtins and JSON worlds"),
                              {}};
    SceneGallerySection later{
        QStringLiteral("Coming later"), QStringLiteral("Planned generators (not wired in this build)"), {}};
    for (const SceneCatalogEntry& entry : catalog) {
        // openable() requires available, so the two tests exclude each other and no entry lands in
        // both groups. Both groups are returned even when they hold no items.
        if (openable(entry)) {
            local.items.push_back(entry);
        }
        if (!entry.available) {
            later.items.push_back(entry);
        }
    }
    return {std::move(local), std::move(later)};
}

int sceneGalleryEmbeddedCount(const std::vector<SceneCatalogEntry>& catalog) {
    int count = 0;
    for (const SceneCatalogEntry& entry : catalog) {
        count += openable(entry) ? 1 : 0;
    }
    return count;
}

QString sceneGalleryCountLine(int shown, int embedded) {
    return QString::fromUtf8("%1 shown · %2 embedded demos").arg(shown).arg(embedded);
}

std::optional<QString> sceneGalleryCatalogWarning(int engineRows) {
    if (engineRows == kSceneGalleryPackagedScenes) {
        return std::nullopt;
    }
    return QStringLiteral("Native engine catalog (%1 scenes) differs from app assets (%2). Rebuild libkessalmvp.")
        .arg(engineRows)
        .arg(kSceneGalleryPackagedScenes);
}

std::optional<int> sceneGalleryGridColumns(double windowWidth) {
    // Written as a negated comparison so that a NaN width also ends in the list layout.
    if (!(windowWidth >= kGridMinWidth)) {
        return std::nullopt;
    }
    // For example, 720 and 1099.5 give 2 columns and 1100 gives 3.
    return windowWidth >= kThreeColumnsMinWidth ? 3 : 2;
}

SceneGalleryTap sceneGalleryTap(const SceneCatalogEntry& entry, bool busy) {
    if (busy) {
        return SceneGalleryTap::ignore;
    }
    // The available flag alone does not open a scene: entry.index must test true as well,
    // otherwise the tap ends in the notice.
    return entry.available && entry.index ? SceneGalleryTap::open : SceneGalleryTap::notice;
}

QString sceneGalleryUnavailableNotice(const SceneCatalogEntry& entry) {
    return entry.title + " is not available yet.";
}
