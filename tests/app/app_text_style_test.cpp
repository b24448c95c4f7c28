/*
 * Applies each listed style to one base font and compares the resulting font, and the style sheet
 * text the same style writes, with the expected values.
 */
#include <gtest/gtest.h>

#include "base/app_text_style.h"

namespace {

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
    // 17 differs from the sizes in the styles, so the case with size 0 shows that the base size
    // was kept.
    base.setPixelSize(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = c.style.applyTo(base);
        EXPECT_EQ(font.family(), base.family());
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        EXPECT_EQ(font.weight(), c.style.weight);
        // 0.8 is stored as 51/64, about 0.797, which is within the tolerance.
        EXPECT_NEAR(font.letterSpacing(), c.style.letterSpacing, 1.0 / 64);  // QFont keeps 1/64 px
        EXPECT_EQ(c.style.css(), c.css);
    }
}

}  // namespace
