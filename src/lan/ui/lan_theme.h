#pragma once

#include "base/app_corners.h"
#include "base/app_palette.h"
#include "base/app_text_style.h"

// The Doze Link sheet and the multiplex host tab: the joined link's card is kChatCyan, this device's host
// kChatPurple, the live host kChatGreen, errors kChatRed; the dark red of "Stop host", the corners and the fonts.
namespace AppColors {
inline constexpr QRgb kPlexStopHost = 0xFFB71C1C;
}  // namespace AppColors

// The model sync page (its colours are the chat's page, surface, cyan and red).
namespace AppFonts {
// The running download's percentage.
inline constexpr AppTextStyle kSharePercent{28, QFont::Bold};
}  // namespace AppFonts

// The chat's corners and fonts that the LAN sheets and pages share with the chat page.
namespace AppFonts {
inline constexpr AppTextStyle kChatCaption{11, QFont::DemiBold, 1.6};
}  // namespace AppFonts
