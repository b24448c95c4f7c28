/*
 * Renders an audio pill off screen and counts exact-colour pixels in its icon's square, then
 * clicks it to see what a tap may change. Both tests get their pill from one helper that fixes the
 * labels and icons, so a case differs only in its flag and its action.
 */
#include "app/ui/zozizadivo_audio_toggle.h"

#include <QImage>

#include <gtest/gtest.h>

#include "app/ui/audio_icons.h"
#include "base/app_palette.h"

namespace {

ZoziZadivoAudioToggle makePill(bool on, std::function<void()> tap = {}) {
    return {on,
            std::move(tap),
            QStringLiteral("Audio On"),
            QStringLiteral("Audio Off"),
            audio_icons::speakerWithWaves(),
            audio_icons::speakerCrossedOut()};
}

// How many opaque pixels of the icon's square have exactly the colour.
int iconPixelsOf(ZoziZadivoAudioToggle& pill, QRgb color) {
    const QImage image = pill.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The icon is centred vertically and starts 14 pixels from the left edge. If the pill's layout
    // moves it, this window has to move too.
    const int top = pill.height() / 2 - ZoziZadivoAudioToggle::kIconSize / 2;
    int count = 0;
    for (int y = top; y < top + ZoziZadivoAudioToggle::kIconSize; ++y) {
        for (int x = 14; x < 14 + ZoziZadivoAudioToggle::kIconSize; ++x) {
            if (image.pixel(x, y) == color) {
                ++count;
            }
        }
    }
    return count;
}

TEST(ZoziZadivoAudioToggleTest, ShowsTheLabelAndIconColourOfItsFlag) {
    struct Case {
        bool on;
        const char* label;
        QRgb color;
        QRgb otherColor;
    };
    const Case cases[] = {
        {true, "Audio On", AppColors::kAudioOn, AppColors::kAudioOff},
        {false, "Audio Off", AppColors::kAudioOff, AppColors::kAudioOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ZoziZadivoAudioToggle pill = makePill(c.on);
        // The pill is not shown or put in a layout here, so it needs a size before the grab.
        pill.resize(pill.sizeHint());
        EXPECT_EQ(pill.currentLabel(), c.label);
        EXPECT_EQ(pill.iconColor(), QColor::fromRgba(c.color));
        // A glyph, not a filled square.
        const int pixels = iconPixelsOf(pill, c.color);
        EXPECT_GT(pixels, 10);
        EXPECT_LT(pixels, ZoziZadivoAudioToggle::kIconSize * ZoziZadivoAudioToggle::kIconSize / 2);
        // Any pixel here would mean the icon was drawn with the other state's colour.
        EXPECT_EQ(iconPixelsOf(pill, c.otherColor), 0);
    }
}

TEST(ZoziZadivoAudioToggleTest, ATapRunsTheActionAndOnlyTheOwnerChangesTheFlag) {
    int taps = 0;
    ZoziZadivoAudioToggle pill = makePill(true, [&] { ++taps; });
    pill.click();
    EXPECT_EQ(taps, 1);
    // The click ran the action but left the flag alone, so an owner must answer a tap with
    // setOn().
    EXPECT_TRUE(pill.isOn());
    EXPECT_EQ(pill.currentLabel(), "Audio On");

    pill.setOn(false);
    EXPECT_EQ(pill.currentLabel(), "Audio Off");
    EXPECT_EQ(pill.accessibleName(), "Audio Off");
}

}  // namespace
