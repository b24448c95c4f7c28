#pragma once

#include "base/app_text_style.h"

// The inference backend picker: its buttons' corners (the fill and label are kChatChoiceFill and kChatChoiceInk, a
// picked backend kChatAmber) and fonts.
namespace AppRadii {
// The backend buttons, regular and compact.
inline constexpr int kChatChoice = 9;
inline constexpr int kChatChoiceCompact = 8;
}  // namespace AppRadii
namespace AppFonts {
// The backend picker's group captions and button labels, regular and compact; the label is bold when picked.
inline constexpr AppTextStyle kChatChoiceGroup{11, QFont::DemiBold, 0.5};
inline constexpr AppTextStyle kChatChoiceGroupCompact{10, QFont::DemiBold, 0.5};
inline constexpr AppTextStyle kChatChoiceLabel{12};
inline constexpr AppTextStyle kChatChoiceLabelCompact{11};
}  // namespace AppFonts

// The model pipeline sheet: its tones are kChatGreen, kChatAmber, kChatCyan, kOrangeAccent and kChatMuted, its red
// kChatRed, its sheet kChatSheet, its cards kChatCard and the result box kChatPage.
namespace AppRadii {
inline constexpr int kPipelineCard = 12;
inline constexpr int kPipelineResult = 8;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kPipelineTitle{18, QFont::Bold};
inline constexpr AppTextStyle kPipelineSmall{12};
inline constexpr AppTextStyle kPipelineStatus{15, QFont::Bold};
inline constexpr AppTextStyle kPipelineDot{12, QFont::DemiBold};
inline constexpr AppTextStyle kPipelineHeadline{13, QFont::DemiBold};
inline constexpr AppTextStyle kPipelineStepTitle{14, QFont::Bold};
inline constexpr AppTextStyle kPipelineStepNumber{12, QFont::Bold};
inline constexpr AppTextStyle kPipelineBody{13};
inline constexpr AppTextStyle kPipelineButton{13, QFont::DemiBold};
// The result box, in the fixed-pitch font.
inline constexpr AppTextStyle kPipelineResult{11};
}  // namespace AppFonts

// The models page: its intro, the models folder's line, the rows' cards, leading marks and chips (the page is
// kChatPage, the cards kChatSheet, the accents kChatAmber, kChatCyan and kChatGreen, the error line kChatRed).
namespace AppRadii {
inline constexpr int kModelRow = 14;
inline constexpr int kModelMark = 10;
inline constexpr int kModelChip = 5;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kModelsTitle{18, QFont::Bold};
inline constexpr AppTextStyle kModelsCaption{11, QFont::Bold, 1.6};
inline constexpr AppTextStyle kModelsIntro{13};
inline constexpr AppTextStyle kModelsFolder{10};
inline constexpr AppTextStyle kModelsError{12};
inline constexpr AppTextStyle kModelsEmpty{14};
inline constexpr AppTextStyle kModelRowTitle{14, QFont::DemiBold};
inline constexpr AppTextStyle kModelRowStatus{12};
inline constexpr AppTextStyle kModelChip{10, QFont::Bold, 0.4};
}  // namespace AppFonts
