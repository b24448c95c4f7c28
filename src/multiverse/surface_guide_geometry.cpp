/*
 * Picks the one target to point at and works out where its line, ring and arrow go. guideGeometry
 * scales the target's fractions to view units, then fixes the goal, the ring and the arrow in that
 * order, since each step uses the one before.
 */
#include "multiverse/surface_guide_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "multiverse/world_palette.h"

namespace {

constexpr double kGuideOnPlayerBelow = 12;
constexpr double kGuideGoalOut = 0.34;
constexpr double kGuideRingShare = 0.052;
constexpr double kGuideRingMin = 38;
constexpr double kGuideSameSpotBelow = 4;

bool guideTargetUsable(const SurfaceGuideTarget& target) {
    return target.active && target.anchorX >= 0 && target.anchorY >= 0 && target.targetX >= 0 && target.targetY >= 0;
}

double guideLength(QPointF vector) {
    return std::hypot(vector.x(), vector.y());
}

}  // namespace

std::optional<GuideArrowSpec> resolveGuideArrowSpec(const SurfaceGuidePoll& poll, bool showEcho, bool showInstance) {
    if (showInstance && guideTargetUsable(poll.instance)) {
        return GuideArrowSpec{poll.instance, AppColors::kHudOrange};
    }
    if (showEcho && guideTargetUsable(poll.echo)) {
        return GuideArrowSpec{poll.echo, AppColors::kWorldCyan};
    }
    return std::nullopt;
}

GuideGeometry guideGeometry(const SurfaceGuideTarget& target, double width, double height) {
    const double shorter = std::min(width, height);
    const double bearing = target.bearingDeg * std::numbers::pi / 180.0;
    // Screen y grows downwards, hence the minus: bearing 0 gives (0, -1), straight up, and 90
    // gives (1, 0), to the right.
    const QPointF heading(std::sin(bearing), -std::cos(bearing));

    GuideGeometry geometry;
    geometry.anchor = QPointF(target.anchorX * width, target.anchorY * height);
    const QPointF goal(target.targetX * width, target.targetY * height);
    // In a 400 × 800 view a goal on the player moves 136 units out.
    geometry.goal = guideLength(goal - geometry.anchor) >= kGuideOnPlayerBelow
                        ? goal
                        : geometry.anchor + heading * kGuideGoalOut * shorter;
    // A shorter side of 400 would give 20.8, so the minimum of 38 holds; 1000 gives 52.
    geometry.ringRadius = std::max(kGuideRingShare * shorter, kGuideRingMin);
    const QPointF toGoal = geometry.goal - geometry.anchor;
    const double reach = guideLength(toGoal);
    // Avoids dividing by a length near zero, which remains possible when the view's shorter side
    // is under about 12.
    const QPointF unit = reach >= kGuideSameSpotBelow ? toGoal / reach : heading;
    geometry.ring = geometry.anchor + unit * geometry.ringRadius;
    // Measured from the badge, not the player: a goal 20 above the player lies below a badge 38
    // above, so the arrow turns to 180.
    geometry.arrowDegrees = std::atan2(geometry.goal.x() - geometry.ring.x(), geometry.ring.y() - geometry.goal.y()) *
                            180.0 / std::numbers::pi;
    return geometry;
}
