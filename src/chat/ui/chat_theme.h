#pragma once

#include "base/app_corners.h"
#include "base/app_palette.h"
#include "base/app_text_style.h"

// The chat page's own look; the corners and fonts it shares with the LAN sheets are in lan/ui/lan_theme.h.

// The chat's retrieval panels and sheets take the amber accent for a library's documents (the lanes' accents are
// kChatCyan and kChatPurple, the sheets' surface kChatSheet).

// The amber of the inference settings sheet's save button and of a library's documents.
namespace AppColors {
inline constexpr QRgb kChatAmberAccent = 0xFFFFD740;
}  // namespace AppColors

// The chat's conversation view and its header band (the thread lane's and the mesh peers' violet is kChatPurple).
namespace AppColors {
inline constexpr QRgb kChatUserBubble = 0xFF1E3A5F;
inline constexpr QRgb kChatReplyBubble = 0xFF1A2420;
inline constexpr QRgb kChatRemoteUserBubble = 0xFF2A1F3D;
inline constexpr QRgb kChatRemoteReplyBubble = 0xFF1F2430;
inline constexpr QRgb kChatChipHighlight = 0xFF102030;
}  // namespace AppColors

// The chat's library folder view, embedder banner, drop zone and new chat and new thread sheets.
namespace AppColors {
// A selected chat or model tile.
inline constexpr QRgb kChatSelectedTile = 0xFF16284A;
// The faint disc behind a selected chat's avatar.
inline constexpr QRgb kChatAvatarDisc = 0x33FFC107;
inline constexpr QRgb kChatBannerBackground = 0xFF3A2C05;
// The thread sheet's chosen style tile (its icon and start button take kChatPurple).
inline constexpr QRgb kChatThreadChosen = 0xFF2C1A3D;
}  // namespace AppColors
