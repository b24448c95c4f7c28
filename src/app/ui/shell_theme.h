#pragma once

#include "base/app_palette.h"
#include "base/app_text_style.h"

// The splash screen's cyan-to-violet accents: the logo's glow, the rule and the title's shifted copy.
namespace AppColors {
inline constexpr QRgb kSplashGlow = 0x2200D1E0;
inline constexpr QRgb kSplashRuleCyan = 0x8800D1E0;
inline constexpr QRgb kSplashRuleViolet = 0x88AA00FF;
inline constexpr QRgb kTitleCopyCyan = 0x7700D1E0;
inline constexpr QRgb kTitleCopyViolet = 0x77CC00FF;
}  // namespace AppColors

// The FPS line, the audio pill's label and the splash card.
namespace AppFonts {
inline constexpr AppTextStyle kAudioPillLabel{11, QFont::Bold, 0.6};
// The splash card, regular and compact.
inline constexpr AppTextStyle kSplashTitle{46, QFont::ExtraBold, 6.0};
inline constexpr AppTextStyle kSplashTitleCompact{38, QFont::ExtraBold, 4.5};
inline constexpr AppTextStyle kSplashCredit{12, QFont::Bold, 1.4};
}  // namespace AppFonts
