#pragma once

#include <array>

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

namespace AppRadii {
// The world's setting cards and action tiles.
inline constexpr int kWorldCard = 14;
// The world's panels: the resource chips and their box, the square buttons of the top bar.
inline constexpr int kResourceChip = 10;
inline constexpr int kResourcePanel = 14;
inline constexpr int kTopBarButton = 10;
// The construct host panel's view tiles and status box.
inline constexpr int kConstructTile = 12;
inline constexpr int kConstructBox = 12;
// The prompt cards over a planet's surface.
inline constexpr int kSurfacePrompt = 16;
// The move stick's up and down buttons.
inline constexpr int kMoveStickButton = 12;
// The planet-surface HUD's square buttons.
inline constexpr int kHudButton = 14;
}  // namespace AppRadii

namespace AppFonts {
// The world's sheets and panels: their titles, the letter-spaced section captions, a setting's title, value and
// help text.
inline constexpr AppTextStyle kWorldSheetTitle{18, QFont::Bold};
inline constexpr AppTextStyle kWorldSectionCaption{10, QFont::Bold, 2.0};
inline constexpr AppTextStyle kWorldSettingTitle{14, QFont::DemiBold};
inline constexpr AppTextStyle kWorldSettingValue{14, QFont::Bold};
inline constexpr AppTextStyle kWorldSettingHelp{12};
// The world's dock labels, resource counts, the chips' hint and the collect bar's line.
inline constexpr AppTextStyle kDockLabel{9, QFont::Bold};
inline constexpr AppTextStyle kResourceCount{12, QFont::Bold};
inline constexpr AppTextStyle kResourceToggleCount{13, QFont::Bold};
inline constexpr AppTextStyle kResourceHint{11};
inline constexpr AppTextStyle kCollectLine{13, QFont::DemiBold};
// The construct host panel: notices, the player count, the view tiles, the status box and the developer footer
// (its command in the fixed-pitch font).
inline constexpr AppTextStyle kConstructNotice{12, QFont::DemiBold};
inline constexpr AppTextStyle kConstructPlayerCount{30, QFont::Bold};
inline constexpr AppTextStyle kConstructTileLabel{13, QFont::Bold};
inline constexpr AppTextStyle kConstructTileHint{10, QFont::Medium};
inline constexpr AppTextStyle kConstructStatusTitle{13, QFont::Bold};
inline constexpr AppTextStyle kConstructStatusHelp{11};
inline constexpr AppTextStyle kConstructFooter{10};
inline constexpr AppTextStyle kConstructCommand{11};
// The prompts over a planet's surface: the card's question, its rows' labels and values, the pills and the patch
// scene bar's title; the build picker's title and rows.
inline constexpr AppTextStyle kSurfacePromptText{13};
inline constexpr AppTextStyle kSurfacePromptLabel{11};
inline constexpr AppTextStyle kSurfacePromptValue{12, QFont::DemiBold};
inline constexpr AppTextStyle kSurfacePill{13, QFont::DemiBold};
inline constexpr AppTextStyle kPatchSceneTitle{16, QFont::Bold};
inline constexpr AppTextStyle kPickerRowTitle{15, QFont::DemiBold};
inline constexpr AppTextStyle kPickerRowSubtitle{12};
// The planet-surface HUD: the party's status line, its tags and the buttons' labels.
inline constexpr AppTextStyle kHudStatusLine{11, QFont::Bold};
inline constexpr AppTextStyle kHudStatusTags{10};
inline constexpr AppTextStyle kHudButtonLabel{9, QFont::Bold, 0.2};
}  // namespace AppFonts
