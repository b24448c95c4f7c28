#include "zarurireruda/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "zarurireruda/canvas.h"
#include "zarurireruda/cell_kind.h"

namespace zarurireruda {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAutoSpinPerSecond = 0.35;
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

struct Cell {
    int32_t x;
    int32_t y;
    int32_t z;
};
constexpr Cell kHomeCell{0, 0, 0};
constexpr std::array<Cell, 6> kNearbyCells = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

Rgba kindColour(const Cell& cell) {
    return kKindColours[static_cast<std::size_t>(planetKind(cell.x, cell.y, cell.z))];
}

Rgba shaded(Rgba colour, double factor) {
    const auto scale = [factor](uint8_t channel) {
        return static_cast<uint8_t>(std::clamp(std::lround(channel * factor), 0L, 255L));
    };
    return Rgba{scale(colour.r), scale(colour.g), scale(colour.b), colour.a};
}

// Saturation 0.55 at the given value.
Rgba hueColour(double hueDegrees, double value) {
    const double saturation = 0.55;
    const double chroma = value * saturation;
    const double sector = std::fmod(hueDegrees / 60.0, 6.0);
    const double second = chroma * (1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0));
    double r = 0;
    double g = 0;
    double b = 0;
    switch (static_cast<int>(sector)) {
        case 0:
            r = chroma;
            g = second;
            break;
        case 1:
            r = second;
            g = chroma;
            break;
        case 2:
            g = chroma;
            b = second;
            break;
        case 3:
            g = second;
            b = chroma;
            break;
        case 4:
            r = second;
            b = chroma;
            break;
        default:
            r = chroma;
            b = second;
            break;
    }
    const double floor = value - chroma;
    const auto channel = [floor](double c) { return static_cast<uint8_t>(std::lround((c + floor) * 255.0)); };
    return Rgba{channel(r), channel(g), channel(b), 255};
}

double shortSide(const Canvas& canvas) {
    return static_cast<double>(std::min(canvas.width(), canvas.height()));
}

// Dark sky, the home planet in the middle and its nearby planets orbiting it, spun by sim time and drag.
void drawMultiverse(Canvas& canvas, const EngineState& engine) {
    canvas.fillBands({6, 8, 20, 255}, {16, 20, 44, 255}, kSkyBands);
    const double cx = canvas.width() / 2.0;
    const double cy = canvas.height() / 2.0;
    const double base = shortSide(canvas) * engine.camera.zoom;
    const double yaw = engine.camera.yaw + engine.simTime * kAutoSpinPerSecond;
    const double tilt = 0.45 * std::cos(engine.camera.pitch);
    const double homeRadius = 0.16 * base;
    const double orbit = 0.34 * base;

    const auto drawNearby = [&](bool front) {
        for (std::size_t i = 0; i < kNearbyCells.size(); ++i) {
            const double angle = yaw + static_cast<double>(i) * kPi / 3.0;
            const double depth = std::sin(angle);
            if ((depth >= 0.0) != front) {
                continue;
            }
            canvas.fillDisc(cx + orbit * std::cos(angle), cy + orbit * depth * tilt, 0.05 * base * (1.0 + 0.25 * depth),
                            kindColour(kNearbyCells[i]));
        }
    };
    drawNearby(false);
    const Rgba home = kindColour(kHomeCell);
    canvas.fillDisc(cx, cy, homeRadius, home);
    const double spin = yaw * 1.5;
    if (std::cos(spin) > 0.0) {
        canvas.fillDisc(cx + homeRadius * 0.6 * std::sin(spin), cy - homeRadius * 0.25,
                        homeRadius * 0.3 * std::cos(spin), shaded(home, 0.6));
    }
    drawNearby(true);
}

// Background hue by scene index and a few falling squares.
void drawScene(Canvas& canvas, const EngineState& engine) {
    const double hue = (engine.scene - kFirstScene) * 360.0 / (kLastScene - kFirstScene + 1);
    canvas.fillBands(hueColour(hue, 0.5), hueColour(hue, 0.25), kSkyBands);
    const int squares = std::min(sceneBodyCount(engine.scene), 4);
    const int size = std::max(2, static_cast<int>(shortSide(canvas) * 0.08));
    const Rgba colour = hueColour(std::fmod(hue + 180.0, 360.0), 0.95);
    for (int i = 0; i < squares; ++i) {
        const int x = (i + 1) * canvas.width() / (squares + 1) - size / 2;
        const double fall = std::fmod(engine.simTime * 0.3 + i * 0.25, 1.0);
        canvas.fillRect(x, static_cast<int>(fall * (canvas.height() - size)), size, size, colour);
    }
}

