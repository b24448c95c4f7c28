#pragma once

#include "base/app_palette.h"
#include "base/app_text_style.h"

// The Doze Link sheet and the multiplex host tab: the joined link's card is kChatCyan, this device's host
// kChatPurple, the live host kChatGreen, errors kChatRed; the dark red of "Stop host", the corners and the fonts.
namespace AppColors {
inline constexpr QRgb kPlexStopHost = 0xFFB71C1C;
}  // namespace AppColors
namespace AppRadii {
inline constexpr int kPlexCard = 12;
inline constexpr int kPlexButton = 10;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kPlexCardTitle{14, QFont::Bold};
inline constexpr AppTextStyle kPlexCardLine{12};
inline constexpr AppTextStyle kPlexLabel{13, QFont::DemiBold};
inline constexpr AppTextStyle kPlexSmall{11};
inline constexpr AppTextStyle kPlexButton{14, QFont::DemiBold};
}  // namespace AppFonts

// The model sync page (its colours are the chat's page, surface, cyan and red).
namespace AppFonts {
// The running download's percentage.
inline constexpr AppTextStyle kSharePercent{28, QFont::Bold};
}  // namespace AppFonts

// The chat's corners and fonts that the LAN sheets and pages share with the chat page.
namespace AppRadii {
inline constexpr int kChatChip = 6;
inline constexpr int kChatTile = 12;
inline constexpr int kChatFolderButton = 12;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kChatSheetNote{12};
inline constexpr AppTextStyle kChatSectionCaption{12, QFont::Bold};
inline constexpr AppTextStyle kChatSettingValue{14, QFont::Bold};
inline constexpr AppTextStyle kChatNote{12};
inline constexpr AppTextStyle kChatError{12};
inline constexpr AppTextStyle kChatHint{14};
inline constexpr AppTextStyle kChatChipValue{11, QFont::DemiBold};
inline constexpr AppTextStyle kChatFolderName{20, QFont::Bold};
inline constexpr AppTextStyle kChatPanelName{15, QFont::DemiBold};
inline constexpr AppTextStyle kChatSmall{12};
inline constexpr AppTextStyle kChatCaption{11, QFont::DemiBold, 1.6};
inline constexpr AppTextStyle kChatTileTitle{14, QFont::Medium};
inline constexpr AppTextStyle kChatTileCount{11};
inline constexpr AppTextStyle kChatFolderButton{14, QFont::DemiBold};
}  // namespace AppFonts
