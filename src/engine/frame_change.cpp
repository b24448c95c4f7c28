#include "engine/frame_change.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <QImage>
#include <QRect>

namespace {

// Pixels compared at a time while looking for the first and the last one that differ.
constexpr int kBlock = 8;

bool blockEqual(const uchar* a, const uchar* b) {
    return std::memcmp(a, b, kBlock * 4) == 0;
}

// The first pixel of the row that differs; the row differs somewhere.
int firstChange(const uchar* a, const uchar* b, int width) {
    int x = 0;
    while (x + kBlock <= width && blockEqual(a + 4 * x, b + 4 * x)) {
        x += kBlock;
    }
    while (std::memcmp(a + 4 * x, b + 4 * x, 4) == 0) {
        ++x;
    }
    return x;
}

// The last pixel of the row that differs; the row differs somewhere at or after `first`.
int lastChange(const uchar* a, const uchar* b, int width, int first) {
    int end = width;
    while (end - kBlock > first && blockEqual(a + 4 * (end - kBlock), b + 4 * (end - kBlock))) {
        end -= kBlock;
    }
    int x = end - 1;
    while (std::memcmp(a + 4 * x, b + 4 * x, 4) == 0) {
        --x;
    }
    return x;
}

}  // namespace

QRegion frameChange(const QImage& before, const QImage& after) {
    if (before.size() != after.size() || before.format() != after.format() || after.depth() != 32) {
        return QRegion(after.rect());
    }
    const int width = after.width();
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<QRect> runs;
    int top = -1;
    int left = 0;
    int right = 0;
    for (int y = 0; y < after.height(); ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = after.constScanLine(y);
        if (std::memcmp(a, b, rowBytes) == 0) {
            if (top >= 0) {
                runs.emplace_back(QPoint(left, top), QPoint(right, y - 1));
                top = -1;
            }
            continue;
        }
        const int first = firstChange(a, b, width);
        const int last = lastChange(a, b, width, first);
        if (top < 0) {
            top = y;
            left = first;
            right = last;
        } else {
            left = std::min(left, first);
            right = std::max(right, last);
        }
    }
    if (top >= 0) {
        runs.emplace_back(QPoint(left, top), QPoint(right, after.height() - 1));
    }
    QRegion region;
    if (runs.empty()) {
        return region;
    }
    // Runs of rows lie one below the other, a rectangle each: the banded form the region keeps.
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}
