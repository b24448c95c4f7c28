#include <gtest/gtest.h>

#include "widgets/app_theme.h"

namespace {

TEST(AppColorScheme, TheDarkSchemeKeepsTheSeedHueWithLightAccentsOnDarkSurfaces) {
    const AppColorScheme scheme = AppColorScheme::darkFromSeed(AppColors::kSeed);
    const QColor seed = QColor::fromRgb(AppColors::kSeed);
    // Accents on a dark scheme are light tones of the seed's hue (the same L*a*b* hue drifts a little in HSL).
    EXPECT_NEAR(scheme.primary.hslHue(), seed.hslHue(), 20);
    EXPECT_GT(scheme.primary.lightnessF(), 0.7);
    EXPECT_LT(scheme.primaryContainer.lightnessF(), scheme.primary.lightnessF());
    EXPECT_LT(scheme.onPrimary.lightnessF(), 0.3);
    // Surfaces rise in tone from the page to the highest container; text on them is light.
    EXPECT_LT(scheme.surface.lightnessF(), scheme.surfaceContainerLow.lightnessF());
    EXPECT_LT(scheme.surfaceContainerLow.lightnessF(), scheme.surfaceContainer.lightnessF());
    EXPECT_LT(scheme.surfaceContainer.lightnessF(), scheme.surfaceContainerHigh.lightnessF());
    EXPECT_GT(scheme.onSurface.lightnessF(), 0.85);
    EXPECT_LT(scheme.surface.lightnessF(), 0.1);
}

TEST(AppColors, StyleSheetColoursCarryTheirAlpha) {
    EXPECT_EQ(AppColors::css(QColor::fromRgba(AppColors::kNoticeCard)), "rgba(18, 23, 38, 238)");
    EXPECT_EQ(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.5)), "rgba(255, 255, 255, 128)");
}

}  // namespace
