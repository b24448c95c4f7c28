#pragma once

#include <QColor>
#include <QIcon>

// The party screens' glyphs, drawn from paths at any size in one colour on transparent.
namespace echo_party_icons {

// A plus: a free slot.
QIcon plus(const QColor& colour);
// A triangle with an exclamation mark: a slot whose species is lost.
QIcon warning(const QColor& colour);
// Cross hairs in a ring: the instructed slot.
QIcon target(const QColor& colour);
// Arrows pointing up and right (call out) and down and left (stow).
QIcon arrowNorthEast(const QColor& colour);
QIcon arrowSouthWest(const QColor& colour);

}  // namespace echo_party_icons
