/*
 * Rasterises bands, rectangles, discs, rings and crosshairs into a frame's pixel buffer as
 * horizontal runs. Shapes break down into rows for fillSpan, which clips each run, widens that
 * row's interval in the frame's drawn list and lets writeSpan store the bytes. fillBands remembers
 * its look in the frame; the same look again repaints only the noted intervals and empties them. A
 * shape sent straight to writeSpan would therefore survive the next identical background.
 */
#include "zarurireruda/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace zarurireruda {
namespace {

static_assert(sizeof(Rgba) == 4, "pixels are copied as 4 bytes");

// The difference is taken in int, so falling channels work too: 200 to 100 at t 0.5 gives 150.
uint8_t blend(uint8_t from, uint8_t to, double t) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
}

Rgba bandColour(Rgba top, Rgba bottom, int bands, int band) {
    // Dividing by bands - 1 makes the first band exactly the top colour and the last exactly the
    // bottom one: 5 bands give t 0, 0.25, 0.5, 0.75, 1. A single band would divide zero by zero.
    const double t = bands == 1 ? 0.0 : static_cast<double>(band) / (bands - 1);
    return {blend(top.r, bottom.r, t), blend(top.g, bottom.g, t), blend(top.b, bottom.b, t), blend(top.a, bottom.a, t)};
}

}  // namespace

Canvas::Canvas(Frame& frame) : m_frame(frame) {}

void Canvas::fillBands(Rgba top, Rgba bottom, int bands) {
    const int w = width();
    const int h = height();
    if (w == 0 || h == 0) {
        return;
    }
    // With no more bands than rows, every band has at least one row. The clamped count goes into
    // the look that is compared and stored.
    bands = std::clamp(bands, 1, h);
    const FrameBackground look{{top.r, top.g, top.b, top.a}, {bottom.r, bottom.g, bottom.b, bottom.a}, bands};
    // The same background under the last picture: only what was drawn over it is laid again.
    if (m_frame.background == look && m_frame.drawn.size() == static_cast<std::size_t>(h)) {
        for (int y = 0; y < h; ++y) {
            auto& [x0, x1] = m_frame.drawn[static_cast<std::size_t>(y)];
            // An empty interval means the row still shows plain background. For h 10 and 3 bands
            // the bands start at rows 0, 3 and 6: row 5 gives (6 × 3 - 1) / 10 = 1, row 6 gives 20
            // / 10 = 2.
            if (x0 < x1) {
                // Band b covers the rows b × h / bands up to (b + 1) × h / bands.
                writeSpan(y, x0, x1, bandColour(top, bottom, bands, ((y + 1) * bands - 1) / h));
            }
            x0 = x1 = 0;
        }
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    std::vector<uint8_t> row(rowBytes);
    for (int band = 0; band < bands; ++band) {
        const Rgba colour = bandColour(top, bottom, bands, band);
        for (int x = 0; x < w; ++x) {
            std::memcpy(&row[static_cast<std::size_t>(x) * 4], &colour, 4);
        }
        const int firstRow = band * h / bands;
        const int endRow = (band + 1) * h / bands;
        for (int y = firstRow; y < endRow; ++y) {
            std::memcpy(&m_frame.pixels[static_cast<std::size_t>(y) * rowBytes], row.data(), rowBytes);
        }
    }
    m_frame.background = look;
    // One empty interval per row; a list of this length is what turns on the noting in fillSpan.
    m_frame.drawn.assign(static_cast<std::size_t>(h), {0, 0});
}

void Canvas::fillRect(int x, int y, int w, int h, Rgba colour) {
    const int y0 = std::max(y, 0);
    const int y1 = std::min(y + h, height());
    for (int row = y0; row < y1; ++row) {
        fillSpan(row, x, x + w, colour);
    }
}

void Canvas::fillDisc(double cx, double cy, double radius, Rgba colour) {
    // The negated test also turns away NaN, which radius <= 0.0 would let through.
    if (!(radius > 0.0)) {
        return;
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - radius)));
    const int y1 = std::min(height() - 1, static_cast<int>(std::ceil(cy + radius)));
    for (int y = y0; y <= y1; ++y) {
        const double dy = y + 0.5 - cy;
        // Half the chord at the row's centre, by Pythagoras: radius 5 and dy 3 leave 16, so half
        // is 4 and a disc at cx 10 covers pixels 6 to 13.
        const double reach = radius * radius - dy * dy;
        if (reach <= 0.0) {
            continue;
        }
        const double half = std::sqrt(reach);
        fillSpan(y, static_cast<int>(std::lround(cx - half)), static_cast<int>(std::lround(cx + half)), colour);
    }
}

