#pragma once

#include <optional>

#include <QColor>
#include <QPointF>

#include "multiverse/surface_guide_poll.h"

// The one guide the arrows draw: its target and colour.
struct GuideArrowSpec {
    SurfaceGuideTarget target;
    QRgb color = 0;

    bool operator==(const GuideArrowSpec&) const = default;
};

// The instance target (orange) while showInstance, else the echo target (cyan) while showEcho; a target counts
// only when it is active and its four points are 0 or more (NaN is not). None: no guide.
std::optional<GuideArrowSpec> resolveGuideArrowSpec(const SurfaceGuidePoll& poll, bool showEcho, bool showInstance);

// Where a guide is drawn on a view of width × height, in layout units.
struct GuideGeometry {
    QPointF anchor;  // the player
    QPointF goal;    // the line's end
    double ringRadius = 0;
    QPointF ring;             // the badge's centre, on the ring round the player towards the goal
    double arrowDegrees = 0;  // 0 when the goal is straight above the badge, clockwise positive

    bool operator==(const GuideGeometry&) const = default;
};

// A goal that sits on the player (closer than 12) is put 0.34 × min(w, h) out along the bearing; bearings turn
// clockwise from straight up.
GuideGeometry guideGeometry(const SurfaceGuideTarget& target, double width, double height);
