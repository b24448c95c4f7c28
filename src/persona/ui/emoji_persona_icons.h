#pragma once

#include <QPainterPath>

// The glyphs of the persona picker and chip, on the 24 × 24 grid of glyphIcon().
namespace emoji_persona_icons {

// A magnifier: a ring and a handle.
QPainterPath search();
// A smiling face in a ring.
QPainterPath emojiFace();
// A robot's head with its antenna: the default assistant.
QPainterPath robot();
// A compass with its needle: a persona not captured yet.
QPainterPath explore();

}  // namespace emoji_persona_icons
