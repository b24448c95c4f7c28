#pragma once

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
inline constexpr int kSwarmCard = 14;
inline constexpr int kSwarmChip = 17;
inline constexpr int kSwarmMemberChip = 16;
inline constexpr int kSwarmAddTile = 12;
inline constexpr int kSwarmAskButton = 14;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kSwarmStepNumber{12, QFont::Bold};
inline constexpr AppTextStyle kSwarmStepTitle{15, QFont::Bold};
inline constexpr AppTextStyle kSwarmSmall{12};
inline constexpr AppTextStyle kSwarmSmallLabel{12, QFont::DemiBold};
inline constexpr AppTextStyle kSwarmChip{13};
inline constexpr AppTextStyle kSwarmChipSelected{13, QFont::Bold};
inline constexpr AppTextStyle kSwarmMemberName{13, QFont::DemiBold};
inline constexpr AppTextStyle kSwarmAddLabel{13, QFont::DemiBold};
inline constexpr AppTextStyle kSwarmQuestion{15};
inline constexpr AppTextStyle kSwarmHint{13};
inline constexpr AppTextStyle kSwarmAskButton{15, QFont::Bold};
}  // namespace AppFonts

// The swarm live and past votes panels: the vote colours (anything else in white at a panel's own dim opacity),
// the tally bar's buckets and the badges (the cards are kSwarmCard), and their fonts.
namespace AppColors {
inline constexpr QRgb kSwarmYes = 0xFF4ADE80;
inline constexpr QRgb kSwarmNo = 0xFFFF6B6B;
inline constexpr QRgb kSwarmMaybe = 0xFFFFCC44;
}  // namespace AppColors
namespace AppRadii {
inline constexpr int kSwarmTallyBucket = 10;
inline constexpr int kSwarmBadge = 6;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kSwarmVoterName{11, QFont::Bold, 1.2};
inline constexpr AppTextStyle kSwarmVoterText{13};
inline constexpr AppTextStyle kSwarmBadge{10, QFont::Bold, 0.6};
inline constexpr AppTextStyle kSwarmTallyCount{22, QFont::Bold};
inline constexpr AppTextStyle kSwarmTallyLabel{10, QFont::Bold, 0.8};
inline constexpr AppTextStyle kSwarmBackend{11, QFont::Bold};
inline constexpr AppTextStyle kSwarmError{13};
inline constexpr AppTextStyle kSwarmEmpty{14};
inline constexpr AppTextStyle kSwarmResultQuestion{15, QFont::DemiBold};
inline constexpr AppTextStyle kSwarmResultMeta{12};
inline constexpr AppTextStyle kSwarmVoteWord{12, QFont::Bold, 0.6};
inline constexpr AppTextStyle kSwarmVoteName{13, QFont::DemiBold};
inline constexpr AppTextStyle kSwarmVoteReply{12};
}  // namespace AppFonts
