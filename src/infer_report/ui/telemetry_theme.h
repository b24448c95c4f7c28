#pragma once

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
inline constexpr QRgb kTelemetryBorder = 0x33FFFFFF;
}  // namespace AppColors
namespace AppRadii {
inline constexpr int kTelemetryZone = 10;
inline constexpr int kTelemetryChip = 8;
inline constexpr int kTelemetryCard = 12;
}  // namespace AppRadii
namespace AppFonts {
inline constexpr AppTextStyle kTelemetryTitle{18, QFont::DemiBold};
inline constexpr AppTextStyle kTelemetryHeading{14, QFont::Bold};
inline constexpr AppTextStyle kTelemetrySubheading{13, QFont::Bold};
inline constexpr AppTextStyle kTelemetryBody{14};
inline constexpr AppTextStyle kTelemetryWarning{13};
inline constexpr AppTextStyle kTelemetryNote{12};
inline constexpr AppTextStyle kTelemetrySmall{11};
inline constexpr AppTextStyle kTelemetryChip{11, QFont::DemiBold};
}  // namespace AppFonts
