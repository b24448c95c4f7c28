#pragma once

// The corner radii the screens share, in pixels; an area's theme header holds only the corners of its own. Pills
// take half their height instead of a radius.
namespace AppRadii {
inline constexpr int kCorner4 = 4;
inline constexpr int kCorner6 = 6;
inline constexpr int kCorner8 = 8;
inline constexpr int kCorner10 = 10;
inline constexpr int kCorner12 = 12;
inline constexpr int kCorner14 = 14;
inline constexpr int kCorner16 = 16;
inline constexpr int kCorner18 = 18;
}  // namespace AppRadii
