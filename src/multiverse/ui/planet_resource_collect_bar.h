#pragma once

#include <QWidget>

// The card shown while a resource node is collected: the biome's icon, a progress bar and "Collecting <name>…",
// all in the biome's colour.
class PlanetResourceCollectBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 340;
    static constexpr int kSideMargin = 28;

    explicit PlanetResourceCollectBar(QWidget* parent = nullptr);

    void setState(int collectBiomeId, double progress);
    double value() const;
    QString text() const;

    // Centred a little above the middle of the area (12 % of its half height), at most kMaxWidth wide and
    // kSideMargin from each side.
    QRect geometryIn(const QSize& area) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont lineFont() const;

    int m_biome = 0;
    double m_progress = 0;
};
