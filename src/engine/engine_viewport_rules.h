#pragma once

#include <chrono>
#include <optional>

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// The rules an engine view runs every frame and on every layout, widget-free.

// The engine's step on the first frame after a start, a pause or a boot.
inline constexpr double kFirstFrameStepSeconds = 1.0 / 60.0;
// scroll((s − 1) × kPinchScrollFactor) for a pinch at scale s since it started, unless a view sets its own factor.
inline constexpr double kPinchScrollFactor = 30;

// The step in seconds from the previous tick's time to this one's; kFirstFrameStepSeconds without a previous tick.
double frameStepSeconds(std::optional<std::chrono::microseconds> previous, std::chrono::microseconds elapsed);

// The scroll a pinch update sends: none while the scale is 1 (or not a number).
std::optional<double> pinchScroll(double scale, double factor = kPinchScrollFactor);

// The point a pointer event sends: its position within the view in logical pixels, or times the device pixel ratio
// when the view's engine takes device pixels.
QPointF enginePointerPoint(QPointF local, bool devicePixels, double devicePixelRatio);

// The render size a layout of that logical size asks for (each side × the ratio, rounded, clamped to 64..2048); none
// while the size is not finite and above 0.
std::optional<QSize> layoutRenderSize(QSizeF logical, double devicePixelRatio);

// The size to send with resize after a layout: the layout's render size when the view is ready and it differs from
// the size last sent; none otherwise.
std::optional<QSize> renderResizeDue(bool ready, QSize sent, QSizeF logical, double devicePixelRatio);

// The part of an image that, drawn over a whole view, covers it with the image's aspect ratio kept: the whole image
// where the aspects agree, else its middle cut to the view's aspect (the overflow cut off evenly on both sides).
// Empty while either size is empty.
QRectF coverSourceRect(QSizeF image, QSizeF view);
