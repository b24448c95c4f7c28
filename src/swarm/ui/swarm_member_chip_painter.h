#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

struct SwarmMember;
class QPainter;

// How a voter chip looks, for the chip widget and the voter list's delegate alike: a small rounded chip in one
// line with the avatar (the voter's 22 × 22 emoji image, else a round badge with a person), the shown name
// (swarm_live::shownVoterName) and a small close mark.
namespace swarm_member_chip {

// The chip's font.
QFont font(const QFont& base);
// The chip's size for the voter; the name is cut to at most maxWidth in all.
QSize size(const SwarmMember& member, const QFont& base, int maxWidth);
// The close mark's box inside the chip's box.
QRect closeMark(const QRect& chip);
// Whether the voter shows its emoji image (it has one and it loads).
bool hasImage(const SwarmMember& member);
void paint(QPainter& painter, const QRect& chip, const SwarmMember& member, const QFont& base, bool closeLit);

}  // namespace swarm_member_chip
