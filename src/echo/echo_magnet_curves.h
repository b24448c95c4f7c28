#pragma once

// The magnet absorb effect as functions of its run t (0 at the start, 1 after 900 ms; values outside are
// clamped). Each value holds its start before its interval and its end after it.

// A CSS-style timing curve: the cubic Bézier from (0, 0) to (1, 1) through two control points, read as y for x.
struct CubicBezierEasing {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 1.0;
    double y2 = 1.0;

    double operator()(double x) const;
};

namespace EchoMagnetEasing {
inline constexpr CubicBezierEasing kEaseIn{0.42, 0.0, 1.0, 1.0};
inline constexpr CubicBezierEasing kEaseOut{0.0, 0.0, 0.58, 1.0};
inline constexpr CubicBezierEasing kEaseInCubic{0.55, 0.055, 0.675, 0.19};
inline constexpr CubicBezierEasing kEaseOutCubic{0.215, 0.61, 0.355, 1.0};
}  // namespace EchoMagnetEasing

inline constexpr int kEchoMagnetDurationMs = 900;

// 0 → 1 over the first 55 %.
double echoMagnetRing(double t);
// 0.4 → 1.25 → 0.85 over the whole run.
double echoMagnetGlyphScale(double t);
// 40 → -80 logical pixels (positive is down) from 15 % on.
double echoMagnetGlyphY(double t);
// 1 → 0 over the last 45 %.
double echoMagnetFade(double t);

// What the three layers draw at t, bottom first.
struct EchoMagnetFrame {
    double scrimOpacity = 0.0;
    double ringScale = 0.0;
    double ringBorderOpacity = 0.0;
    double ringGlowOpacity = 0.0;
    double glyphOpacity = 0.0;
    double glyphScale = 0.0;
    double glyphOffsetY = 0.0;

    static EchoMagnetFrame at(double t);
};
