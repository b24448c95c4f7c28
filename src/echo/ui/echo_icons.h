#pragma once

#include <QColor>
#include <QIcon>

// The echo screens' glyphs, drawn from paths at any size in one ink (white unless told) on transparent.
namespace echo_icons {

// A magnifier: a ring and a handle.
QIcon search(const QColor& ink = Qt::white);
// A large four-pointed star with a small one beside it.
QIcon sparkle(const QColor& ink = Qt::white);
// Two people and a plus.
QIcon groupAdd(const QColor& ink = Qt::white);
// A clock face with its two hands.
QIcon clock(const QColor& ink = Qt::white);
// A closed padlock.
QIcon lock(const QColor& ink = Qt::white);
// A lightning bolt.
QIcon bolt(const QColor& ink = Qt::white);
// A hammer over a building block: something under construction.
QIcon construction(const QColor& ink = Qt::white);

// A plus: a free slot.
QIcon plus(const QColor& colour);
// A triangle with an exclamation mark: a slot whose species is lost.
QIcon warning(const QColor& colour);
// Cross hairs in a ring: the instructed slot.
QIcon target(const QColor& colour);
// Arrows pointing up and right (call out) and down and left (stow).
QIcon arrowNorthEast(const QColor& colour);
QIcon arrowSouthWest(const QColor& colour);

// An arrow pointing left: back.
QIcon back(const QColor& ink = Qt::white);
// A circular arrow: refresh.
QIcon refresh(const QColor& ink = Qt::white);
// Two arrows pointing opposite ways: change.
QIcon swap(const QColor& ink = Qt::white);
// A person with a minus: remove from the party.
QIcon personRemove(const QColor& ink = Qt::white);

}  // namespace echo_icons
