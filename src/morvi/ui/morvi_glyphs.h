#pragma once

#include <QPainterPath>

// The feed page's glyphs, on the 24 × 24 grid of glyphIcon().
namespace morvi_glyphs {

// A terminal window with a prompt: copy the run command.
QPainterPath terminal();
// A plus and a minus: zoom in and out.
QPainterPath plus();
QPainterPath minus();
// Four corner brackets around a dot: fit the view to everything.
QPainterPath focus();

// Chevrons: the console is open (down) or closed (up).
QPainterPath chevronDown();
QPainterPath chevronUp();

}  // namespace morvi_glyphs
