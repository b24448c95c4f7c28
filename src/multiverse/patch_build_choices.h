#pragma once

#include <vector>

#include <QString>

#include "scenes/scene_catalog.h"

// The scenes a patch can be built with, in the catalog's order: available JSON scenes with an engine index whose
// title, subtitle and tags (joined by spaces) contain the trimmed search text, ignoring case. An empty search
// keeps them all.
std::vector<SceneCatalogEntry> patchBuildChoices(const std::vector<SceneCatalogEntry>& scenes, const QString& search);
