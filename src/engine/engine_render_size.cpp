/*
 * Turns logical view sizes into bounded whole device pixels, one side at a time.
 */
#include "engine/engine_render_size.h"

#include <algorithm>
#include <cmath>

int renderSide(double logicalLength, double devicePixelRatio) {
    const double length = std::round(logicalLength * devicePixelRatio);
    // NaN would pass through clamp, and casting it to int is undefined. Infinity needs no check,
    // as it clamps to 2048.
    if (std::isnan(length)) {
        return kMinRenderSide;
    }
    return static_cast<int>(std::clamp(length, double{kMinRenderSide}, double{kMaxRenderSide}));
}

QSizeF sceneGalleryPixelSize(double logicalWidth, double logicalHeight, double devicePixelRatio) {
    return {static_cast<qreal>(renderSide(logicalWidth, devicePixelRatio)),
            static_cast<qreal>(renderSide(logicalHeight, devicePixelRatio))};
}
