/*
 * Derives the live vote panel's title, subtitle and permission to close from the session's
 * outcome, on each call and without state of its own. A null session is valid input throughout and
 * stands for no vote.
 */
#include "swarm/swarm_live_rules.h"

#include "swarm/swarm_live_vote.h"

namespace swarm_live_rules {

QString title(const SwarmActiveVoteSession* session) {
    if (!session) {
        return QStringLiteral("Swarm vote");
    }
    switch (session->outcome) {
        case SwarmVoteOutcome::running:
            return QStringLiteral("Swarm voting\u2026");
        // Both finished outcomes share a title; the subtitle is where the user sees whether the
        // result was kept.
        case SwarmVoteOutcome::saved:
        case SwarmVoteOutcome::notSaved:
            return QStringLiteral("Vote complete");
        case SwarmVoteOutcome::failed:
            return QStringLiteral("Vote failed");
        case SwarmVoteOutcome::cancelled:
            return QStringLiteral("Vote cancelled");
    }
    // Reached just for a value outside the enum; the switch has no default so that a compiler can
    // report a missing outcome.
    return QString();
}

QString subtitle(const SwarmActiveVoteSession* session) {
    if (!session) {
        return QStringLiteral("No active vote");
    }
    // Progress is counted afresh from the entries, so it follows them as they fill. Failed and
    // cancelled votes fall through to "Not saved" below.
    if (session->running()) {
        const SwarmLiveCounts counts = swarm_live::counts(session->entries);
        return QStringLiteral("%1 of %2 answered").arg(counts.answered).arg(counts.total);
    }
    return session->saved() ? QStringLiteral("Saved to Past votes") : QStringLiteral("Not saved");
}

bool canClose(const SwarmActiveVoteSession* session) {
    return !session || !session->running();
}

QString closeRefusal() {
    return QStringLiteral("Wait for the swarm to finish voting");
}

}  // namespace swarm_live_rules
