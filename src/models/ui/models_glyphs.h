#pragma once

#include <QPainterPath>

// The models page's glyphs, on the 24 × 24 grid of glyphIcon(); its check is app_glyphs::boldCheck().
namespace models_glyphs {

QPainterPath brain();  // two lobes: a model still on its way

}  // namespace models_glyphs
