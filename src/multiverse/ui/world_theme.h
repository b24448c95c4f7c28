#pragma once

#include <array>
#include "base/app_corners.h"

#include "base/app_palette.h"
#include "base/app_text_style.h"

namespace AppColors {
// The world's sheets and panels: cyan values and accents, violet for the developer tools, orange for muting,
// and the audio panel's page.
inline constexpr QRgb kWorldSheetCyan = 0xFF00D1E0;
inline constexpr QRgb kWorldViolet = 0xFFB47CFF;
inline constexpr QRgb kWorldOrange = 0xFFFF7A45;
inline constexpr QRgb kWorldPanelPage = 0xFF070B12;
// The dark box behind the resource counters.
inline constexpr QRgb kResourcePanel = 0xD90B0F18;
// The poll panel's ask row.
inline constexpr QRgb kPollAsk = 0xFFF59E0B;
// The planets' resources by biome index 0..6, and the colour of a resource of no known biome.
inline constexpr std::array<QRgb, 7> kResourceBiomes = {0xFF49E5FF, 0xFFFF8033, 0xFF7ACC4A, 0xFFAADDFF,
                                                        0xFFDB9CFF, 0xFFCC33CC, 0xFF2DAA7A};
inline constexpr QRgb kResourceUnknown = 0xFF49E5FF;
// The construct host panel: its green accent, the amber of the away notice, the red of the error line, the
// frosted side panel and its left edge.
inline constexpr QRgb kConstructGreen = 0xFF3DDC84;
inline constexpr QRgb kConstructAmber = 0xFFFFC857;
inline constexpr QRgb kConstructError = 0xFFFF6B6B;
inline constexpr QRgb kConstructPanel = 0xD80A0F18;
inline constexpr QRgb kConstructEdge = 0x38FFFFFF;
// The prompts over a planet's surface (claim, build, tower, enter, auto spin) and the patch scene's top bar.
inline constexpr QRgb kSurfacePromptCard = 0xEE101622;
inline constexpr QRgb kSurfacePromptBorder = 0x2649E5FF;
inline constexpr QRgb kPatchSceneBarShade = 0xCC000000;
// The move stick: its dark base, the knob's and a held button's dark blue and their cyan rim and icon.
inline constexpr QRgb kMoveStickBase = 0x73000000;
inline constexpr QRgb kMoveStickBlue = 0xFF0E2A4D;
inline constexpr QRgb kMoveStickCyan = 0xFF49E5FF;
// The backing of a HUD button's label, so that it reads over a bright part of the world.
inline constexpr QRgb kHudLabelBacking = 0x99000000;
}  // namespace AppColors

// The world's own fonts (the others are the shared type scale): the sheets' letter-spaced section captions, the
// dock's labels, the construct host panel's player count and view tiles' hint, the surface HUD buttons' labels.
namespace AppFonts {
inline constexpr AppTextStyle kWorldSectionCaption{10, QFont::Bold, 2.0};
inline constexpr AppTextStyle kDockLabel{9, QFont::Bold};
inline constexpr AppTextStyle kConstructPlayerCount{30, QFont::Bold};
inline constexpr AppTextStyle kConstructTileHint{10, QFont::Medium};
inline constexpr AppTextStyle kHudButtonLabel{9, QFont::Bold, 0.2};
}  // namespace AppFonts
