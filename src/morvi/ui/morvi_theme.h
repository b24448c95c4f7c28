#pragma once

#include "base/app_corners.h"
#include "base/app_palette.h"
#include "base/app_text_style.h"

// The layer-event feed page: the 3D view's backdrop, the HUD's canvas box and its border, the console strip and
// its lines; the fonts of the page, the 3D view's status and the console.
namespace AppColors {
inline constexpr QRgb kMorviViewBackdrop = 0xFF030408;
inline constexpr QRgb kMorviCanvas = 0xFF050812;
inline constexpr QRgb kMorviCanvasBorder = 0x1FFFFFFF;
inline constexpr QRgb kMorviConsole = 0xFF0A0E18;
inline constexpr QRgb kMorviConsoleInk = 0xFF9BE870;
}  // namespace AppColors
namespace AppFonts {
inline constexpr AppTextStyle kMorviHeading{12, QFont::DemiBold, 1.0};
// The console's lines: a monospace face of this size, 1.3 lines apart.
inline constexpr double kMorviConsoleLineHeight = 1.3;
}  // namespace AppFonts
