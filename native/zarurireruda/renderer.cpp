/*
 * Paints one frame of an engine into that engine's own pixel buffer. renderFrame fits the buffer
 * to the render size, lets drawPicture choose a painter by scene id, then lays the crosshair and
 * the status pixel on top in that order. The painters get the engine as const and write through
 * the Canvas. The multiverse scene has three possible pictures, tried in turn, with the orbiting
 * planets as the last resort.
 */
#include "zarurireruda/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "zarurireruda/canvas.h"
#include "zarurireruda/cell_kind.h"
#include "zarurireruda/hatch_intro.h"
#include "zarurireruda/player_view.h"
#include "zarurireruda/scene_pictures.h"
#include "zarurireruda/world_session.h"

namespace zarurireruda {
namespace {

constexpr int kSkyBands = 16;

// Planet kinds 0..6: water, lava, grass, ice, crystal, jelly, organic.
constexpr std::array<Rgba, 7> kKindColours = {{
    {40, 110, 220, 255},
    {230, 80, 30, 255},
    {70, 180, 70, 255},
    {190, 230, 250, 255},
    {170, 90, 230, 255},
    {240, 120, 200, 255},
    {150, 110, 60, 255},
}};
constexpr Rgba kCrosshair{255, 255, 255, 255};

struct GridCell {
    int32_t x;
    int32_t y;
    int32_t z;
};
constexpr GridCell kHomeGridCell{0, 0, 0};
constexpr std::array<GridCell, 6> kNearbyGridCells = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

// planetKind must return 0 to 6, since its result indexes the seven colours unchecked.
Rgba kindColour(const GridCell& cell) {
    return kKindColours[static_cast<std::size_t>(planetKind(cell.x, cell.y, cell.z))];
}

// Clamping makes a factor above 1 saturate instead of wrapping: 200 * 1.5 = 300 becomes 255. Alpha
// stays as it was.
Rgba shaded(Rgba colour, double factor) {
    const auto scale = [factor](uint8_t channel) {
        return static_cast<uint8_t>(std::clamp(std::lround(channel * factor), 0L, 255L));
    };
    return Rgba{scale(colour.r), scale(colour.g), scale(colour.b), colour.a};
}

double shortSide(const Canvas& canvas) {
    return static_cast<double>(std::min(canvas.width(), canvas.height()));
}

// Dark sky, the home planet in the middle and its nearby planets orbiting it, spun by sim time and drag.
void drawMultiverse(Canvas& canvas, const EngineState& engine) {
    canvas.fillBands({6, 8, 20, 255}, {16, 20, 44, 255}, kSkyBands);
    const double cx = canvas.width() / 2.0;
    const double cy = canvas.height() / 2.0;
    // Planet sizes and distances derive from this, so zoom scales them together: a short side of
    // 400 at zoom 1 gives a home radius of 64 and an orbit of 136.
    const double base = shortSide(canvas) * engine.camera.zoom;
    const double yaw = engine.camera.yaw + orbitSpinAngle(engine);
    // Flattens the orbit into an ellipse: at pitch 0 it is 0.45 times as high as wide, and at a
    // quarter turn it collapses to a line.
    const double tilt = 0.45 * std::cos(engine.camera.pitch);
    const double homeRadius = 0.16 * base;
    const double orbit = 0.34 * base;

    // Runs once before and once after the home disc, so that planets on the far half are covered
    // by it and those on the near half cover it. Depth runs from -1 (far) to 1 (near) and also
    // sets the disc size, from 0.0375 to 0.0625 of base.
    const auto drawNearby = [&](bool front) {
        if (!engine.construct.settings.backgroundPlanetsVisible) {
            return;
        }
        for (std::size_t i = 0; i < kNearbyGridCells.size(); ++i) {
            const double angle = yaw + static_cast<double>(i) * std::numbers::pi / 3.0;
            const double depth = std::sin(angle);
            if ((depth >= 0.0) != front) {
                continue;
            }
            canvas.fillDisc(cx + orbit * std::cos(angle), cy + orbit * depth * tilt, 0.05 * base * (1.0 + 0.25 * depth),
                            kindColour(kNearbyGridCells[i]));
        }
    };
    drawNearby(false);
    const Rgba home = kindColour(kHomeGridCell);
    canvas.fillDisc(cx, cy, homeRadius, home);
    const double spin = yaw * 1.5;
    // The darker spot slides sideways with the sine and shrinks with the cosine, so it vanishes at
    // the rim and is skipped while on the far side.
    if (std::cos(spin) > 0.0) {
        canvas.fillDisc(cx + homeRadius * 0.6 * std::sin(spin), cy - homeRadius * 0.25,
                        homeRadius * 0.3 * std::cos(spin), shaded(home, 0.6));
    }
    drawNearby(true);
}

void drawPicture(Canvas& canvas, const EngineState& engine) {
    switch (engine.scene) {
        case static_cast<int32_t>(SceneId::Multiverse):
            // The intro takes precedence over the player view; the planets are drawn when
            // drawPlayerView returns false.
            if (hatchIntroActive(engine)) {
                drawHatch(canvas, engine);
            } else if (!drawPlayerView(canvas, engine)) {
                drawMultiverse(canvas, engine);
            }
            return;
        case static_cast<int32_t>(SceneId::CharacterCreator):
            drawCreator(canvas, engine);
            return;
        case static_cast<int32_t>(SceneId::MorviFeed):
            drawFeed(canvas, engine);
            return;
        case static_cast<int32_t>(SceneId::PowerLab):
            drawPowerLab(canvas, engine);
            return;
        default:
            break;
    }
    if (engine.scene >= kFirstScene && engine.scene <= kLastScene) {
        drawPhysicsScene(canvas, engine);
    } else {
        canvas.fillBands({44, 44, 48, 255}, {22, 22, 24, 255}, kSkyBands);
    }
}

}  // namespace

void renderFrame(EngineState& engine) {
    Frame& frame = engine.frame;
    // Must compare before the sizes are overwritten below, or a resize would go unnoticed.
    if (frame.width != engine.width || frame.height != engine.height) {
        // The kept background does not fit the new size.
        frame.background.reset();
        frame.drawn.clear();
    }
    frame.width = engine.width;
    frame.height = engine.height;
    // The cast comes first so that the product is computed as size_t. Four elements a pixel: 640 x
    // 360 needs 921,600.
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height * 4);
    if (frame.pixels.empty()) {
        return;
    }
    Canvas canvas(frame);
    drawPicture(canvas, engine);
    // The y value is read only when x is set. The arm is at least 4 pixels; a short side of 640
    // gives 10.
    if (engine.pointer.x) {
        const int arm = std::max(4, static_cast<int>(shortSide(canvas) / 64));
        canvas.crosshair(static_cast<int>(std::lround(*engine.pointer.x)),
                         static_cast<int>(std::lround(engine.pointer.y)), arm, kCrosshair);
    }
    // Written last so that neither picture nor crosshair covers it. Values keep their low byte:
    // frame 300 shows as 44.
    canvas.setPixel(0, 0,
                    {static_cast<uint8_t>(engine.frameCounter & 0xFF), static_cast<uint8_t>(engine.scene & 0xFF),
                     static_cast<uint8_t>(shownView(engine) & 0xFF), 255});
}

}  // namespace zarurireruda
