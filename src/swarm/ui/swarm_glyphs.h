#pragma once

#include <QPainterPath>

// The swarm panels' glyphs, on the 24 × 24 grid of glyphIcon(); their smiley is emoji_persona_icons::emojiFace(),
// their person chat_glyphs::person(), their download entity_share_glyphs::download().
namespace swarm_glyphs {

QPainterPath ballotBox();    // a ticked ballot going into a box: the poll
QPainterPath plus();         // a plus: a new list
QPainterPath chevronDown();  // a section that opens
QPainterPath chevronUp();    // a section that closes
QPainterPath history();      // a clock face with a turning-back arrow: past votes

}  // namespace swarm_glyphs
