#pragma once

#include "base/app_corners.h"
#include "base/app_text_style.h"

// The inference backend picker: its buttons' corners (the fill and label are kChatChoiceFill and kChatChoiceInk, a
// picked backend kChatAmber) and fonts.
namespace AppRadii {
// The backend buttons, regular and compact.
inline constexpr int kChatChoice = 9;
}  // namespace AppRadii
namespace AppFonts {
// The backend picker's group captions and button labels, regular and compact; the label is bold when picked.
inline constexpr AppTextStyle kChatChoiceGroup{11, QFont::DemiBold, 0.5};
inline constexpr AppTextStyle kChatChoiceGroupCompact{10, QFont::DemiBold, 0.5};
}  // namespace AppFonts

// The model pipeline sheet: its tones are kChatGreen, kChatAmber, kChatCyan, kOrangeAccent and kChatMuted, its red
// kChatRed, its sheet kChatSheet, its cards kChatCard and the result box kChatPage.

// The models page: its intro, the models folder's line, the rows' cards, leading marks and chips (the page is
// kChatPage, the cards kChatSheet, the accents kChatAmber, kChatCyan and kChatGreen, the error line kChatRed).
namespace AppRadii {
inline constexpr int kModelChip = 5;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kModelsCaption{11, QFont::Bold, 1.6};
inline constexpr AppTextStyle kModelChip{10, QFont::Bold, 0.4};
}  // namespace AppFonts
