#pragma once

#include <QSizeF>

// Render sizes in device pixels: each side from kMinRenderSide to kMaxRenderSide.
inline constexpr int kMinRenderSide = 64;
inline constexpr int kMaxRenderSide = 2048;

// One side: logical length × device pixel ratio, rounded half away from zero, clamped to 64..2048.
int renderSide(double logicalLength, double devicePixelRatio);

// The render size of a view of that logical size.
QSizeF sceneGalleryPixelSize(double logicalWidth, double logicalHeight, double devicePixelRatio);
