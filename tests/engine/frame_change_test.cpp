#include <vector>

#include <QImage>
#include <QRect>
#include <QRegion>

#include <gtest/gtest.h>

#include "engine/frame_change.h"

namespace {

constexpr QRgb kSky = qRgba(6, 8, 20, 255);

QImage sky(QSize size = QSize(40, 30)) {
    QImage frame(size, QImage::Format_RGBA8888);
    frame.fill(QColor::fromRgba(kSky));
    return frame;
}

std::vector<QRect> rects(const QRegion& region) {
    return {region.begin(), region.end()};
}

// The change is one rectangle per run of rows that differ, as wide as the pixels that differ in them; the pixels that
// differ may lie at a row's ends, inside a block of eight or across two blocks.
TEST(FrameChangeTest, EachRunOfChangedRowsIsOneRectangleOverItsChangedPixels) {
    const struct {
        const char* name;
        std::vector<QRect> painted;  // filled in another colour in the frame after
        std::vector<QRect> change;
    } cases[] = {
        {"nothing", {}, {}},
        {"one pixel", {QRect(0, 0, 1, 1)}, {QRect(0, 0, 1, 1)}},
        {"the last pixel", {QRect(39, 29, 1, 1)}, {QRect(39, 29, 1, 1)}},
        {"inside a block", {QRect(10, 4, 3, 2)}, {QRect(10, 4, 3, 2)}},
        {"across blocks", {QRect(6, 7, 5, 1)}, {QRect(6, 7, 5, 1)}},
        {"two runs of rows", {QRect(2, 1, 4, 3), QRect(30, 20, 6, 4)}, {QRect(2, 1, 4, 3), QRect(30, 20, 6, 4)}},
        {"side by side in the same rows", {QRect(2, 5, 3, 3), QRect(30, 6, 2, 4)}, {QRect(2, 5, 30, 5)}},
        {"the whole frame", {QRect(0, 0, 40, 30)}, {QRect(0, 0, 40, 30)}},
    };
    for (const auto& c : cases) {
        const QImage before = sky();
        QImage after = sky();
        for (const QRect& rect : c.painted) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    after.setPixel(x, y, qRgba(70, 180, 70, 255));
                }
            }
        }
        EXPECT_EQ(rects(frameChange(before, after)), c.change) << c.name;
    }
}

// A change of one byte of a pixel (its alpha too) counts; frames that cannot be compared differ everywhere.
TEST(FrameChangeTest, AnyByteCountsAndFramesOfAnotherShapeDifferEverywhere) {
    QImage alpha = sky();
    alpha.setPixel(17, 3, qRgba(6, 8, 20, 254));
    EXPECT_EQ(rects(frameChange(sky(), alpha)), std::vector<QRect>{QRect(17, 3, 1, 1)});

    EXPECT_EQ(frameChange(sky(), sky(QSize(41, 30))), QRegion(0, 0, 41, 30));
    EXPECT_EQ(frameChange(sky(), sky().convertToFormat(QImage::Format_ARGB32)), QRegion(0, 0, 40, 30));
    EXPECT_EQ(frameChange(QImage(), sky()), QRegion(0, 0, 40, 30));
}

}  // namespace
