/*
 * Shows a pill that runs the given callback on a click and takes its label from patchEnterLabel,
 * starting with an empty scene title until setSceneTitle supplies one.
 */
#include "multiverse/ui/patch_enter_button.h"

#include <utility>

#include "multiverse/surface_prompt_rules.h"
#include "multiverse/ui/world_icons.h"
#include "multiverse/world_palette.h"

PatchEnterButton::PatchEnterButton(std::function<void()> onEnter, QWidget* parent) : SurfacePill(parent) {
    setObjectName("patchEnter");
    connect(this, &QPushButton::clicked, this, [onEnter = std::move(onEnter)] { onEnter(); });
    setSceneTitle(QString());
}

void PatchEnterButton::setSceneTitle(const QString& sceneTitle) {
    setFace(world_icons::door(), patchEnterLabel(sceneTitle), QColor::fromRgba(AppColors::kWorldCyan));
}

#include "moc_patch_enter_button.cpp"
