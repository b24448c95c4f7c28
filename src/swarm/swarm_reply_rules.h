#pragma once

#include <QString>

// What a swarm vote shows and counts of a small model's raw output. Both functions are pure and never fail.
namespace swarm_reply {

// One clean sentence of a voter's spoken answer: cut before a runaway repetition and before leaked program-error
// words, the first sentence when there is one, else the whole text capped at 280 UTF-16 units plus "…".
QString sanitize(const QString& text);
// "yes", "no", "maybe" or "": the word list whose earliest whole-word match comes first in the lower-cased text;
// on an equal start the earlier list of yes, no, maybe wins.
QString parseVoteWord(const QString& text);

}  // namespace swarm_reply
