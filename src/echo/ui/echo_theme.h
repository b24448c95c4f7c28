#pragma once

#include "base/app_corners.h"
#include "base/app_palette.h"
#include "base/app_text_style.h"

namespace AppColors {
// The echo codex's dark species cards, under a wash of the species' hue.
inline constexpr QRgb kEchoDexCard = 0xFF0D111C;
// The echo screens' two accents: cyan for progress, counts and found powers, violet for power buttons, filter
// pills and powers not found yet.
inline constexpr QRgb kEchoCyan = 0xFF49E5FF;
inline constexpr QRgb kEchoViolet = 0xFF9B6BFF;
// The power lab: its near-black page and the panel under the arena.
inline constexpr QRgb kEchoLabPage = 0xFF06070B;
inline constexpr QRgb kEchoLabPanel = 0xFF10141E;
}  // namespace AppColors

// The echo screens' own fonts (the others are the shared type scale): the codex page's title, a species card's
// number, a skill's percentage and glyphs, the powers tab's counts and "FIND" plate, the magnet absorb effect's glyph
// and caption.
namespace AppFonts {
inline constexpr AppTextStyle kEchoPageTitle{20, QFont::ExtraBold, -0.3};
inline constexpr AppTextStyle kEchoDexNumber{12, QFont::ExtraBold};
inline constexpr AppTextStyle kEchoSkillPercent{14, QFont::ExtraBold};
inline constexpr AppTextStyle kEchoSkillCardGlyph{22};
inline constexpr AppTextStyle kEchoSkillDetailGlyph{56};
inline constexpr AppTextStyle kEchoPillCount{16, QFont::ExtraBold};
inline constexpr AppTextStyle kEchoFindTag{9, QFont::ExtraBold, 0.8};
inline constexpr AppTextStyle kEchoAbsorbGlyph{34};
inline constexpr AppTextStyle kEchoAbsorbCaption{18, QFont::ExtraBold, 0.5};
}  // namespace AppFonts
