#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

// The colours the screens name, in one place.
namespace AppColors {
inline constexpr QRgb kSeed = 0xFF3D6AE8;
inline constexpr QRgb kCyanAccent = 0xFF18FFFF;
inline constexpr QRgb kOrangeAccent = 0xFFFFAB40;
inline constexpr QRgb kLightGreenAccent = 0xFFB2FF59;
// The audio pill's on and off colours.
inline constexpr QRgb kAudioOn = 0xFF00D1E0;
inline constexpr QRgb kAudioOff = 0xFFFF7A45;

// A colour with its alpha replaced by the fraction (0..1) of full opacity.
QColor withAlpha(QRgb rgb, double opacity);
}  // namespace AppColors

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
