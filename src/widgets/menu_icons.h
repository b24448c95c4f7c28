#pragma once

#include <QPainterPath>

// The glyphs of the menu parts, on the 24 × 24 grid of glyphIcon().
namespace menu_icons {

// An arrow pointing left: back.
QPainterPath backArrow();
// A chevron pointing right: the row leads on.
QPainterPath chevronRight();

}  // namespace menu_icons
