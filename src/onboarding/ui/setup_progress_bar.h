#pragma once

#include <optional>

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// A thin linear progress bar: a fraction 0..1 fills from the left; without one a segment runs across the track.
class SetupProgressBar : public QWidget {
    Q_OBJECT

public:
    SetupProgressBar(QColor bar, QColor track, QWidget* parent = nullptr);

    // Clamped to 0..1; none shows the running bar.
    void setFraction(std::optional<double> fraction);
    const std::optional<double>& fraction() const { return m_fraction; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateAnimation();

    QColor m_bar;
    QColor m_track;
    std::optional<double> m_fraction;
    QTimer m_frameTimer;
    QElapsedTimer m_clock;
};
