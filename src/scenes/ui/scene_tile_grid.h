#pragma once

#include <vector>

#include <QWidget>

// The tiles of one gallery section in the wide layout: a grid that does not scroll by itself, its cells
// kCellAspect times as wide as high and kGap apart both ways; as tall as its rows.
class SceneTileGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGap = 12;
    static constexpr double kCellAspect = 2.35;

    SceneTileGrid(int columns, std::vector<QWidget*> tiles, QWidget* parent = nullptr);

    int columns() const { return m_columns; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int cellWidth(int width) const;
    int rows() const;

    int m_columns;
    std::vector<QWidget*> m_tiles;
};
