#pragma once

#include "base/app_corners.h"
#include "base/app_palette.h"
#include "base/app_text_style.h"

// The telemetry page: its verdict colours (green a match, orange a mismatch), the amber of the import zones and
// the no-project warning, the cyan of the join addresses; the zones', chips' and cards' corners; its fonts.
namespace AppColors {
inline constexpr QRgb kTelemetryOk = kChatGreen;
inline constexpr QRgb kTelemetryMismatch = kOrangeAccent;
inline constexpr QRgb kTelemetryAmber = kChatAmber;
inline constexpr QRgb kTelemetryJoin = kChatCyan;
inline constexpr QRgb kTelemetryError = kChatRed;
inline constexpr QRgb kTelemetryDim = kChatMuted;
inline constexpr QRgb kTelemetryCard = kChatCard;
}  // namespace AppColors
namespace AppFonts {
inline constexpr AppTextStyle kTelemetryTitle{18, QFont::DemiBold};
}  // namespace AppFonts
