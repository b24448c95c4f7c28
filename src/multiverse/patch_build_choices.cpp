/*
 * Filters the scene catalog down to the scenes a patch can be built with and that match a search
 * text, copying the entries in order.
 */
#include "multiverse/patch_build_choices.h"

std::vector<SceneCatalogEntry> patchBuildChoices(const std::vector<SceneCatalogEntry>& scenes, const QString& search) {
    const QString needle = search.trimmed().toLower();
    std::vector<SceneCatalogEntry> choices;
    for (const SceneCatalogEntry& scene : scenes) {
        if (scene.kind != SceneRuntimeKind::jsonScene || !scene.available || !scene.index) {
            continue;
        }
        const auto tags = scene.tags();
        // The joining spaces keep the last word of one field from running into the first of the
        // next, though a search containing a space can match across two fields.
        const QString haystack = (scene.title + ' ' + scene.subtitle + ' ' + tags[0] + ' ' + tags[1]).toLower();
        if (needle.isEmpty() || haystack.contains(needle)) {
            choices.push_back(scene);
        }
    }
    return choices;
}
