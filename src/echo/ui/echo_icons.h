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

}  // namespace echo_icons
