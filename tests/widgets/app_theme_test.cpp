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

TEST(AppTextStyle, AppliesToABaseFontAndWritesStyleSheetDeclarations) {
    struct Case {
        const char* name;
        AppTextStyle style;
        int pixelSize;  // of the base font in the style
        QString css;
    };
    const Case cases[] = {
        {"size and weight", {20, QFont::Bold}, 20, "font-size: 20px; font-weight: 700;"},
        {"letter spacing",
         {11, QFont::ExtraBold, 0.8},
         11,
         "font-size: 11px; font-weight: 800; letter-spacing: 0.8px;"},
        {"weight only keeps the base size", {0, QFont::DemiBold}, 17, "font-weight: 600;"},
    };
    QFont base("Open Sans");
    base.setPixelSize(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = c.style.applyTo(base);
        EXPECT_EQ(font.family(), base.family());
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        EXPECT_EQ(font.weight(), c.style.weight);
        EXPECT_NEAR(font.letterSpacing(), c.style.letterSpacing, 1.0 / 64);  // QFont keeps 1/64 px
        EXPECT_EQ(c.style.css(), c.css);
    }
}

TEST(AppColors, StyleSheetColoursCarryTheirAlpha) {
    EXPECT_EQ(AppColors::css(QColor::fromRgba(AppColors::kNoticeCard)), "rgba(18, 23, 38, 238)");
    EXPECT_EQ(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.5)), "rgba(255, 255, 255, 128)");
}

}  // namespace
