#pragma once

#include <QColor>
#include <QIcon>

// The creator's and the hatch dialog's glyphs, on the 24 × 24 grid of glyphIcon().
namespace creator_icons {

// A speech bubble: the voice bar.
QIcon bubble(const QColor& ink);
// The eye styles' faces: smiling, neutral and a crescent moon.
QIcon smilingFace(const QColor& ink);
QIcon neutralFace(const QColor& ink);
QIcon moon(const QColor& ink);
// A hub with three linked nodes: the training.
QIcon networkHub(const QColor& ink);
// A check mark in a circle: the link sealed.
QIcon checkCircle(const QColor& ink);

}  // namespace creator_icons
