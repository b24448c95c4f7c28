#pragma once

#include "base/app_corners.h"
#include "base/app_text_style.h"

// Corners that screens of several areas share (their fonts are the type scale of base/app_text_style.h). Pills
// take half their height instead of a radius.
namespace AppRadii {
inline constexpr int kDialog = 20;
}  // namespace AppRadii