// A pedestal and a body with two eyes, bobbing.
void drawCharacterCreator(Canvas& canvas, const EngineState& engine) {
    canvas.fillBands({34, 36, 52, 255}, {16, 17, 26, 255}, kSkyBands);
    const double base = shortSide(canvas);
    const double cx = canvas.width() / 2.0;
    canvas.fillRect(static_cast<int>(cx - canvas.width() * 0.15), static_cast<int>(canvas.height() * 0.78),
                    static_cast<int>(canvas.width() * 0.3), std::max(1, static_cast<int>(canvas.height() * 0.06)),
                    {90, 90, 100, 255});
    const double bodyY = canvas.height() * 0.55 + std::sin(engine.simTime * 2.0) * base * 0.015;
    canvas.fillDisc(cx, bodyY, base * 0.18, {220, 170, 90, 255});
    for (const double side : {-1.0, 1.0}) {
        canvas.fillDisc(cx + side * base * 0.06, bodyY - base * 0.04, base * 0.02, {20, 20, 30, 255});
    }
}

// A grid with a scan line sweeping across it.
void drawMorviFeed(Canvas& canvas, const EngineState& engine) {
    canvas.fillBands({6, 22, 18, 255}, {2, 10, 8, 255}, kSkyBands);
    const Rgba grid{30, 60, 50, 255};
    for (int i = 1; i < 8; ++i) {
        canvas.fillRect(i * canvas.width() / 8, 0, 1, canvas.height(), grid);
        canvas.fillRect(0, i * canvas.height() / 8, canvas.width(), 1, grid);
    }
    const int scanX = static_cast<int>(std::fmod(engine.simTime * 0.2, 1.0) * canvas.width());
    canvas.fillRect(scanX, 0, 2, canvas.height(), {80, 220, 160, 255});
}

// Rings expanding from the middle.
void drawPowerLab(Canvas& canvas, const EngineState& engine) {
    canvas.fillBands({30, 12, 44, 255}, {10, 4, 16, 255}, kSkyBands);
    const double base = shortSide(canvas);
    for (int ring = 0; ring < 3; ++ring) {
        const double growth = std::fmod(engine.simTime * 0.5 + ring / 3.0, 1.0);
        canvas.strokeRing(canvas.width() / 2.0, canvas.height() / 2.0, growth * base * 0.45, std::max(2.0, base * 0.01),
                          {240, 180, 60, 255});
    }
}

void drawPicture(Canvas& canvas, const EngineState& engine) {
    switch (engine.scene) {
        case static_cast<int32_t>(SceneId::Multiverse):
            drawMultiverse(canvas, engine);
            return;
        case static_cast<int32_t>(SceneId::CharacterCreator):
            drawCharacterCreator(canvas, engine);
            return;
        case static_cast<int32_t>(SceneId::MorviFeed):
            drawMorviFeed(canvas, engine);
            return;
        case static_cast<int32_t>(SceneId::PowerLab):
            drawPowerLab(canvas, engine);
            return;
        default:
            break;
    }
    if (engine.scene >= kFirstScene && engine.scene <= kLastScene) {
        drawScene(canvas, engine);
    } else {
        canvas.fillBands({44, 44, 48, 255}, {22, 22, 24, 255}, kSkyBands);
    }
}

}  // namespace

void renderFrame(EngineState& engine) {
    Frame& frame = engine.frame;
    frame.width = engine.width;
    frame.height = engine.height;
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height * 4);
    if (frame.pixels.empty()) {
        return;
    }
    Canvas canvas(frame);
    drawPicture(canvas, engine);
    if (engine.pointer.x) {
        const int arm = std::max(4, static_cast<int>(shortSide(canvas) / 64));
        canvas.crosshair(static_cast<int>(std::lround(*engine.pointer.x)),
                         static_cast<int>(std::lround(engine.pointer.y)), arm, kCrosshair);
    }
    canvas.setPixel(0, 0,
                    {static_cast<uint8_t>(engine.frameCounter & 0xFF), static_cast<uint8_t>(engine.scene & 0xFF),
                     static_cast<uint8_t>(engine.viewPreset & 0xFF), 255});
}

int32_t sceneBodyCount(int32_t scene) {
    if (scene >= kFirstScene && scene <= kLastScene) {
        return 8 + scene;
    }
    return scene == static_cast<int32_t>(SceneId::CharacterCreator) ? 1 : 0;
}

}  // namespace zarurireruda
