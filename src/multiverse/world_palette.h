#pragma once

#include "base/app_palette.h"

// The world's colours that its rules choose, without widgets.
namespace AppColors {
// The cyan of the world's controls.
inline constexpr QRgb kWorldCyan = 0xFF49E5FF;
// The Browse panel's sections and rows.
inline constexpr QRgb kBrowsePlay = 0xFF5B8DEF;
inline constexpr QRgb kBrowseWorld = 0xFF2ECC71;
inline constexpr QRgb kBrowseBuddies = 0xFFFFB85A;
inline constexpr QRgb kBrowseCreatorInk = 0xFF1E1833;
inline constexpr QRgb kBrowseAi = 0xFF06B6D4;
inline constexpr QRgb kBrowseModelSync = 0xFF22D3EE;
inline constexpr QRgb kBrowseLab = 0xFF8B5CF6;
// The planet-surface HUD and guide arrows (with kWorldCyan): the Codex violet, the orange of a limp party, of
// staying echoes and of an instance guide, the Call blue, and the Destroy red with its idle grey.
inline constexpr QRgb kHudCodex = 0xFFAA66FF;
inline constexpr QRgb kHudOrange = 0xFFFFAA44;
inline constexpr QRgb kHudCall = 0xFF7EC8FF;
inline constexpr QRgb kHudDestroy = 0xFFFF6644;
inline constexpr QRgb kHudDestroyIdle = 0xFF8A93A8;
}  // namespace AppColors
