#pragma once

#include <functional>

#include "multiverse/ui/surface_pill.h"

// The pill that enters the scene built on the patch underfoot: "Enter <title>".
class PatchEnterButton : public SurfacePill {
    Q_OBJECT

public:
    explicit PatchEnterButton(std::function<void()> onEnter, QWidget* parent = nullptr);

    // The title may be empty: "Enter".
    void setSceneTitle(const QString& sceneTitle);
};
