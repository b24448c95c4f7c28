#include "echo/echo_magnet_curves.h"

#include <algorithm>
#include <cmath>

namespace {

double clamp01(double value) {
    return std::clamp(value, 0.0, 1.0);
}

// Where t lies in [begin, end], as 0..1.
double within(double t, double begin, double end) {
    return clamp01((clamp01(t) - begin) / (end - begin));
}

double lerp(double from, double to, double t) {
    return from + (to - from) * t;
}

// One coordinate of the curve at parameter s, for control values a and b (the ends are 0 and 1).
double bezier(double a, double b, double s) {
    const double r = 1.0 - s;
    return 3.0 * r * r * s * a + 3.0 * r * s * s * b + s * s * s;
}

double bezierSlope(double a, double b, double s) {
    const double r = 1.0 - s;
    return 3.0 * r * r * a + 6.0 * r * s * (b - a) + 3.0 * s * s * (1.0 - b);
}

}  // namespace

double CubicBezierEasing::operator()(double x) const {
    x = clamp01(x);
    if (x == 0.0 || x == 1.0) {
        return x;
    }
    // Newton steps from s = x; bisection on [0, 1] when a step stalls or leaves the interval. x(s) is monotonic
    // because both control x values lie in 0..1.
    constexpr double kTolerance = 1e-9;
    double s = x;
    for (int step = 0; step < 8; ++step) {
        const double error = bezier(x1, x2, s) - x;
        if (std::abs(error) < kTolerance) {
            return bezier(y1, y2, s);
        }
        const double slope = bezierSlope(x1, x2, s);
        if (std::abs(slope) < 1e-6) {
            break;
        }
        const double next = s - error / slope;
        if (next < 0.0 || next > 1.0) {
            break;
        }
        s = next;
    }
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 64 && high - low > kTolerance; ++step) {
        const double middle = (low + high) / 2.0;
        (bezier(x1, x2, middle) < x ? low : high) = middle;
    }
    return bezier(y1, y2, (low + high) / 2.0);
}

double echoMagnetRing(double t) {
    return EchoMagnetEasing::kEaseOut(within(t, 0.0, 0.55));
}

double echoMagnetGlyphScale(double t) {
    // The eased run is split by weight: 35 parts growing, 65 parts settling.
    constexpr double kGrowShare = 0.35;
    const double eased = EchoMagnetEasing::kEaseOutCubic(clamp01(t));
    if (eased <= kGrowShare) {
        return lerp(0.4, 1.25, eased / kGrowShare);
    }
    return lerp(1.25, 0.85, (eased - kGrowShare) / (1.0 - kGrowShare));
}

double echoMagnetGlyphY(double t) {
    return lerp(40.0, -80.0, EchoMagnetEasing::kEaseInCubic(within(t, 0.15, 1.0)));
}

double echoMagnetFade(double t) {
    return lerp(1.0, 0.0, EchoMagnetEasing::kEaseIn(within(t, 0.55, 1.0)));
}

EchoMagnetFrame EchoMagnetFrame::at(double t) {
    const double ring = echoMagnetRing(t);
    const double fade = echoMagnetFade(t);
    EchoMagnetFrame frame;
    frame.scrimOpacity = 0.25 * (1.0 - fade);
    frame.ringScale = 0.6 + 2.2 * ring;
    frame.ringBorderOpacity = 0.55 * (1.0 - ring);
    frame.ringGlowOpacity = 0.45 * (1.0 - ring);
    frame.glyphOpacity = fade;
    frame.glyphScale = echoMagnetGlyphScale(t);
    frame.glyphOffsetY = echoMagnetGlyphY(t);
    return frame;
}
