#pragma once

#include <QColor>

#include "base/app_palette.h"

// The card's sizes and inks, shared by the card widget and the sheets' painted cards so both look alike.
namespace rag_card_look {

inline constexpr int kPadding = 12;
inline constexpr int kBodyGap = 6;
inline constexpr double kHeaderOpacity = 0.70;
inline constexpr double kBodyOpacity = 0.65;

inline QColor fill() {
    return AppColors::withAlpha(AppColors::kWhite, 0.04);
}
inline QColor border() {
    return AppColors::withAlpha(AppColors::kWhite, 0.08);
}

}  // namespace rag_card_look
