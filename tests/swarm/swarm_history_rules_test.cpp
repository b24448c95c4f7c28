/*
 * Pins the exact texts that the swarm_history functions build for past votes: the summary line,
 * the time and the text for an empty list. Each table row pairs an input with the full text
 * expected.
 */
#include "swarm/swarm_history_rules.h"

#include <vector>

#include <gtest/gtest.h>

#include "swarm/swarm_records.h"

namespace {

// Only the vote word differs between the votes; the voter's name repeats, so the voter count
// cannot come from distinct names.
SwarmResult historyResultOf(const std::vector<const char*>& words) {
    SwarmResult result;
    for (const char* word : words) {
        result.votes.push_back({QStringLiteral("Owl"), std::nullopt, QStringLiteral("Hm."), QString::fromLatin1(word)});
    }
    return result;
}

TEST(SwarmHistoryRules, TheSummaryCountsTheTallyAndEveryVoter) {
    struct Case {
        std::vector<const char*> words;
        const char* summary;
    };
    // Words are matched exactly: "nah", "YES" and the empty word add to the voters but to none of
    // Y, N and M.
    const std::vector<Case> cases = {
        {{"yes", "yes", "no"}, "Y2 · N1 · M0 · 3 voters"},
        {{"maybe"}, "Y0 · N0 · M1 · 1 voters"},
        {{"", "nah", "YES"}, "Y0 · N0 · M0 · 3 voters"},
        {{}, "Y0 · N0 · M0 · 0 voters"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(swarm_history::summary(historyResultOf(c.words)), QString::fromUtf8(c.summary)) << c.summary;
    }
}

TEST(SwarmHistoryRules, TheTimeHasNoLeadingZerosInTheDateAndTwoDigitsInTheClock) {
    struct Case {
        QDateTime at;
        const char* shown;
    };
    // The month comes first, and seconds are cut: 09:05:59.999 shows as 09:05, not 09:06.
    const std::vector<Case> cases = {
        {QDateTime(QDate(2026, 3, 7), QTime(9, 5, 59, 999)), "3/7/2026 · 09:05"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59)), "12/31/2026 · 23:59"},
        {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), "1/1/2027 · 00:00"},
        {QDateTime(QDate(2026, 10, 10), QTime(13, 7)), "10/10/2026 · 13:07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(swarm_history::when(c.at), QString::fromUtf8(c.shown)) << c.shown;
    }
}

TEST(SwarmHistoryRules, AListWithoutVotesSaysWhereToAsk) {
    EXPECT_EQ(swarm_history::emptyText(QStringLiteral("Swarm 01")),
              QStringLiteral("No votes yet for Swarm 01.\nUse New question on the dock to ask your swarm."));
}

}  // namespace
