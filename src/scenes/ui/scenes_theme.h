#pragma once

#include <array>
#include "base/app_corners.h"

#include "base/app_palette.h"
#include "base/app_text_style.h"

// The scene gallery: its page, the tiles (lighter while the scene can be opened), the round badges, the play mark,
// the filter chips and the tag chips by tag (the warning is kOrangeAccent, the error line kChatRed).
namespace AppColors {
inline constexpr QRgb kSceneGalleryPage = 0xFF0A0E14;
inline constexpr QRgb kSceneTile = 0xFF18202D;
inline constexpr QRgb kSceneTileUnavailable = 0xFF12161F;
inline constexpr QRgb kSceneBadge = 0xFF2F5BD3;
inline constexpr QRgb kSceneBadgeUnavailable = 0xFF3A3F4B;
inline constexpr QRgb kScenePlay = 0xFFFFC107;
inline constexpr QRgb kSceneChipSelected = 0xFF1E3A5F;
inline constexpr QRgb kSceneChipSelectedBorder = 0xFF7DD3FC;
inline constexpr QRgb kSceneTagEmbedded = 0xFF1E3A5F;
inline constexpr QRgb kSceneTagEmbeddedInk = 0xFF7DD3FC;
inline constexpr QRgb kSceneTagGo = 0xFF2D3B1E;
inline constexpr QRgb kSceneTagGoInk = 0xFFBEF264;
inline constexpr QRgb kSceneTagJson = 0xFF3B2F1E;
inline constexpr QRgb kSceneTagJsonInk = 0xFFFCD34D;
inline constexpr QRgb kSceneTagComingSoon = 0xFF2A2535;
inline constexpr QRgb kSceneTagComingSoonInk = 0x8AFFFFFF;
inline constexpr QRgb kSceneTagLocalGen = 0xFF2A3548;
inline constexpr QRgb kSceneTagLocalGenInk = 0xFFA5B4FC;
inline constexpr QRgb kSceneTagLlm = 0xFF352A48;
inline constexpr QRgb kSceneTagLlmInk = 0xFFD8B4FE;
inline constexpr QRgb kSceneTagOther = 0xFF252A35;
inline constexpr QRgb kSceneTagOtherInk = 0xB3FFFFFF;
}  // namespace AppColors
namespace AppFonts {
inline constexpr AppTextStyle kSceneTag{10, QFont::DemiBold};
}  // namespace AppFonts

// The scene runner: its near-black page, the top bar's shade, the control pad's card (light enough that the scene
// reads through it: on a short window the pad covers much of it) and buttons.
namespace AppColors {
inline constexpr QRgb kSceneRunnerPage = 0xFF050608;
inline constexpr QRgb kSceneRunnerBarShade = 0xCC000000;
inline constexpr QRgb kScenePadCard = 0x4D0B0F18;
inline constexpr QRgb kScenePadButton = 0x1AFFFFFF;
inline constexpr QRgb kScenePadButtonHeld = 0x4DFFFFFF;
inline constexpr QRgb kScenePadButtonBorder = 0x40FFFFFF;
}  // namespace AppColors

// The character creator: its page, its 3D view's backdrop, the cyan of its selections on their dark teal, the panel
// box, the eight colours every swatch offers; the hatch training dialog's card and its cyan and amber.
namespace AppColors {
inline constexpr QRgb kCreatorPage = 0xFF050507;
inline constexpr QRgb kCreatorViewBackdrop = 0xFF1A1530;
inline constexpr QRgb kCreatorChipFill = 0xFF0B3B40;
inline constexpr QRgb kCreatorPanel = 0xF00C0F18;
inline constexpr std::array<QRgb, 8> kCreatorSwatches = {0xFF73B8F2, 0xFFFF8C9A, 0xFFFFB85A, 0xFF9AE6B4,
                                                         0xFFC4A1FF, 0xFFFAFAFF, 0xFF47526A, 0xFF1E1833};
inline constexpr QRgb kHatchCard = 0xFF10131A;
inline constexpr QRgb kHatchCyan = 0xFF49E5FF;
inline constexpr QRgb kHatchAmber = 0xFFFFD54F;
}  // namespace AppColors
namespace AppFonts {
inline constexpr AppTextStyle kHatchTing{13, QFont::Bold, 3.0};
}  // namespace AppFonts
