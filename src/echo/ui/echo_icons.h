#pragma once

#include <QPainterPath>

// The echo screens' glyphs, on the 24 × 24 grid of glyphIcon(); their back arrow is menu_icons::backArrow(), their
// lightning bolt app_glyphs::lightning().
namespace echo_icons {

QPainterPath search();        // a magnifier: a ring and a handle
QPainterPath sparkle();       // a large four-pointed star with a small one beside it
QPainterPath groupAdd();      // two people and a plus
QPainterPath clock();         // a clock face with its two hands
QPainterPath lock();          // a closed padlock
QPainterPath construction();  // a hammer over a building block: something under construction
QPainterPath plus();          // a plus: a free slot
QPainterPath warning();       // a triangle with an exclamation mark: a slot whose species is lost
QPainterPath target();        // cross hairs in a ring: the instructed slot
// Arrows pointing up and right (call out) and down and left (stow).
QPainterPath arrowNorthEast();
QPainterPath arrowSouthWest();
QPainterPath refresh();       // a circular arrow: refresh
QPainterPath swap();          // two arrows pointing opposite ways: change
QPainterPath personRemove();  // a person with a minus: remove from the party

}  // namespace echo_icons
