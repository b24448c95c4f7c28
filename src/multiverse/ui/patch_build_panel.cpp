/*
 * Fills a prompt card with fixed texts and icons and leaves only the patch line to be changed
 * later.
 */
#include "multiverse/ui/patch_build_panel.h"

#include <utility>

#include "multiverse/surface_prompt_rules.h"
#include "multiverse/ui/world_icons.h"

// The base takes the dismiss callback before the build callback, the reverse of this constructor.
// Both have the same type, so swapping them would still compile.
PatchBuildPanel::PatchBuildPanel(std::function<void()> onBuild, std::function<void()> onDismiss, QWidget* parent)
    : PlanetPromptCard({.icon = world_icons::hammer(),
                        .title = tr("Patch site"),
                        .question = tr("Would you like to build something here?"),
                        .rowLabels = {},
                        .dismissLabel = tr("Not now"),
                        .confirmLabel = tr("Build"),
                        .confirmIcon = world_icons::house(),
                        .maxWidth = 300},
                       std::move(onDismiss), std::move(onBuild), parent) {
    // Starts with no patch index until a caller supplies one.
    setPatchIndex(-1);
}

void PatchBuildPanel::setPatchIndex(std::int32_t patchIndex) {
    setLine(patchIndexLine(patchIndex));
}

#include "moc_patch_build_panel.cpp"
