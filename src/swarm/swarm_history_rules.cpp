/*
 * Builds the past votes panel's short texts from a stored result, a date-time or a list's name.
 * The functions keep no state and do not change what they are given.
 */
#include "swarm/swarm_history_rules.h"

#include "swarm/swarm_records.h"
#include "swarm/swarm_tally.h"

namespace swarm_history {

QString summary(const SwarmResult& result) {
    const swarm_tally::Tally tally = swarm_tally::tally(result);
    // The voter count is the number of stored votes, not the sum of the three counts, so a vote
    // with another word can make it larger than Y, N and M together.
    return QStringLiteral("Y%1 · N%2 · M%3 · %4 voters")
        .arg(swarm_tally::countOf(tally, QStringLiteral("yes")))
        .arg(swarm_tally::countOf(tally, QStringLiteral("no")))
        .arg(swarm_tally::countOf(tally, QStringLiteral("maybe")))
        .arg(result.votes.size());
}

QString when(const QDateTime& local) {
    const QDate date = local.date();
    const QTime time = local.time();
    // Hour and minute are padded to two digits with zeros, so 9 and 5 give "09:05". The fields are
    // used as they stand, without a change of time zone.
    return QStringLiteral("%1/%2/%3 · %4:%5")
        .arg(date.month())
        .arg(date.day())
        .arg(date.year())
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString emptyText(const QString& groupName) {
    // Joined with + rather than arg(), so a "%1" in a list's name stays as typed.
    return QStringLiteral("No votes yet for ") + groupName +
           QStringLiteral(".\nUse New question on the dock to ask your swarm.");
}

}  // namespace swarm_history
