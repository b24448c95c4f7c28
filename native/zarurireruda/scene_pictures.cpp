/*
 * Paints the physics, creator, power lab, feed and hatch pictures. The draw functions keep no
 * state between frames: positions come from the const engine and its sim time, so an unchanged
 * engine gives the same picture again. Each starts with background bands and then adds shapes,
 * later ones covering earlier ones. Most lengths are fractions of the canvas's shorter side or of
 * its width and height, so the layout follows the render size.
 */
#include "zarurireruda/scene_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "zarurireruda/hatch_intro.h"
#include "zarurireruda/scene_play.h"

namespace zarurireruda {
namespace {

constexpr int kPictureSkyBands = 16;
// A ring reaches its full radius this long after its fire.
constexpr double kRingGrowSeconds = 1.5;

double pictureShortSide(const Canvas& canvas) {
    return static_cast<double>(std::min(canvas.width(), canvas.height()));
}

// Maps 0..1 to 0..255 with rounding, so 0.5 gives 128. Clamping first keeps values outside the
// range from wrapping in the narrow type.
uint8_t channel(double value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

Rgba rgba(const Rgb& colour, double factor = 1.0) {
    return {channel(colour.red * factor), channel(colour.green * factor), channel(colour.blue * factor), 255};
}

// Saturation 0.55 at the given value.
Rgba hueColour(double hueDegrees, double value) {
    // Splits the hue circle into six sectors of 60 degrees, each with its own order of channels.
    // Hue 90 at value 1 gives chroma 0.55, sector 1.5 and second 0.275; row 1 plus the floor of
    // 0.45 is then (0.725, 1.0, 0.45).
    const double chroma = value * 0.55;
    const double sector = std::fmod(hueDegrees / 60.0, 6.0);
    const double second = chroma * (1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0));
    const std::array<std::array<double, 3>, 6> sectors = {{{chroma, second, 0.0},
                                                           {second, chroma, 0.0},
                                                           {0.0, chroma, second},
                                                           {0.0, second, chroma},
                                                           {second, 0.0, chroma},
                                                           {chroma, 0.0, second}}};
    const auto& rgb = sectors[static_cast<std::size_t>(std::clamp(static_cast<int>(sector), 0, 5))];
    const double floor = value - chroma;
    return {channel(rgb[0] + floor), channel(rgb[1] + floor), channel(rgb[2] + floor), 255};
}

}  // namespace

void drawPhysicsScene(Canvas& canvas, const EngineState& engine) {
    // Spreads the scenes evenly round the hue circle: with 29 of them, neighbours are about 12.4
    // degrees apart.
    const double hue = (engine.scene - kFirstScene) * 360.0 / (kLastScene - kFirstScene + 1);
    canvas.fillBands(hueColour(hue, 0.5), hueColour(hue, 0.25), kPictureSkyBands);
    const int bodies = bodyCount(engine);
    // Leaving here keeps the column count above zero for the divisions below.
    if (bodies <= 0) {
        return;
    }
    // Makes the grid nearly square, with rows rounded up: 10 bodies give 4 columns and 3 rows.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(bodies))));
    const int rows = (bodies + columns - 1) / columns;
    const int cellWidth = canvas.width() / columns;
    const int cellHeight = canvas.height() / rows;
    // At most 0.6 of a cell, so that neighbouring squares never touch.
    const int size = std::max(
        1, std::min({static_cast<int>(pictureShortSide(canvas) * 0.08), cellWidth * 3 / 5, cellHeight * 3 / 5}));
    const Rgba colour = hueColour(std::fmod(hue + 180.0, 360.0), 0.95);
    for (int i = 0; i < bodies; ++i) {
        // Multiplying before dividing spreads the leftover pixels: a width of 10 in 4 columns
        // starts them at 0, 2, 5 and 7, not 0, 2, 4 and 6.
        const int left = (i % columns) * canvas.width() / columns;
        const int top = (i / columns) * canvas.height() / rows;
        // Goes from 0 to 1 and jumps back about every 3.3 seconds of sim time. The quarter offsets
        // keep neighbours in a row from falling in step.
        const double fall = std::fmod(engine.simTime * 0.3 + (i % 4) * 0.25, 1.0);
        canvas.fillRect(left + (cellWidth - size) / 2, top + static_cast<int>(fall * (cellHeight - size)), size, size,
                        colour);
    }
}

void drawCreator(Canvas& canvas, const EngineState& engine) {
    const CreatorLook& look = engine.scenes.creator;
    canvas.fillBands(rgba(look.bg), rgba(look.bg, 0.5), kPictureSkyBands);
    const double base = pictureShortSide(canvas);
    const double cx = canvas.width() / 2.0;
    // Drawn before the body, so that a large body covers the pedestal.
    canvas.fillRect(static_cast<int>(cx - canvas.width() * 0.15), static_cast<int>(canvas.height() * 0.78),
                    static_cast<int>(canvas.width() * 0.3), std::max(1, static_cast<int>(canvas.height() * 0.06)),
                    rgba(look.pedestal));
    const double radius = base * 0.18 * look.scalePercent / 100.0;
    // A gentle bob that repeats every pi seconds of sim time.
    const double bodyY = canvas.height() * 0.55 + std::sin(engine.simTime * 2.0) * base * 0.015;
    canvas.fillDisc(cx, bodyY, radius, rgba(look.body));
    // Number of eyes by style: style 2 has three. The table needs one entry for each style up to
    // kMaxEyeStyle.
    constexpr std::array<int, kMaxEyeStyle + 1> kEyes = {2, 1, 3};
    const int eyes = kEyes[static_cast<std::size_t>(std::clamp(look.eyeStyle, 0, kMaxEyeStyle))];
    for (int eye = 0; eye < eyes; ++eye) {
        // Spaces the eyes evenly from -1 to 1, so three sit at -1, 0 and 1. A single eye is a
        // separate case because its divisor would be zero.
        const double across = eyes == 1 ? 0.0 : -1.0 + 2.0 * eye / (eyes - 1);
        canvas.fillDisc(cx + across * radius * 0.35, bodyY - radius * 0.25, std::max(1.0, radius * 0.12),
                        rgba(look.eye));
    }
}

void drawPowerLab(Canvas& canvas, const EngineState& engine) {
    canvas.fillBands({30, 12, 44, 255}, {10, 4, 16, 255}, kPictureSkyBands);
    const double base = pictureShortSide(canvas);
    const double cx = canvas.width() / 2.0;
    const double cy = canvas.height() / 2.0;
    const double pulse = 0.5 + 0.5 * std::sin(engine.simTime * 2.0);
    canvas.strokeRing(cx, cy, base * (0.08 + 0.02 * pulse), std::max(1.0, base * 0.006), {120, 60, 140, 255});
    for (const PowerFire& fire : engine.scenes.fires) {
        // The lower limit makes a new fire visible at once; after 0.75 seconds the ring is half
        // grown. A full ring stays until firePower trims its fire from the list.
        const double growth = std::clamp((engine.simTime - fire.firedAt) / kRingGrowSeconds, 0.05, 1.0);
        // Fire radii from 2 to 20 scale linearly and others are held at those ends: 10 gives 0.15
        // of base.
        const double fullRadius = std::clamp(fire.radius / 20.0, 0.1, 1.0) * 0.3 * base;
        const double reach = 0.25 * base;
        // Bearing 0 points up and a quarter turn points right; the cosine is subtracted because y
        // grows downwards.
        canvas.strokeRing(cx + reach * std::sin(fire.bearingRadians), cy - reach * std::cos(fire.bearingRadians),
                          growth * fullRadius, std::max(2.0, base * 0.01), kPowerRingColour);
    }
}

void drawFeed(Canvas& canvas, const EngineState& engine) {
    canvas.fillBands({6, 22, 18, 255}, {2, 10, 8, 255}, kPictureSkyBands);
    const Rgba grid{30, 60, 50, 255};
    for (int i = 1; i < 8; ++i) {
        canvas.fillRect(i * canvas.width() / 8, 0, 1, canvas.height(), grid);
        canvas.fillRect(0, i * canvas.height() / 8, canvas.width(), 1, grid);
    }
    // The scan line crosses the canvas once every 5 seconds of sim time.
    const int scanX = static_cast<int>(std::fmod(engine.simTime * 0.2, 1.0) * canvas.width());
    canvas.fillRect(scanX, 0, 2, canvas.height(), {40, 120, 90, 255});
    const FeedGraph& feed = engine.scenes.feed;
    const double base = pictureShortSide(canvas);
    // Pixels per layout unit: a short side of 500, a span of 10 and both zooms at 1 give 40. The
    // span must not be zero. The feed's own zoom and the camera's multiply.
    const double scale = 0.8 * base / feed.view.span * feed.view.zoom * engine.camera.zoom;
    // Leaves out the zoom, so zooming in spreads the dots without enlarging them.
    const double dot = std::max(1.5, base * 0.012);
    for (const FeedCell& cell : feed.cells) {
        const FeedPoint point = feedLayout(cell);
        canvas.fillDisc(canvas.width() / 2.0 + (point.u - feed.view.centreU) * scale,
                        canvas.height() / 2.0 + (point.v - feed.view.centreV) * scale, dot, kFeedDotColour);
    }
}

void drawHatch(Canvas& canvas, const EngineState& engine) {
    canvas.fillBands({8, 6, 18, 255}, {26, 18, 30, 255}, kPictureSkyBands);
    const double base = pictureShortSide(canvas);
    const double cx = canvas.width() / 2.0;
    const double cy = canvas.height() * 0.55;
    const double radius = base * 0.22;
    const Rgba shell{238, 228, 205, 255};
    canvas.fillDisc(cx, cy, radius, shell);
    // A smaller disc set higher overlaps the first, and together they form the egg.
    canvas.fillDisc(cx, cy - radius * 0.45, radius * 0.8, shell);
    // Without a progress value the ring is drawn at full size.
    const double progress = hatchIntroProgress(engine).value_or(1.0);
    canvas.strokeRing(cx, cy - radius * 0.2, std::max(1.0, progress * radius * 1.1), std::max(2.0, base * 0.012),
                      kHatchCrackColour);
}

}  // namespace zarurireruda
