/*
 * Paints one frame of the engine's state onto a canvas. The entry point picks one of two pictures:
 * a running patch scene fills the whole canvas with its own grid, otherwise the surface is drawn
 * around the player. Surface positions go through one ViewMap built for that frame, so the helpers
 * share the same scale and anchor. Later shapes cover earlier ones, which makes the order of the
 * draw calls the layering.
 */
#include "zarurireruda/player_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "zarurireruda/cell_kind.h"
#include "zarurireruda/surface_play.h"

namespace zarurireruda {
namespace {

// The band count is shared by the ground and the patch scene. A grid of 8 cells needs 7 inner
// lines in each direction.
constexpr int kGroundBands = 12;
constexpr int kSceneGrid = 8;
constexpr int kSceneSquares = 4;

// Ground by planet kind 0..6: water, lava, grass, ice, crystal, jelly, organic.
constexpr std::array<Rgba, 7> kGround = {{
    {30, 80, 160, 255},
    {150, 50, 20, 255},
    {50, 130, 50, 255},
    {150, 190, 210, 255},
    {110, 60, 160, 255},
    {170, 80, 140, 255},
    {100, 75, 40, 255},
}};
constexpr Rgba kEdge{20, 20, 24, 255};
constexpr Rgba kPatchRing{235, 235, 225, 255};
constexpr Rgba kClaimedRing{250, 200, 60, 255};
constexpr Rgba kBuildingRing{255, 150, 40, 255};
constexpr Rgba kTowerBody{120, 130, 150, 255};
constexpr Rgba kTowerTop{90, 230, 255, 255};
constexpr Rgba kNode{255, 250, 170, 255};
constexpr Rgba kPlayer{255, 255, 255, 255};
constexpr Rgba kPlayerRim{16, 16, 20, 255};

// Alpha passes through unscaled. The clamp comes before the narrowing cast: 250 * 1.4 is 350,
// which becomes 255 rather than wrapping round to 94.
Rgba shade(Rgba colour, double factor) {
    const auto scale = [factor](uint8_t c) {
        return static_cast<uint8_t>(std::clamp(std::lround(c * factor), 0L, 255L));
    };
    return Rgba{scale(colour.r), scale(colour.g), scale(colour.b), colour.a};
}

// One of twelve hues, as echo traits and scene indexes use them.
Rgba hueRgb(int hue) {
    // The double modulo brings negative hues into 0..11, so -1 becomes 11. Hue 3 gives h = 1.5 and
    // x = 0.5, falls in sector 1 and yields {0.5, 1, 0}, which ends as the colour 155, 250, 60.
    const double h = static_cast<double>(((hue % 12) + 12) % 12) / 2.0;  // sector 0..6
    const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
    const std::array<std::array<double, 3>, 6> sectors = {
        {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}}};
    const auto& rgb = sectors[static_cast<std::size_t>(h) % 6];
    // Channels run from 60 to 250, so even a hue's weakest channel keeps some light.
    const auto channel = [](double c) { return static_cast<uint8_t>(std::lround(60 + c * 190)); };
    return Rgba{channel(rgb[0]), channel(rgb[1]), channel(rgb[2]), 255};
}

// Plane points to pixels: the player at the view's anchor, kViewSpan units across each side.
struct ViewMap {
    PlanePoint player;
    double width;
    double height;
    // Taken from the shorter side of the canvas. Positions stretch with each axis, but a radius
    // uses this one scale, so discs stay round on a canvas that is not square.
    double unit;  // pixels per unit for sizes

