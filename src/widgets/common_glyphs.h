#pragma once

#include <QPainterPath>

// Glyphs on the 24-unit grid of glyphIcon (glyph_icon.h) that several areas show alike.
namespace common_glyphs {

QPainterPath play();   // a triangle pointing right: play, start
QPainterPath check();  // a tick: chosen, done, agrees

}  // namespace common_glyphs
