#pragma once

#include "base/app_text_style.h"

namespace AppFonts {
// The status an engine view shows while it has no frame.
inline constexpr AppTextStyle kEngineStatus{13, QFont::Medium};
}  // namespace AppFonts
