#pragma once

#include "base/app_palette.h"
#include "base/app_text_style.h"

// The chat's emoji persona picker, chip and preview: the picker's amber header and the violet of a persona not
// captured yet (the page is kChatPage, the surfaces kChatSheet, the violet around a persona's face kChatPurple).
namespace AppColors {
inline constexpr QRgb kPersonaAmber = 0xFFF59E0B;
inline constexpr QRgb kPersonaUncaptured = 0xFF9B6BFF;
}  // namespace AppColors
namespace AppRadii {
inline constexpr int kPersonaQuickTile = 12;
inline constexpr int kPersonaGridTile = 10;
inline constexpr int kPersonaChip = 16;
inline constexpr int kPersonaChipFace = 14;
inline constexpr int kPersonaChipImage = 12;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kPersonaBack{14, QFont::DemiBold};
inline constexpr AppTextStyle kPersonaPickerTitle{14, QFont::Bold};
inline constexpr AppTextStyle kPersonaQuickPickCaption{10, QFont::Bold, 1.5};
inline constexpr AppTextStyle kPersonaChipName{15, QFont::DemiBold};
inline constexpr AppTextStyle kPersonaChipHint{12};
inline constexpr AppTextStyle kPersonaPreviewName{16, QFont::DemiBold};
inline constexpr AppTextStyle kPersonaPreviewHint{13};
}  // namespace AppFonts
