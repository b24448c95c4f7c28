#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QAbstractButton>

#include "multiverse/planet_resource_view_rules.h"

struct PlanetResourceToggleState {
    bool expanded = false;
    std::vector<std::int64_t> counts;  // by biome index
    int currentBiome = 0;
    bool collecting = false;
};

// The top bar's button that unfolds the resource counters: the current biome's icon and count (the generic
// storage box and 0 off the known biomes) and an arrow that points up while unfolded.
class PlanetResourceToggleButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PlanetResourceToggleButton(std::function<void()> onTap, QWidget* parent = nullptr);

    void setState(const PlanetResourceToggleState& state);
    const PlanetResourceToggleState& state() const { return m_state; }
    ResourceToggleFace face() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont countFont() const;

    PlanetResourceToggleState m_state;
};
