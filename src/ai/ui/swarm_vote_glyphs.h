#pragma once

#include <QPainterPath>

// Glyphs of the swarm vote panels on the 24 × 24 grid.
namespace swarm_vote_glyphs {

QPainterPath ballotBox();  // an outlined box with a ticked card going in: the live vote
QPainterPath history();    // a clock face with a turning-back arrow: past votes
QPainterPath caretDown();  // a small arrow down: a closed card
QPainterPath caretUp();    // a small arrow up: an open card

}  // namespace swarm_vote_glyphs
