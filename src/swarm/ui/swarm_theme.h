#pragma once

#include "base/app_corners.h"
#include "base/app_palette.h"
#include "base/app_text_style.h"

// The swarm vote panels (their accent is kSwarmViolet): the voter tile's amber, the cards, chips and fonts (the page
// is kOverlayPage, the texts white and kChatMuted).
namespace AppColors {
inline constexpr QRgb kSwarmVoterAmber = 0xFFF59E0B;
inline constexpr QRgb kSwarmCard = 0xFF141824;
inline constexpr QRgb kSwarmChip = 0xFF1C2130;
}  // namespace AppColors
namespace AppRadii {
inline constexpr int kSwarmChip = 17;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kSwarmQuestion{15};
}  // namespace AppFonts

// The swarm live and past votes panels: the vote colours (anything else in white at a panel's own dim opacity),
// the tally bar's buckets and the badges (the cards are kSwarmCard), and their fonts.
namespace AppColors {
inline constexpr QRgb kSwarmYes = 0xFF4ADE80;
inline constexpr QRgb kSwarmNo = 0xFFFF6B6B;
inline constexpr QRgb kSwarmMaybe = 0xFFFFCC44;
}  // namespace AppColors
namespace AppFonts {
inline constexpr AppTextStyle kSwarmVoterName{11, QFont::Bold, 1.2};
inline constexpr AppTextStyle kSwarmBadge{10, QFont::Bold, 0.6};
inline constexpr AppTextStyle kSwarmTallyLabel{10, QFont::Bold, 0.8};
inline constexpr AppTextStyle kSwarmVoteWord{12, QFont::Bold, 0.6};
}  // namespace AppFonts
