#pragma once

#include <QDateTime>
#include <QString>

struct SwarmResult;

// What the past votes panel says of a stored result and of a list without results. The panel only reads these.
namespace swarm_history {

// "Y2 · N1 · M0 · 3 voters" from the result's tally; " voters" also for one vote.
QString summary(const SwarmResult& result);
// The local time as month/day/year · hour:minute on a 24-hour clock, month and day without leading zeros:
// "3/7/2026 · 09:05".
QString when(const QDateTime& local);
// "No votes yet for " + the list's name + ".", and on a second line where to ask.
QString emptyText(const QString& groupName);

}  // namespace swarm_history
