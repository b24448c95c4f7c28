#pragma once

#include "base/app_text_style.h"

// Corners and fonts that screens of several areas share. Pills take half their height instead of a radius.
namespace AppRadii {
inline constexpr int kDialog = 20;
inline constexpr int kPanel = 12;
inline constexpr int kSheetTop = 16;
// The cards of the chat's home tabs and of the LAN lists.
inline constexpr int kChatCard = 12;
}  // namespace AppRadii

namespace AppFonts {
inline constexpr AppTextStyle kDialogTitle{20, QFont::Bold};
inline constexpr AppTextStyle kDialogMessage{14};
// The AI pages' sheet and page titles, and their cards' title and subtitle.
inline constexpr AppTextStyle kChatSheetTitle{18, QFont::Bold};
inline constexpr AppTextStyle kChatCardTitle{14, QFont::DemiBold};
inline constexpr AppTextStyle kChatCardSubtitle{12};
}  // namespace AppFonts
