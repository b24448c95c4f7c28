/*
 * Pure functions that turn timing, pointer and layout input into the values sent to an engine
 * view, and pick the part of an image that covers a view. They keep no state, so the caller holds
 * the previous tick and the last sent size and passes them in. An empty optional means there is
 * nothing to send.
 */
#include "engine/engine_viewport_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_render_size.h"

double frameStepSeconds(std::optional<std::chrono::microseconds> previous, std::chrono::microseconds elapsed) {
    if (!previous) {
        return kFirstFrameStepSeconds;
    }
    return static_cast<double>((elapsed - *previous).count()) / 1'000'000.0;
}

std::optional<double> pinchScroll(double scale, double factor) {
    // A pinch to 1.5 with factor 30 scrolls by 15, one to 0.5 by -15.
    if (!std::isfinite(scale) || scale == 1) {
        return std::nullopt;
    }
    return (scale - 1) * factor;
}

QPointF enginePointerPoint(QPointF local, bool devicePixels, double devicePixelRatio) {
    return devicePixels ? local * devicePixelRatio : local;
}

std::optional<QSize> layoutRenderSize(QSizeF logical, double devicePixelRatio) {
    if (!std::isfinite(logical.width()) || !std::isfinite(logical.height()) || !(logical.width() > 0) ||
        !(logical.height() > 0)) {
        return std::nullopt;
    }
    return QSize(renderSide(logical.width(), devicePixelRatio), renderSide(logical.height(), devicePixelRatio));
}

std::optional<QSize> renderResizeDue(bool ready, QSize sent, QSizeF logical, double devicePixelRatio) {
    const std::optional<QSize> wanted = layoutRenderSize(logical, devicePixelRatio);
    // Sizes are compared after conversion to render pixels, so a layout change that ends at the
    // same render size sends nothing.
    if (!ready || !wanted || *wanted == sent) {
        return std::nullopt;
    }
    return wanted;
}

QRectF coverSourceRect(QSizeF image, QSizeF view) {
    if (image.isEmpty() || view.isEmpty()) {
        return {};
    }
    // The image is scaled by the larger of the two ratios; the view then shows this much of it.
    const double scale = std::max(view.width() / image.width(), view.height() / image.height());
    // A 1600×900 image in a 400×400 view scales by 400/900, so 900×900 of it shows, starting at x
    // = 350. The min keeps rounding in the division from reaching past the image.
    const QSizeF shown(std::min(image.width(), view.width() / scale), std::min(image.height(), view.height() / scale));
    return {QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown};
}
