#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zarurireruda {

struct EngineState;

inline constexpr int32_t kBodiesPerBatch = 8;

struct Rgb {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// The creator's character: four colour parts and two integer options.
struct CreatorLook {
    Rgb body{115.0 / 255.0, 184.0 / 255.0, 242.0 / 255.0};
    Rgb eye{250.0 / 255.0, 250.0 / 255.0, 1.0};
    Rgb pedestal{90.0 / 255.0, 90.0 / 255.0, 100.0 / 255.0};
    Rgb bg{34.0 / 255.0, 36.0 / 255.0, 52.0 / 255.0};
    int32_t eyeStyle = 0;        // 0..2
    int32_t scalePercent = 100;  // 70..140
};
inline constexpr int32_t kMaxEyeStyle = 2;
inline constexpr int32_t kMinScalePercent = 70;
inline constexpr int32_t kMaxScalePercent = 140;

// One power fired into the power lab arena.
struct PowerFire {
    int32_t genes[6] = {};  // radial, vertical, lateral, spin, pattern, phase
    float magnitude = 0.0f;
    float radius = 0.0f;
    float bearingRadians = 0.0f;
    double firedAt = 0.0;  // sim time
};
// Rings of older fires fade out of the arena.
inline constexpr std::size_t kShownFires = 8;

// A layer's grid cell in the feed: depth, row, column and position within the cell.
struct FeedCell {
    int64_t z = 0;
    int64_t y = 0;
    int64_t x = 0;
    int64_t l = 0;
    auto operator<=>(const FeedCell&) const = default;
};

// The feed camera: the layout point in the middle of the view, the layout extent the view spans at zoom 1,
// and the zoom.
struct FeedView {
    double centreU = 0.0;
    double centreV = 0.0;
    double span = 16.0;
    double zoom = 1.0;
};

struct FeedGraph {
    int32_t events = 0;
    std::set<FeedCell> cells;
    FeedView view;
};

// What the loaded scene, the creator, the power lab or the feed holds on one handle; a load starts it afresh.
struct ScenePlay {
    int32_t droppedBatches = 0;
    CreatorLook creator;
    std::vector<PowerFire> fires;  // the most recent kShownFires
    FeedGraph feed;
};

// Bodies of the loaded scene: a physics scene's own plus the dropped batches, the creator's character, the
// feed's distinct cells.
int32_t bodyCount(const EngineState&);

// Each gives the reason when it refuses: an unknown part or option, a channel outside 0..1, a value outside
// the option's range.
std::optional<std::string> setCreatorColour(CreatorLook&, std::string_view key, Rgb colour);
std::optional<std::string> setCreatorInt(CreatorLook&, std::string_view key, int32_t value);

// Places the layout's middle in the view and spans all cells; the zoom goes back to 1.
void fitFeedView(FeedGraph&);
// One zoom step in or out.
void stepFeedZoom(FeedView&, bool zoomIn);
// Where a cell lies in the feed's flat layout.
struct FeedPoint {
    double u;
    double v;
};
FeedPoint feedLayout(const FeedCell&);

}  // namespace zarurireruda
