// Glyph icons: their ink, and the fading of a disabled control's glyph.

#include <algorithm>

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include "widgets/app_theme.h"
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

// A glyph drawn in a dark ink for a filled button turns into the disabled text's light colour, not a dark smudge.
TEST(GlyphIconTest, ADisabledGlyphTakesTheDisabledTextColourWhateverItsInk) {
    QPainterPath square;
    square.addRect(4, 4, 16, 16);
    const QColor disabledText = AppTheme::scheme().onSurface;
    for (const QColor& ink : {AppTheme::scheme().onPrimary, QColor(Qt::white)}) {
        SCOPED_TRACE(ink.name().toStdString());
        const QImage image = glyphIcon(square, ink)
                                 .pixmap(QSize(24, 24), QIcon::Disabled)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        const QColor centre = QColor::fromRgba(image.pixel(12, 12));
        // Kept premultiplied, so a channel may be off by a little.
        EXPECT_NEAR(centre.red(), disabledText.red(), 3);
        EXPECT_NEAR(centre.green(), disabledText.green(), 3);
        EXPECT_NEAR(centre.blue(), disabledText.blue(), 3);
        EXPECT_NEAR(centre.alphaF(), 0.38, 0.01);
    }
}

}  // namespace glyph_icon_test
