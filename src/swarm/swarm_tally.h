#pragma once

#include <utility>
#include <vector>

#include <QString>

struct SwarmResult;

// Counting the votes of a stored result, and the tally bar's percentages.
namespace swarm_tally {

using Tally = std::vector<std::pair<QString, int>>;

// "yes", "no", "maybe" and "?" first, in that order, from 0; each vote adds one to its word, an empty word to
// "?"; any other stored word gets a key of its own after them.
Tally tally(const SwarmResult& result);
// The count of a key; 0 when the tally has none.
int countOf(const Tally& tally, const QString& key);
// count / total × 100 for counts of at least 0, rounded to the nearest integer with halves away from zero; 0 when the
// total is 0.
int percent(int count, int total);

}  // namespace swarm_tally
