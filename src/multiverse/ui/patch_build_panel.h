#pragma once

#include <cstdint>
#include <functional>

#include "multiverse/ui/planet_prompt_card.h"

// The prompt on an empty patch of a claimed planet: "Build" (which opens the scene picker) or "Not now".
class PatchBuildPanel : public PlanetPromptCard {
    Q_OBJECT

public:
    PatchBuildPanel(std::function<void()> onBuild, std::function<void()> onDismiss, QWidget* parent = nullptr);

    // −1 when the poll gave no patch index: no patch line.
    void setPatchIndex(std::int32_t patchIndex);
};
