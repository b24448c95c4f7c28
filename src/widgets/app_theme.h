#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include "base/app_corners.h"

#include "base/app_palette.h"
#include "base/app_text_style.h"

class QApplication;

// Notices: the card and its border (plain and error), the shadow and the action's text.
namespace AppColors {
inline constexpr QRgb kNoticeCard = 0xEE121726;
inline constexpr QRgb kNoticeErrorCard = 0xEE3A1518;
inline constexpr QRgb kNoticeErrorBorder = 0x55FF6666;
inline constexpr QRgb kNoticeShadow = 0x66000000;
inline constexpr QRgb kNoticeAction = 0xFF8EFAFF;
}  // namespace AppColors

// Corner radii of the notices and the menu cards of the panels laid over the world.

// The fonts of the notices, the panels laid over the world and the icon tab bar.
namespace AppFonts {
inline constexpr AppTextStyle kNoticeAction{0, QFont::Bold};
// The panels laid over the world: the shell's header, the menu sections, rows and cards.
inline constexpr AppTextStyle kMenuSectionTitle{11, QFont::Black, 1.4};
}  // namespace AppFonts

// The dark tonal scheme derived from the seed colour.
struct AppColorScheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor surface, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, onSurface, onSurfaceVariant;
    QColor outline, outlineVariant, error, onError;

    static AppColorScheme darkFromSeed(QRgb seed);
};

// The application's look: Fusion with the dark palette of the scheme and one style sheet.
namespace AppTheme {
const AppColorScheme& scheme();
QPalette palette(const AppColorScheme& scheme);
QString styleSheet(const AppColorScheme& scheme);
void apply(QApplication& app);
}  // namespace AppTheme
