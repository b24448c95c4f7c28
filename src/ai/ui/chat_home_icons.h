#pragma once

#include <QPainterPath>

// The glyphs of the chat's home tabs, on the 24 × 24 grid of glyphIcon().
namespace chat_home_icons {

// A folder: a library.
QPainterPath folder();
// A folder with a plus: a new library.
QPainterPath newFolder();
// A four-pointed sparkle: a new thread.
QPainterPath sparkle();
// A bin: delete.
QPainterPath trash();

}  // namespace chat_home_icons
