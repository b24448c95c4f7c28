#pragma once

#include <QWidget>

#include "multiverse/planet_resource_view_rules.h"

// One biome's counter in the resource HUD: its icon and count, dim while empty and not the current biome,
// outlined on the current biome and filled brighter while its node is collected. Its tooltip names the resource.
class PlanetResourceChip : public QWidget {
    Q_OBJECT

public:
    explicit PlanetResourceChip(QWidget* parent = nullptr);

    void setState(const ResourceChipState& state);
    const ResourceChipState& state() const { return m_state; }
    ResourceChipLook look() const { return resourceChipLook(m_state); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont countFont() const;

    ResourceChipState m_state;
};
