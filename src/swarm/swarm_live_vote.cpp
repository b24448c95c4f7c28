/*
 * Turns stored swarm members into the entries of a live vote and counts those entries for display.
 * The name and the picture path are worked out once, when an entry is made; the counts are
 * recomputed from the whole list on each call.
 */
#include "swarm/swarm_live_vote.h"

#include "base/shown_text.h"

SwarmLiveVoteEntry SwarmLiveVoteEntry::fromMember(const SwarmMember& member) {
    SwarmLiveVoteEntry entry;
    entry.name = swarm_live::voterName(member);
    entry.emojiAsset = swarm_live::emojiAsset(member);
    entry.member = member;
    return entry;
}

namespace swarm_live {

QString voterName(const SwarmMember& member) {
    if (member.type == SwarmMemberType::entity) {
        // The fallback replaces an absent name only; an empty one is returned as it is.
        return member.entityName.value_or(QStringLiteral("Buddy"));
    }
    return member.personaName.value_or(QStringLiteral("Persona"));
}

QString shownVoterName(const SwarmMember& member) {
    return shown_text::name(voterName(member));
}

std::optional<QString> emojiAsset(const SwarmMember& member) {
    // All three conditions must hold, as the prefix alone would be a path to no file.
    if (member.type != SwarmMemberType::emojiPersona || !member.personaFile || member.personaFile->isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("assets/emoji/") + *member.personaFile;
}

SwarmLiveCounts counts(const std::vector<SwarmLiveVoteEntry>& entries) {
    SwarmLiveCounts counts;
    counts.total = static_cast<int>(entries.size());
    for (const SwarmLiveVoteEntry& entry : entries) {
        // The comparison is exact, so a done entry with "Yes" counts as idk. A word is counted
        // even before its entry is done, while answered waits for done: of five entries, one done
        // with "yes", one done with "" and three pending give yes 1, idk 1, answered 2, total 5.
        if (entry.voteWord == u"yes") {
            ++counts.yes;
        } else if (entry.voteWord == u"no") {
            ++counts.no;
        } else if (entry.voteWord == u"maybe") {
            ++counts.maybe;
        } else if (entry.done) {
            ++counts.idk;
        }
        if (entry.done) {
            ++counts.answered;
        }
    }
    return counts;
}

}  // namespace swarm_live
