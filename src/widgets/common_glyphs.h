#pragma once

#include <QPainterPath>

// Glyphs on the 24-unit grid of glyphIcon (glyph_icon.h) that several areas show alike.
namespace common_glyphs {

QPainterPath play();    // a triangle pointing right: play, start
QPainterPath check();   // a tick: chosen, done, agrees
QPainterPath upload();  // an arrow up out of a tray: add or send files

}  // namespace common_glyphs
