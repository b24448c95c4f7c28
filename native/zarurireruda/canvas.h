#pragma once

#include <cstdint>

#include "zarurireruda/engine_state.h"

namespace zarurireruda {

struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};

// Drawing on a frame's pixels. Backgrounds are bands of prepared rows copied with memcpy; shapes touch only
// their bounding box, clipped to the frame, so drawing stays cheap at 2048 × 2048. The canvas notes on each row
// what it drew over the background, and laying the same background again puts it back only there.
class Canvas {
public:
    explicit Canvas(Frame& frame);

    int width() const { return static_cast<int>(m_frame.width); }
    int height() const { return static_cast<int>(m_frame.height); }

    // `bands` horizontal bands blending from the top colour to the bottom colour, over the whole frame.
    void fillBands(Rgba top, Rgba bottom, int bands);
    void fillRect(int x, int y, int w, int h, Rgba colour);
    void fillDisc(double cx, double cy, double radius, Rgba colour);
    void strokeRing(double cx, double cy, double radius, double thickness, Rgba colour);
    void crosshair(int x, int y, int arm, Rgba colour);
    void setPixel(int x, int y, Rgba colour);

private:
    // Pixels x0 .. x1 - 1 of row y, clipped.
    void fillSpan(int y, int x0, int x1, Rgba colour);
    // The same, not noted as drawn over the background.
    void writeSpan(int y, int x0, int x1, Rgba colour);

    Frame& m_frame;
};

}  // namespace zarurireruda
