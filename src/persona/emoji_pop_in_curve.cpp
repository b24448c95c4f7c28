/*
 * Computes the size and opacity of an emoji from the same progress t, independently of each other
 * and without state between calls. Both clamp t first, so values outside the run give the start or
 * end look.
 */
#include "persona/emoji_pop_in_curve.h"

#include <algorithm>

#include <QEasingCurve>
#include <QPointF>

namespace emoji_pop_in {
namespace {

// The common ease-out: a cubic Bézier through (0.0, 0.0) and (0.58, 1.0).
const QEasingCurve& easeOut() {
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return bezier;
    }();
    return curve;
}

const QEasingCurve& elasticOut() {
    static const QEasingCurve curve = [] {
        QEasingCurve elastic(QEasingCurve::OutElastic);
        elastic.setAmplitude(1.0);
        elastic.setPeriod(0.4);
        return elastic;
    }();
    return curve;
}

double between(double from, double to, double part) {
    return from + (to - from) * part;
}

}  // namespace

double scaleAt(double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t < 0.5) {
        return between(0.0, 1.25, easeOut().valueForProgress(t / 0.5));
    }
    // Elastic progress overshoots 1, which takes the scale below its final size: t = 0.6 gives
    // progress 0.2, an elastic value of 1.25 and a scale of about 0.94.
    return between(1.25, 1.0, elasticOut().valueForProgress((t - 0.5) / 0.5));
}

double opacityAt(double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (t < 0.2) {
        return t / 0.2;
    }
    if (t <= 0.8) {
        return 1.0;
    }
    // Mirrors the fade-in: t = 0.1 and t = 0.9 both give 0.5.
    return (1.0 - t) / 0.2;
}

}  // namespace emoji_pop_in
