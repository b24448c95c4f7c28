#pragma once

#include <QPainterPath>

// The glyphs of the scene screens, on the 24 × 24 grid of glyphIcon().
namespace scene_icons {

// A lens: the search field.
QPainterPath search();
// A padlock with a small clock: not available yet.
QPainterPath lockClock();
// A wand with sparks: a scene generator.
QPainterPath magicWand();
// A head in profile with a spark inside: a generator driven by a language model.
QPainterPath thinkingHead();

}  // namespace scene_icons
