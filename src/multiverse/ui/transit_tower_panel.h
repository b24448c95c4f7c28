#pragma once

#include <cstdint>
#include <functional>

#include "multiverse/ui/planet_prompt_card.h"

struct TransitTowerPanelState {
    std::int32_t destX = 0;
    std::int32_t destY = 0;
    std::int32_t destZ = 0;
    std::int32_t destBiome = 0;  // the destination's planet kind
};

// The prompt at a transit tower: "Travel" to the neighbouring planet or "Stay".
class TransitTowerPanel : public PlanetPromptCard {
    Q_OBJECT

public:
    TransitTowerPanel(std::function<void()> onTravel, std::function<void()> onStay, QWidget* parent = nullptr);

    void setState(const TransitTowerPanelState& state);
};
