#pragma once

#include "base/app_palette.h"
#include "base/app_text_style.h"

// The chat page's own look; the corners and fonts it shares with the LAN sheets are in lan/ui/lan_theme.h.

// The chat's retrieval panels and sheets: the amber of a library's documents (the lanes' accents are kChatCyan and
// kChatPurple, the sheets' surface kChatSheet); the cards' and the panel's corners; their fonts.
namespace AppColors {
inline constexpr QRgb kRagDocument = 0xFFFFD740;
}  // namespace AppColors
namespace AppRadii {
inline constexpr int kRagCard = 8;
inline constexpr int kRagPanel = 12;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kRagCardHeader{12, QFont::DemiBold};
inline constexpr AppTextStyle kRagCardBody{12};
inline constexpr AppTextStyle kRagPanelTitle{13, QFont::DemiBold};
inline constexpr AppTextStyle kRagSheetTitle{18, QFont::Bold};
inline constexpr AppTextStyle kRagSheetSubtitle{13};
inline constexpr AppTextStyle kRagSourceTitle{13, QFont::DemiBold};
inline constexpr AppTextStyle kRagSourceCount{12};
}  // namespace AppFonts

// The chat's inference settings sheet.
namespace AppColors {
// The settings sheet's save button.
inline constexpr QRgb kChatAmberAccent = 0xFFFFD740;
}  // namespace AppColors

namespace AppRadii {
inline constexpr int kChatSaveButton = 12;
}  // namespace AppRadii

namespace AppFonts {
inline constexpr AppTextStyle kChatSettingLabel{14, QFont::Medium};
inline constexpr AppTextStyle kChatSettingSubtitle{12};
inline constexpr AppTextStyle kChatSaveButton{15, QFont::Bold};
}  // namespace AppFonts

// The chat's home tabs: their filled buttons.
namespace AppFonts {
inline constexpr AppTextStyle kChatButton{14, QFont::Bold};
}  // namespace AppFonts

// The chat's conversation view and its header band (the thread lane's and the mesh peers' violet is kChatPurple).
namespace AppColors {
inline constexpr QRgb kChatUserBubble = 0xFF1E3A5F;
inline constexpr QRgb kChatReplyBubble = 0xFF1A2420;
inline constexpr QRgb kChatRemoteUserBubble = 0xFF2A1F3D;
inline constexpr QRgb kChatRemoteReplyBubble = 0xFF1F2430;
inline constexpr QRgb kChatChipHighlight = 0xFF102030;
}  // namespace AppColors

namespace AppRadii {
inline constexpr int kChatBubble = 14;
// The bubble's corner on the speaker's side, at the bottom.
inline constexpr int kChatBubbleTail = 4;
inline constexpr int kChatPeerFace = 6;
inline constexpr int kChatPersonaBox = 12;
inline constexpr int kChatPersonaImage = 10;
}  // namespace AppRadii

namespace AppFonts {
inline constexpr AppTextStyle kChatBubbleText{14};
inline constexpr AppTextStyle kChatPeerLabel{11, QFont::DemiBold};
inline constexpr AppTextStyle kChatGenerating{13};
inline constexpr AppTextStyle kChatTitle{15, QFont::DemiBold};
inline constexpr AppTextStyle kChatPersonaName{12};
inline constexpr AppTextStyle kChatPersonaNone{11};
inline constexpr AppTextStyle kChatChipLabel{11};
}  // namespace AppFonts

// The chat's library folder view, embedder banner, drop zone and new chat and new thread sheets.
namespace AppColors {
// A selected chat or model tile.
inline constexpr QRgb kChatSelectedTile = 0xFF16284A;
// The faint disc behind a selected chat's avatar.
inline constexpr QRgb kChatAvatarDisc = 0x33FFC107;
inline constexpr QRgb kChatDelete = 0xFFFF5252;
inline constexpr QRgb kChatBannerBackground = 0xFF3A2C05;
// The thread sheet's chosen style tile (its icon and start button take kChatPurple).
inline constexpr QRgb kChatThreadChosen = 0xFF2C1A3D;
}  // namespace AppColors

namespace AppRadii {
inline constexpr int kChatDropZone = 14;
inline constexpr int kChatBanner = 10;
}  // namespace AppRadii

namespace AppFonts {
inline constexpr AppTextStyle kChatTileTitleSelected{14, QFont::DemiBold};
}  // namespace AppFonts
