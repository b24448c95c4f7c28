#pragma once

#include <QPainterPath>

// The glyphs of the retrieval panels and sheets, on the 24 × 24 grid of glyphIcon().
namespace retrieval_icons {

// Three books on a shelf: a library's chunks.
QPainterPath books();
// Two corner arrows pointing out: open in full.
QPainterPath openInFull();
// A chevron pointing down (collapsed) or up (expanded).
QPainterPath expandMore();
QPainterPath expandLess();
// A page with a folded corner: one document of a library.
QPainterPath document();

}  // namespace retrieval_icons
