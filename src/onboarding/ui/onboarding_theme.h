#pragma once

#include "base/app_palette.h"
#include "base/app_text_style.h"

// The first-run setup screen's page and its bottom bar.
namespace AppColors {
inline constexpr QRgb kSetupPage = 0xFF050507;
inline constexpr QRgb kSetupBar = 0xFF0A0D12;
}  // namespace AppColors

// The first-run setup screen.
namespace AppFonts {
inline constexpr AppTextStyle kSetupTitle{28, QFont::ExtraBold};
inline constexpr AppTextStyle kSetupWarningHeading{11, QFont::ExtraBold, 0.8};
}  // namespace AppFonts
