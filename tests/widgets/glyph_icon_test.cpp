// Glyph icons: their ink, and the fading of a disabled control's glyph.

#include <algorithm>

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include "widgets/glyph_icon.h"

namespace glyph_icon_test {

int strongestAlpha(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
        }
    }
    return strongest;
}

TEST(GlyphIconTest, ADisabledControlsGlyphIsFaded) {
    QPainterPath square;
    square.addRect(4, 4, 16, 16);
    const QIcon icon = glyphIcon(square, Qt::white);
    const int normal = strongestAlpha(icon.pixmap(QSize(24, 24), QIcon::Normal));
    const int disabled = strongestAlpha(icon.pixmap(QSize(24, 24), QIcon::Disabled));
    EXPECT_EQ(normal, 255);
    EXPECT_GT(disabled, 0);
    EXPECT_LT(disabled, normal / 2);
}

}  // namespace glyph_icon_test
