#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QImage>

// Counts of the canvas's pixels by what they show.

inline int pixelsWhere(const QImage& image, const std::function<bool(int red, int green, int blue)>& which) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += which(qRed(p), qGreen(p), qBlue(p)) ? 1 : 0;
        }
    }
    return count;
}

// Label text: white over the slabs, bright and without hue.
inline int labelPixels(const QImage& image) {
    return pixelsWhere(image, [](int r, int g, int b) {
        return std::min({r, g, b}) > 150 && std::max({r, g, b}) - std::min({r, g, b}) < 40;
    });
}

// Anything but the canvas colour (0xFF050812).
inline int drawnPixels(const QImage& image) {
    return pixelsWhere(image, [](int r, int g, int b) {
        return std::max({std::abs(r - 5), std::abs(g - 8), std::abs(b - 18)}) > 8;
    });
}
