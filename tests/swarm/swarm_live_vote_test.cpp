/*
 * Covers the rules behind a running vote and its result, with plain values and no engine or
 * widgets. Voters become pending entries, entries are counted into live totals, and the session's
 * outcome decides the panel's title, subtitle and whether it may close. The tally part then counts
 * the words of a finished SwarmResult and turns the counts into percentages.
 */
#include "swarm/swarm_live_vote.h"

#include <vector>

#include <gtest/gtest.h>

#include "swarm/swarm_live_rules.h"
#include "swarm/swarm_tally.h"
#include "swarm_vote_fixture.h"

namespace {

TEST(SwarmLiveVoteEntry, NamesAndImagesOfVoters) {
    // A member is a buddy unless its type says otherwise, so setting the entity fields is enough
    // here.
    SwarmMember unnamedBuddy;
    unnamedBuddy.entityId = QStringLiteral("7");
    SwarmMember namedBuddy = unnamedBuddy;
    namedBuddy.entityName = QStringLiteral("Pip");
    SwarmMember emptyFile = swarmPersonaVoter(4, "Owl", "", "");
    // Starts as the same voter as emptyFile; the reset below makes the file absent instead of
    // empty, and both must lead to no image.
    SwarmMember noFile = swarmPersonaVoter(4, "Owl", "", "");
    noFile.personaFile.reset();

    struct Case {
        const char* what;
        SwarmMember voter;
        QString name;
        std::optional<QString> asset;
    };
    // A missing name falls back to the kind of voter, "Buddy" or "Persona". Only a persona with a
    // file name gets an image, as a path below assets/emoji.
    const std::vector<Case> cases = {
        {"buddy without a name", unnamedBuddy, "Buddy", std::nullopt},
        {"buddy", namedBuddy, "Pip", std::nullopt},
        {"persona", swarmPersonaVoter(1, "Cat", "cat.png", ""), "Cat", QStringLiteral("assets/emoji/cat.png")},
        {"persona without a name", SwarmMember{SwarmMemberType::emojiPersona}, "Persona", std::nullopt},
        {"persona without a file", noFile, "Owl", std::nullopt},
        {"persona with an empty file", emptyFile, "Owl", std::nullopt},
    };
    for (const Case& c : cases) {
        const SwarmLiveVoteEntry entry = SwarmLiveVoteEntry::fromMember(c.voter);
        EXPECT_EQ(entry.name, c.name) << c.what;
        EXPECT_EQ(entry.emojiAsset, c.asset) << c.what;
        EXPECT_EQ(entry.member, c.voter) << c.what;
        EXPECT_TRUE(entry.pending && !entry.done) << c.what;
        EXPECT_TRUE(entry.displayText.isEmpty() && entry.fullResponse.isEmpty() && entry.voteWord.isEmpty()) << c.what;
    }
}

TEST(SwarmLiveVoteEntry, CountsOnlyDoneEntriesWithoutAWordAsIdk) {
    // The last two entries both lack a word, but only the fourth is done. It counts as idk and as
    // answered, while the fifth is still pending and adds to the total alone: 1 + 1 + 1 + 1 = 4
    // answered of 5.
    std::vector<SwarmLiveVoteEntry> entries(5);
    const char* words[] = {"yes", "no", "maybe", "", ""};
    for (int i = 0; i < 5; ++i) {
        entries[i].voteWord = QString::fromLatin1(words[i]);
        entries[i].done = i < 4;
        entries[i].pending = !entries[i].done;
    }
    const SwarmLiveCounts counts = swarm_live::counts(entries);
    EXPECT_EQ(counts.yes, 1);
    EXPECT_EQ(counts.no, 1);
    EXPECT_EQ(counts.maybe, 1);
    EXPECT_EQ(counts.idk, 1);
    EXPECT_EQ(counts.answered, 4);
    EXPECT_EQ(counts.total, 5);
}

TEST(SwarmLiveRules, ThePanelSaysHowTheVoteStandsAndWhetherItWasSaved) {
    SwarmActiveVoteSession session;
    session.entries.resize(5);
    session.entries[0].done = true;
    session.entries[1].done = true;

    struct Case {
        SwarmVoteOutcome outcome;
        QString title;
        QString subtitle;
        bool canClose;
    };
    // The session keeps two done entries of five throughout, yet the progress shows only while the
    // vote runs. That is also the one outcome in which the panel must stay open.
    const std::vector<Case> cases = {
        {SwarmVoteOutcome::running, "Swarm voting\u2026", "2 of 5 answered", false},
        {SwarmVoteOutcome::saved, "Vote complete", "Saved to Past votes", true},
        {SwarmVoteOutcome::notSaved, "Vote complete", "Not saved", true},
        {SwarmVoteOutcome::failed, "Vote failed", "Not saved", true},
        {SwarmVoteOutcome::cancelled, "Vote cancelled", "Not saved", true},
    };
    for (const Case& c : cases) {
        session.outcome = c.outcome;
        EXPECT_EQ(swarm_live_rules::title(&session), c.title) << c.subtitle.toStdString();
        EXPECT_EQ(swarm_live_rules::subtitle(&session), c.subtitle) << c.title.toStdString();
        EXPECT_EQ(swarm_live_rules::canClose(&session), c.canClose) << c.title.toStdString();
    }
    // Without a session all three functions still answer, and the panel may close.
    EXPECT_EQ(swarm_live_rules::title(nullptr), QStringLiteral("Swarm vote"));
    EXPECT_EQ(swarm_live_rules::subtitle(nullptr), QStringLiteral("No active vote"));
    EXPECT_TRUE(swarm_live_rules::canClose(nullptr));
}

// One vote for each word, in the given order; an empty word stands for an answer without a
// verdict.
SwarmResult resultOf(const std::vector<const char*>& words) {
    SwarmResult result;
    for (const char* word : words) {
        result.votes.push_back({QStringLiteral("Cat"), std::nullopt, QStringLiteral("Hm."), QString::fromLatin1(word)});
    }
    return result;
}

TEST(SwarmTally, CountsEveryWordWithTheFourKeysFirst) {
    using swarm_tally::Tally;
    // The four fixed keys are there even at zero, and an empty word is counted under "?".
    EXPECT_EQ(swarm_tally::tally(resultOf({})), (Tally{{"yes", 0}, {"no", 0}, {"maybe", 0}, {"?", 0}}));
    EXPECT_EQ(swarm_tally::tally(resultOf({"yes", "yes", "", "no"})),
              (Tally{{"yes", 2}, {"no", 1}, {"maybe", 0}, {"?", 1}}));
    // Case is not folded: "YES" gets a key of its own and leaves "yes" at 0.
    const Tally edited = swarm_tally::tally(resultOf({"YES", "maybe", "YES"}));
    EXPECT_EQ(edited, (Tally{{"yes", 0}, {"no", 0}, {"maybe", 1}, {"?", 0}, {"YES", 2}}));
    EXPECT_EQ(swarm_tally::countOf(edited, "YES"), 2);
    // A key that the tally lacks reads as 0 instead of failing.
    EXPECT_EQ(swarm_tally::countOf(edited, "nah"), 0);
}

TEST(SwarmTally, PercentagesRoundHalvesAwayFromZero) {
    const swarm_tally::Tally counts = swarm_tally::tally(resultOf({"yes", "yes", "no"}));
    const int total = 3;
    std::vector<int> shown;
    for (const char* key : {"yes", "no", "maybe", "?"}) {
        shown.push_back(swarm_tally::percent(swarm_tally::countOf(counts, key), total));
    }
    EXPECT_EQ(shown, (std::vector<int>{67, 33, 0, 0}));

    struct Case {
        int count;
        int total;
        int percent;
    };
    // The halves go up: 1 of 8 is 12.5 and gives 13, 3 of 8 is 37.5 and gives 38, 1 of 200 is 0.5
    // and gives 1. A total of 0 gives 0, so nothing is divided by zero.
    for (const Case& c : std::vector<Case>{{0, 0, 0}, {1, 2, 50}, {1, 8, 13}, {3, 8, 38}, {5, 5, 100}, {1, 200, 1}}) {
        EXPECT_EQ(swarm_tally::percent(c.count, c.total), c.percent) << c.count << "/" << c.total;
    }
}

}  // namespace
