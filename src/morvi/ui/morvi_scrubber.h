#pragma once

#include <cstdint>

#include <QWidget>

#include "morvi/morvi_scrub_range.h"

class QPushButton;
class QSlider;

// The HUD's time scrubber: a slider over the run's time window at the playhead, and a chip "live" (selected) or
// "scrub". Only the user's moves are signalled, never the values the panel shows.
class MorviScrubber : public QWidget {
    Q_OBJECT

public:
    explicit MorviScrubber(QWidget* parent = nullptr);

    void showWindow(std::int64_t minNs, std::int64_t maxNs, std::int64_t playheadNs, bool live);

    QSlider* slider() const { return m_slider; }
    QPushButton* chip() const { return m_chip; }

signals:
    // The user moved the slider to that time.
    void scrubbed(std::int64_t ns);
    // The user toggled the chip; `live` is its new selection.
    void liveToggled(bool live);

private:
    void showChip(bool live);

    QSlider* m_slider;
    QPushButton* m_chip;
    MorviScrubRange m_range{0, 1};
    bool m_showing = false;
};
