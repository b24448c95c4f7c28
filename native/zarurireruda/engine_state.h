#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zarurireruda/construct_state.h"
#include "zarurireruda/scene_play.h"

namespace zarurireruda {

// What a handle has loaded.
enum class SceneId : int32_t {
    None = 0,
    Multiverse = -3,
    CharacterCreator = -10,
    MorviFeed = -11,
    PowerLab = -12,
};
inline constexpr int32_t kFirstScene = 1;
inline constexpr int32_t kLastScene = 29;

inline constexpr int32_t kInitCreated = 0;
inline constexpr int32_t kInitRunning = 1;

// A background of horizontal bands blending from the top colour (RGBA) to the bottom one.
struct FrameBackground {
    std::array<uint8_t, 4> top{};
    std::array<uint8_t, 4> bottom{};
    int bands = 0;

    bool operator==(const FrameBackground&) const = default;
};

// The last rendered frame: RGBA rows, top row first; empty until the first tick after init.
struct Frame {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    // The background the pixels hold outside `drawn`, so that the next render over the same background puts it back
    // only there; none when they hold no whole background.
    std::optional<FrameBackground> background;
    // Per row, the pixels [first, second) drawn over the background since it was laid.
    std::vector<std::pair<int, int>> drawn;
};

struct Camera {
    double yaw = 0.0;    // radians, added to the auto-spin
    double pitch = 0.0;  // radians
    double zoom = 1.0;
};

struct Pointer {
    std::optional<double> x;  // none until the first pointer event
    double y = 0.0;
    bool down = false;
};

// FPS as the average of 1/dt over the recent ticks.
class FpsEstimate {
public:
    void addTick(double seconds);
    double fps() const;

private:
    std::deque<double> m_rates;
};

// A multiverse cell: three signed integers.
struct Cell {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    bool operator==(const Cell&) const = default;
};

// The world and its planet-surface game on one handle, shared by the world, construct, surface and echo exports.
struct WorldState {
    Cell home;
    Cell current;          // the planet the viewer is at
    int32_t viewMode = 0;  // construct view mode: 0 orbit, 1..3 surface views
    bool constructRunning = false;
    bool viewerPaused = false;  // surface time frozen while a page covers the world
    double playerX = 50.0;      // player position on the current planet's 100 × 100 plane
    double playerY = 50.0;
};

struct EngineState {
    int32_t initState = kInitCreated;
    uint32_t width = 0;  // render size asked for by Init and Resize
    uint32_t height = 0;
    int32_t scene = static_cast<int32_t>(SceneId::None);
    int32_t viewPreset = 0;
    Frame frame;
    uint64_t frameCounter = 0;
    double simTime = 0.0;
    FpsEstimate fps;
    Camera camera;
    Pointer pointer;
    std::string dataRoot;
    std::string charactersRoot;
    std::string scenesRoot;
    int32_t introAnimation = 0;
    WorldState world;
    ConstructState construct;
    ScenePlay scenes;
};

}  // namespace zarurireruda
