#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QWidget>

#include "multiverse/planet_resource_view_rules.h"

class PlanetResourceChip;
class QLabel;

struct PlanetResourceHudState {
    std::vector<std::int64_t> counts;  // by biome index
    int currentBiome = 0;
    bool collecting = false;
    int collectBiomeId = -1;
    bool showHint = false;
};

// The seven resource counters on a dark rounded box, and under them, while nothing is collected and the player
// walks a surface, the hint to walk onto a glowing node.
class PlanetResourceHud : public QWidget {
    Q_OBJECT

public:
    explicit PlanetResourceHud(QWidget* parent = nullptr);

    void setState(const PlanetResourceHudState& state);
    const std::array<PlanetResourceChip*, kResourceBiomeCount>& chips() const { return m_chips; }
    bool hintShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<PlanetResourceChip*, kResourceBiomeCount> m_chips{};
    QLabel* m_hint;
};
