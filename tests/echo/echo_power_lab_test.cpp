// The power lab's widget-free rules: its boot size, when it fires and the chips under its arena.

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "echo/echo_power_lab.h"

namespace {

// Pins three independent rules of the power lab: how large the arena boots, in which phase it may
// fire, and which chips describe a power. The boot size takes the window's width and 0.52 of its
// height, multiplied by the pixel ratio, within limits: 3000 is cut to 2048, and a height of 100 ×
// 0.52 = 52 is raised to 64. The chips come from a power and an optional trait, and are compared
// as texts in display order.
TEST(EchoPowerLabRules, TheBootAsksForTheWindowsWidthAndAboutHalfItsHeightInDevicePixels) {
    const struct {
        QSizeF window;
        double ratio;
        QSize boot;
    } cases[] = {
        {QSizeF(1280, 720), 1.5, QSize(1920, 562)},  // 720 × 0.52 × 1.5 = 561.6
        {QSizeF(3000, 800), 1, QSize(2048, 416)},
        {QSizeF(100, 100), 1, QSize(100, 64)},
        {QSizeF(800, 600), 2, QSize(1600, 624)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(echoPowerLabBootSize(c.window, c.ratio), c.boot) << c.window.width() << "×" << c.window.height();
    }
}

TEST(EchoPowerLabRules, OnlyAReadyArenaFires) {
    EXPECT_FALSE(echoPowerLabCanFire(EchoPowerLabPhase::starting));
    EXPECT_FALSE(echoPowerLabCanFire(EchoPowerLabPhase::booting));
    EXPECT_TRUE(echoPowerLabCanFire(EchoPowerLabPhase::ready));
    EXPECT_FALSE(echoPowerLabCanFire(EchoPowerLabPhase::failed));
}

// Reduces the chips to their texts, so that one comparison covers number, order and wording.
std::vector<QString> chipTexts(const EmojiDestructionPower& power, const std::optional<EchoTrait>& trait) {
    std::vector<QString> texts;
    for (const EchoPowerLabChip& chip : echoPowerLabChips(power, trait)) {
        texts.push_back(chip.text());
    }
    return texts;
}

TEST(EchoPowerLabRules, ChipsRoundRadiusAndBearingAndShowBearingAndEchoOnlyWhenThere) {
    EmojiDestructionPower power;
    power.instruct = "burst";
    power.powerKind = "radial shock";
    power.magnitude = 12;
    const EchoTrait trait{0, "", 0, 0, "mend"};  // codex number 1886

    // Halves round away from zero: 2.5 gives 3, 44.5 gives 45 and -90.5 gives -91. The bearing
    // chip depends on the unrounded value, so -0.4 is shown, as "0°" without a minus sign, while
    // exactly 0 leaves the chip out.
    const struct {
        const char* name;
        double radius;
        double bearing;
        bool withTrait;
        std::vector<QString> chips;
    } cases[] = {
        {"no bearing, no echo",
         8.0,
         0.0,
         false,
         {"Instruct · burst", "Genes · radial shock", "Magnitude · 12", "Radius · 8m"}},
        {"bearing rounds half up",
         7.6,
         44.5,
         false,
         {"Instruct · burst", "Genes · radial shock", "Magnitude · 12", "Radius · 8m", "Bearing · 45°"}},
        {"a bearing that rounds to zero still shows",
         8.4,
         -0.4,
         true,
         {"Instruct · burst", "Genes · radial shock", "Magnitude · 12", "Radius · 8m", "Bearing · 0°", "Echo · #1886"}},
        {"negative bearing, with echo",
         2.5,
         -90.5,
         true,
         {"Instruct · burst", "Genes · radial shock", "Magnitude · 12", "Radius · 3m", "Bearing · -91°",
          "Echo · #1886"}},
    };
    for (const auto& c : cases) {
        // The power is shared by the cases, so both fields are set every time; instruct, genes and
        // magnitude stay as set above.
        power.radius = c.radius;
        power.bearing = c.bearing;
        EXPECT_EQ(chipTexts(power, c.withTrait ? std::optional(trait) : std::nullopt), c.chips) << c.name;
    }
}

}  // namespace
