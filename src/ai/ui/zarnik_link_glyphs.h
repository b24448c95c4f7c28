#pragma once

#include <QPainterPath>

// The Zarnik Link sheet's glyphs, on the 24 × 24 grid of glyphIcon().
namespace zarnik_link_glyphs {

QPainterPath hub();    // a centre linked to three devices
QPainterPath copy();   // two overlapping sheets
QPainterPath close();  // a cross

}  // namespace zarnik_link_glyphs
