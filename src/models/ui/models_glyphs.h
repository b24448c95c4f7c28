#pragma once

#include <QPainterPath>

// The models page's glyphs, on the 24 × 24 grid of glyphIcon().
namespace models_glyphs {

QPainterPath check();  // a tick: the model has its .entity file
QPainterPath brain();  // two lobes: a model still on its way

}  // namespace models_glyphs
