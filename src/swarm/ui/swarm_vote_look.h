#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRectF;

namespace swarm_vote_look {

// "yes" green, "no" red, "maybe" yellow (any case); any other word, and none, white at `otherOpacity`.
QColor voteColour(const QString& word, double otherOpacity);

// A voter's picture: the packaged image of the emoji asset ("assets/emoji/…") fitted into the box, nothing when
// it cannot be read; without an asset a round badge with a person.
void drawVoterAvatar(QPainter& painter, const QRectF& box, const QString& emojiAsset, bool hasAsset);

// A turning arc at `angle` degrees in the box, as the activity mark of a list's painted rows.
void drawActivityArc(QPainter& painter, const QRectF& box, const QColor& ink, int angle);

}  // namespace swarm_vote_look
