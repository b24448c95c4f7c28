/*
 * Places the tiles row by row in cells of equal size. heightForWidth() and resizeEvent() derive
 * the cell from the same width formula and rounding, so the rows fill the reported height.
 */
#include "scenes/ui/scene_tile_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

SceneTileGrid::SceneTileGrid(int columns, std::vector<QWidget*> tiles, QWidget* parent)
    : QWidget(parent), m_columns(std::max(1, columns)), m_tiles(std::move(tiles)) {
    // Reparenting makes the grid the owner: the tiles are destroyed with it.
    for (QWidget* tile : m_tiles) {
        tile->setParent(this);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SceneTileGrid::cellWidth(int width) const {
    // For 720 and 3 columns: (720 - 2 * 12) / 3 = 232.
    return std::max(1, (width - (m_columns - 1) * kGap) / m_columns);
}

int SceneTileGrid::rows() const {
    // Rounds up, so 7 tiles in 3 columns take 9 / 3 = 3 rows.
    return (static_cast<int>(m_tiles.size()) + m_columns - 1) / m_columns;
}

int SceneTileGrid::heightForWidth(int width) const {
    // Without this an empty grid would report -12, one negative gap.
    if (rows() == 0) {
        return 0;
    }
    const int cell = static_cast<int>(std::lround(cellWidth(width) / kCellAspect));
    return rows() * cell + (rows() - 1) * kGap;
}

QSize SceneTileGrid::sizeHint() const {
    constexpr int kHintWidth = 720;
    return {kHintWidth, heightForWidth(kHintWidth)};
}

void SceneTileGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int cell = cellWidth(width());
    const int cellHeight = static_cast<int>(std::lround(cell / kCellAspect));
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        const int row = static_cast<int>(i) / m_columns;
        const int column = static_cast<int>(i) % m_columns;
        m_tiles[i]->setGeometry(column * (cell + kGap), row * (cellHeight + kGap), cell, cellHeight);
    }
}

#include "moc_scene_tile_grid.cpp"