    double x(PlanePoint p) const { return viewPoint(player, p).x * width; }
    double y(PlanePoint p) const { return viewPoint(player, p).y * height; }
};

void drawEdges(Canvas& canvas, const ViewMap& map) {
    // The strips lie just outside the plane. The top and bottom ones run a thickness further at
    // both ends to fill the corners that the side strips leave open.
    const int left = static_cast<int>(std::lround(map.x({0.0, 0.0})));
    const int top = static_cast<int>(std::lround(map.y({0.0, 0.0})));
    const int right = static_cast<int>(std::lround(map.x({kPlaneSize, kPlaneSize})));
    const int bottom = static_cast<int>(std::lround(map.y({kPlaneSize, kPlaneSize})));
    const int thick = std::max(1, static_cast<int>(map.unit * 0.5));
    canvas.fillRect(left - thick, top - thick, right - left + 2 * thick, thick, kEdge);
    canvas.fillRect(left - thick, bottom, right - left + 2 * thick, thick, kEdge);
    canvas.fillRect(left - thick, top, thick, bottom - top, kEdge);
    canvas.fillRect(right, top, thick, bottom - top, kEdge);
}

void drawPatches(Canvas& canvas, const ViewMap& map, const SurfacePlay& play, const EngineState& engine) {
    const std::string cell = cellKey(engine.world.current);
    // A claim covers the whole cell, so it colours every patch ring in it, while building concerns
    // a single patch.
    const bool claimed = play.claimed.count(cell) != 0;
    for (std::size_t i = 0; i < kPatches.size(); ++i) {
        const PlanePoint centre = kPatches[i];
        const auto patch = static_cast<int32_t>(i);
        const bool building = play.building && play.building->cell == cell && play.building->patch == patch;
        const double radius = kPatchRadius * map.unit;
        if (const auto scene = builtScene(play, cell, patch)) {
            // With a side of 1.2 radii the square's corners reach about 0.85 radii from the
            // centre, which keeps it inside the ring drawn afterwards.
            const int side = static_cast<int>(radius * 1.2);
            canvas.fillRect(static_cast<int>(map.x(centre)) - side / 2, static_cast<int>(map.y(centre)) - side / 2,
                            side, side, hueRgb(*scene));
        }
        // The ring of a patch under construction swings between 0.85 and 1.15 of its radius, once
        // in about 1.05 units of surface time.
        const double pulse = building ? 1.0 + 0.15 * std::sin(play.surfaceTime * 6.0) : 1.0;
        canvas.strokeRing(map.x(centre), map.y(centre), radius * pulse, std::max(1.0, map.unit * 0.6),
                          building ? kBuildingRing : (claimed ? kClaimedRing : kPatchRing));
    }
}

void drawTower(Canvas& canvas, const ViewMap& map) {
    const double x = map.x(kTower);
    const double y = map.y(kTower);
    // The minimum sizes keep the tower visible when a unit is less than a pixel. Its foot stands
    // on the map point and the body rises from there, since pixel y grows downwards.
    const int w = std::max(2, static_cast<int>(map.unit * 2.0));
    const int h = std::max(4, static_cast<int>(map.unit * 8.0));
    canvas.strokeRing(x, y, kTowerRadius * map.unit, std::max(1.0, map.unit * 0.4), shade(kTowerTop, 0.6));
    canvas.fillRect(static_cast<int>(x) - w / 2, static_cast<int>(y) - h, w, h, kTowerBody);
    canvas.fillDisc(x, y - h, map.unit * 1.6, kTowerTop);
}

void drawSurface(Canvas& canvas, const ViewMap& map, const SurfacePlay& play, const EngineState& engine) {
    const Cell& cell = engine.world.current;
    // The kind indexes the table unchecked, so it must stay within 0..6; a new kind needs a colour
    // in kGround.
    const Rgba ground = kGround[static_cast<std::size_t>(planetKind(cell.x, cell.y, cell.z))];
    canvas.fillBands(shade(ground, 1.15), shade(ground, 0.7), kGroundBands);
    drawEdges(canvas, map);
    for (const PlanePoint node : kResourceNodes) {
        canvas.fillDisc(map.x(node), map.y(node), kResourceNodeRadius * map.unit, shade(kNode, 0.55));
        canvas.fillDisc(map.x(node), map.y(node), kResourceNodeRadius * map.unit * 0.5, kNode);
    }
    drawPatches(canvas, map, play, engine);
    drawTower(canvas, map);
    for (const WildEcho& echo : play.wild.live(cell, play.surfaceTime)) {
        canvas.fillDisc(map.x(echo.position), map.y(echo.position), map.unit * 1.8, hueRgb(echo.trait.hue));
    }
    // Drawn last so that nothing hides the player. The smaller white disc leaves half a unit of
    // the dark one showing as a rim.
    const PlanePoint player = map.player;
    canvas.fillDisc(map.x(player), map.y(player), map.unit * 2.0, kPlayerRim);
    canvas.fillDisc(map.x(player), map.y(player), map.unit * 1.5, kPlayer);
}

// A grid in the scene's hue, with squares falling while the scene plays.
void drawPatchScene(Canvas& canvas, const PatchScene& scene) {
    const Rgba hue = hueRgb(scene.scene);
    canvas.fillBands(shade(hue, 0.35), shade(hue, 0.15), kGroundBands);
    const Rgba line = shade(hue, 0.55);
    for (int i = 1; i < kSceneGrid; ++i) {
        canvas.fillRect(i * canvas.width() / kSceneGrid, 0, 1, canvas.height(), line);
        canvas.fillRect(0, i * canvas.height() / kSceneGrid, canvas.width(), 1, line);
    }
    const int size = std::max(2, std::min(canvas.width(), canvas.height()) / 12);
    for (int i = 0; i < kSceneSquares; ++i) {
        // The squares' centres stand at fifths of the width: 100, 200, 300 and 400 on a canvas 500
        // wide.
        const int x = (i + 1) * canvas.width() / (kSceneSquares + 1) - size / 2;
        // A fall takes 2.5 units of scene time, and the squares start a quarter of a fall apart.
        // At time 1, square 3 is at 0.4 + 0.75 = 1.15, which wraps to 0.15.
        const double fall = std::fmod(scene.time * 0.4 + i * 0.25, 1.0);
        canvas.fillRect(x, static_cast<int>(fall * (canvas.height() - size)), size, size, shade(hue, 1.4));
    }
}

}  // namespace

bool drawPlayerView(Canvas& canvas, const EngineState& engine) {
    if (!onSurface(engine)) {
        return false;
    }
    // Used when the engine has no surface play recorded yet. It is never deleted, so no destructor
    // runs at process exit.
    static const SurfacePlay& kUntouched = *new SurfacePlay();
    const SurfacePlay* found = surfacePlayFor(engine);
    const SurfacePlay& play = found != nullptr ? *found : kUntouched;
    if (play.patchScene) {
        drawPatchScene(canvas, *play.patchScene);
        return true;
    }
    const double width = canvas.width();
    const double height = canvas.height();
    drawSurface(canvas, ViewMap{playerOf(engine), width, height, std::min(width, height) / kViewSpan}, play, engine);
    return true;
}

}  // namespace zarurireruda
