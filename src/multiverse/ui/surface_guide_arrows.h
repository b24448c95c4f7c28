#pragma once

#include <optional>

#include <QWidget>

#include "multiverse/surface_guide_geometry.h"
#include "multiverse/surface_guide_poll.h"
#include "multiverse/ui/player_guide_line_painter.h"

// What the world gives its guide arrows.
struct SurfaceGuideArrowsState {
    SurfaceGuidePoll poll;
    bool showEcho = false;      // outside a patch scene, on the surface or in orbit view without an intro
    bool showInstance = false;  // inside a patch scene
};

// One guide over the whole viewport: a fading line from a ring round the player to the goal, and on the ring a
// dark badge whose arrow turns towards the goal. The world sizes it to the viewport; it takes no pointer input, is
// hidden from accessibility, and repaints only when what it draws changes.
class SurfaceGuideArrows : public QWidget {
    Q_OBJECT

public:
    static constexpr double kBadgeSize = 28;
    static constexpr double kArrowSize = 16;

    explicit SurfaceGuideArrows(QWidget* parent = nullptr);

    void setState(const SurfaceGuideArrowsState& state);
    const SurfaceGuideArrowsState& state() const { return m_state; }

    // What is drawn at the widget's size: none without a usable target or on a view without area.
    struct Drawing {
        PlayerGuideLine line;  // from the ring point to the goal
        double arrowDegrees = 0;

        bool operator==(const Drawing&) const = default;
    };
    const std::optional<Drawing>& drawing() const { return m_drawing; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();

    SurfaceGuideArrowsState m_state;
    std::optional<Drawing> m_drawing;
};
