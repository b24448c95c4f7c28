#pragma once

#include "base/app_corners.h"
#include "base/app_palette.h"
#include "base/app_text_style.h"

// The chat's emoji persona picker, chip and preview: the picker's amber header and the violet of a persona not
// captured yet (the page is kChatPage, the surfaces kChatSheet, the violet around a persona's face kChatPurple).
namespace AppColors {
inline constexpr QRgb kPersonaAmber = 0xFFF59E0B;
inline constexpr QRgb kPersonaUncaptured = 0xFF9B6BFF;
}  // namespace AppColors
namespace AppFonts {
inline constexpr AppTextStyle kPersonaQuickPickCaption{10, QFont::Bold, 1.5};
inline constexpr AppTextStyle kPersonaPreviewName{16, QFont::DemiBold};
}  // namespace AppFonts
