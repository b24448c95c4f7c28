#pragma once

#include <QPainterPath>

// The model sync page's glyphs, on the 24 × 24 grid of glyphIcon(); its upload glyph is app_glyphs::upload().
namespace entity_share_glyphs {

QPainterPath download();  // an arrow down into a tray
QPainterPath radar();     // rings with a sweep: the network scan

}  // namespace entity_share_glyphs
