#pragma once

#include <QColor>
#include <QString>

// The colours that screens of several areas name; each area's own colours are in its theme header.
namespace AppColors {
inline constexpr QRgb kSeed = 0xFF3D6AE8;
inline constexpr QRgb kCyanAccent = 0xFF18FFFF;
inline constexpr QRgb kOrangeAccent = 0xFFFFAB40;
inline constexpr QRgb kLightGreenAccent = 0xFFB2FF59;
// The audio pill's on and off colours.
inline constexpr QRgb kAudioOn = 0xFF00D1E0;
inline constexpr QRgb kAudioOff = 0xFFFF7A45;
// Inks that screens use at an opacity of their own (text levels, hairlines, shades).
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kBlack = 0xFF000000;
// Behind the world's frames and the splash screen, and the shade behind dialogs and sheets.
inline constexpr QRgb kBackdrop = 0xFF000000;
inline constexpr QRgb kScrim = 0xFF000000;
// The sheets' background.
inline constexpr QRgb kSheetBackground = 0xFF141A28;
// The chat's purple, the swarm's violet and the opaque page of the panels laid over the world.
inline constexpr QRgb kChatPurple = 0xFF9B59D0;
inline constexpr QRgb kSwarmViolet = 0xFFAA88FF;
inline constexpr QRgb kOverlayPage = 0xFF080A10;

// The AI pages' colours, which the screens of several areas take.
// The sheets and surfaces.
inline constexpr QRgb kChatSheet = 0xFF141A24;
// Captions and values, and a picked backend.
inline constexpr QRgb kChatAmber = 0xFFFFC107;
// A backend button that is not picked: its dark slate fill and light grey label.
inline constexpr QRgb kChatChoiceFill = 0xFF1E2633;
inline constexpr QRgb kChatChoiceInk = 0xFFB8C0CC;
// The cards of threads, libraries, peers and rows.
inline constexpr QRgb kChatCard = 0xFF161D29;
inline constexpr QRgb kChatCardHover = 0xFF1C2533;
// The page and its accents.
inline constexpr QRgb kChatPage = 0xFF0A0E14;
inline constexpr QRgb kChatCyan = 0xFF18FFFF;
inline constexpr QRgb kChatGreen = 0xFF69F0AE;
inline constexpr QRgb kChatRed = 0xFFFF5252;
// Muted and faint text, and hairlines.
inline constexpr QRgb kChatMuted = 0xFF8A94A6;
inline constexpr QRgb kChatFaint = 0xFF5C6675;
inline constexpr QRgb kChatHairline = 0x22FFFFFF;
// A faint white border: notices, the telemetry zones, the scene runner's pad card.
inline constexpr QRgb kFaintBorder = 0x33FFFFFF;

// A colour with its alpha replaced by the fraction (0..1) of full opacity.
QColor withAlpha(QRgb rgb, double opacity);
// The colour for a style sheet: "rgba(r, g, b, a)" with a in 0..255.
QString css(const QColor& color);
}  // namespace AppColors
