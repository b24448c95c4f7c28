#pragma once

#include <QPainterPath>

// The glyphs of the scene screens, on the 24 × 24 grid of glyphIcon().
namespace scene_icons {

// A lens: the search field.
QPainterPath search();
// A triangle pointing right: the scene can be played.
QPainterPath play();
// A padlock with a small clock: not available yet.
QPainterPath lockClock();
// A wand with sparks: a scene generator.
QPainterPath magicWand();
// A head in profile with a spark inside: a generator driven by a language model.
QPainterPath thinkingHead();
// A tick: the selected filter chip.
QPainterPath check();

}  // namespace scene_icons