void Canvas::strokeRing(double cx, double cy, double radius, double thickness, Rgba colour) {
    const double outer = radius + thickness / 2;
    // A thickness of twice the radius or more leaves no hole, and the ring becomes a disc.
    const double inner = std::max(0.0, radius - thickness / 2);
    if (!(outer > 0.0)) {
        return;
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - outer)));
    const int y1 = std::min(height() - 1, static_cast<int>(std::ceil(cy + outer)));
    for (int y = y0; y <= y1; ++y) {
        const double dy = y + 0.5 - cy;
        const double outerReach = outer * outer - dy * dy;
        if (outerReach <= 0.0) {
            continue;
        }
        const double outerHalf = std::sqrt(outerReach);
        const int left = static_cast<int>(std::lround(cx - outerHalf));
        const int right = static_cast<int>(std::lround(cx + outerHalf));
        const double innerReach = inner * inner - dy * dy;
        // The row passes above or below the hole, so one run covers it; other rows get a run on
        // each side. With radius 10 and thickness 4 the hole has radius 8, so dy 9 takes this
        // branch.
        if (innerReach <= 0.0) {
            fillSpan(y, left, right, colour);
            continue;
        }
        const double innerHalf = std::sqrt(innerReach);
        fillSpan(y, left, static_cast<int>(std::lround(cx - innerHalf)), colour);
        fillSpan(y, static_cast<int>(std::lround(cx + innerHalf)), right, colour);
    }
}

void Canvas::crosshair(int x, int y, int arm, Rgba colour) {
    // The end is exclusive, hence the + 1: arm 3 covers 7 pixels.
    fillSpan(y, x - arm, x + arm + 1, colour);
    for (int row = std::max(0, y - arm); row <= std::min(height() - 1, y + arm); ++row) {
        setPixel(x, row, colour);
    }
}

void Canvas::setPixel(int x, int y, Rgba colour) {
    fillSpan(y, x, x + 1, colour);
}

void Canvas::fillSpan(int y, int x0, int x1, Rgba colour) {
    if (y < 0 || y >= height()) {
        return;
    }
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width());
    if (x0 >= x1) {
        return;
    }
    if (m_frame.drawn.size() == static_cast<std::size_t>(height())) {
        auto& [left, right] = m_frame.drawn[static_cast<std::size_t>(y)];
        // One interval per row also spans gaps: runs 2..4 and 10..12 are noted as 2..12, and the
        // gap is merely repainted with background.
        if (left < right) {
            left = std::min(left, x0);
            right = std::max(right, x1);
        } else {
            left = x0;
            right = x1;
        }
    }
    writeSpan(y, x0, x1, colour);
}

// Needs a clipped, non-empty run, because the first pixel is stored without a check.
void Canvas::writeSpan(int y, int x0, int x1, Rgba colour) {
    uint8_t* span = &m_frame.pixels[(static_cast<std::size_t>(y) * m_frame.width + x0) * 4];
    const auto bytes = static_cast<std::size_t>(x1 - x0) * 4;
    // One pixel, then the pixels written so far copied after them, doubling each time.
    std::memcpy(span, &colour, 4);
    // Five pixels are 20 bytes: copies of 4, 8 and then the last 4. No copy is longer than what is
    // already written, so source and target never overlap.
    for (std::size_t done = 4; done < bytes; done *= 2) {
        std::memcpy(span + done, span, std::min(done, bytes - done));
    }
}

}  // namespace zarurireruda
