/*
 * Counts the bodies of the loaded scene, edits the creator's look and lays the feed's cells out
 * flat for its camera. The setters check the key first and the value second, and write only when
 * both pass, so a refusal leaves the look as it was. The camera fit measures the cells through the
 * same layout function that places a single cell, so both use the same units.
 */
#include "zarurireruda/scene_play.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zarurireruda/engine_state.h"

namespace zarurireruda {
namespace {

constexpr double kZoomStep = 1.25;
constexpr double kMinFeedZoom = 0.1;
constexpr double kMaxFeedZoom = 10.0;
constexpr double kMinFeedSpan = 4.0;
// Room around the outermost cells after a fit.
constexpr double kFitMargin = 1.25;

bool isChannel(double value) {
    return std::isfinite(value) && value >= 0.0 && value <= 1.0;
}

// Caps the count before the cast, so that a huge set cannot turn into a negative number.
int32_t saturated(std::size_t count) {
    return static_cast<int32_t>(std::min<std::size_t>(count, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t bodyCount(const EngineState& engine) {
    if (engine.scene >= kFirstScene && engine.scene <= kLastScene) {
        // Scene index s with two dropped batches gives 8 + s + 8 * 2 bodies.
        return kBodiesPerBatch + engine.scene + kBodiesPerBatch * engine.scenes.droppedBatches;
    }
    switch (engine.scene) {
        case static_cast<int32_t>(SceneId::CharacterCreator):
            return 1;
        case static_cast<int32_t>(SceneId::MorviFeed):
            return saturated(engine.scenes.feed.cells.size());
        default:
            return 0;
    }
}

std::optional<std::string> setCreatorColour(CreatorLook& look, std::string_view key, Rgb colour) {
    Rgb* part = key == "body"       ? &look.body
                : key == "eye"      ? &look.eye
                : key == "pedestal" ? &look.pedestal
                : key == "bg"       ? &look.bg
                                    : nullptr;
    if (part == nullptr) {
        return "unknown colour part \"" + std::string(key) + "\"";
    }
    if (!isChannel(colour.red) || !isChannel(colour.green) || !isChannel(colour.blue)) {
        return "colour channels go from 0 to 1";
    }
    *part = colour;
    return std::nullopt;
}

std::optional<std::string> setCreatorInt(CreatorLook& look, std::string_view key, int32_t value) {
    if (key == "eye_style") {
        if (value < 0 || value > kMaxEyeStyle) {
            return "eye_style goes from 0 to " + std::to_string(kMaxEyeStyle);
        }
        look.eyeStyle = value;
        return std::nullopt;
    }
    if (key == "scale") {
        if (value < kMinScalePercent || value > kMaxScalePercent) {
            return "scale goes from " + std::to_string(kMinScalePercent) + " to " + std::to_string(kMaxScalePercent);
        }
        look.scalePercent = value;
        return std::nullopt;
    }
    return "unknown option \"" + std::string(key) + "\"";
}

FeedPoint feedLayout(const FeedCell& cell) {
    // Depth slants to the right and down, so that the layers of one column stay apart.
    return {static_cast<double>(cell.x) + 0.5 * static_cast<double>(cell.z) + 0.2 * static_cast<double>(cell.l),
            static_cast<double>(cell.y) + 0.35 * static_cast<double>(cell.z)};
}

void fitFeedView(FeedGraph& feed) {
    // An empty feed keeps this default view: centre 0, span 16, zoom 1.
    FeedView view;
    if (!feed.cells.empty()) {
        double minU = std::numeric_limits<double>::infinity();
        double maxU = -minU;
        double minV = minU;
        double maxV = -minU;
        for (const FeedCell& cell : feed.cells) {
            const FeedPoint point = feedLayout(cell);
            minU = std::min(minU, point.u);
            maxU = std::max(maxU, point.u);
            minV = std::min(minV, point.v);
            maxV = std::max(maxV, point.v);
        }
        view.centreU = (minU + maxU) / 2.0;
        view.centreV = (minV + maxV) / 2.0;
        // Cells spread 8 wide and 2 high give 8 * 1.25 = 10. A single cell has no extent, so the
        // minimum of 4 keeps the span above zero.
        view.span = std::max(kMinFeedSpan, std::max(maxU - minU, maxV - minV) * kFitMargin);
    }
    feed.view = view;
}

void stepFeedZoom(FeedView& view, bool zoomIn) {
    // From 1, ten steps in reach about 9.3 and the eleventh is cut to 10. One step out from there
    // gives 8, so the limits shift the ladder of zoom levels.
    view.zoom = std::clamp(zoomIn ? view.zoom * kZoomStep : view.zoom / kZoomStep, kMinFeedZoom, kMaxFeedZoom);
}

}  // namespace zarurireruda
