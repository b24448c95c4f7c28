#pragma once

#include <cstdint>
#include <functional>

#include "multiverse/ui/planet_prompt_card.h"

struct PlanetClaimPanelState {
    std::int32_t cellX = 0;
    std::int32_t cellY = 0;
    std::int32_t cellZ = 0;
    std::int32_t biome = 0;  // the planet kind
};

// The prompt on a patch of an unclaimed planet: "Claim planet" or "Not now".
class PlanetClaimPanel : public PlanetPromptCard {
    Q_OBJECT

public:
    PlanetClaimPanel(std::function<void()> onClaim, std::function<void()> onDismiss, QWidget* parent = nullptr);

    void setState(const PlanetClaimPanelState& state);
};
