/*
 * Counts vote words in a small ordered vector, so the fixed words keep their places even at zero
 * and unknown words line up behind them in order of first appearance.
 */
#include "swarm/swarm_tally.h"

#include <algorithm>

#include "swarm/swarm_records.h"

namespace swarm_tally {

Tally tally(const SwarmResult& result) {
    Tally counts{
        {QStringLiteral("yes"), 0}, {QStringLiteral("no"), 0}, {QStringLiteral("maybe"), 0}, {QStringLiteral("?"), 0}};
    for (const SwarmVoteEntry& vote : result.votes) {
        const QString key = vote.voteWord.isEmpty() ? QStringLiteral("?") : vote.voteWord;
        const auto found =
            std::find_if(counts.begin(), counts.end(), [&](const auto& item) { return item.first == key; });
        if (found == counts.end()) {
            counts.emplace_back(key, 1);
        } else {
            ++found->second;
        }
    }
    return counts;
}

int countOf(const Tally& tally, const QString& key) {
    const auto found = std::find_if(tally.begin(), tally.end(), [&](const auto& item) { return item.first == key; });
    return found == tally.end() ? 0 : found->second;
}

int percent(int count, int total) {
    if (total <= 0) {
        return 0;
    }
    // Adding half the total before dividing rounds to nearest: 1 of 8 gives 208 / 16 = 13, 1 of 3
    // gives 203 / 6 = 33. The LL factors keep the products from overflowing int.
    return static_cast<int>((200LL * count + total) / (2LL * total));
}

}  // namespace swarm_tally
