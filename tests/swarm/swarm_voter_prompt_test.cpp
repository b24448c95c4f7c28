/*
 * Checks the texts a voter is asked with: the system prompt chosen for a persona or a buddy, and
 * the question for the vote word. A buddy's persona comes from a thread file, which the tests
 * write into a temporary save folder before asking for the prompt.
 */
#include "swarm/swarm_voter_prompt.h"

#include <vector>

#include <gtest/gtest.h>

#include "chat/ai_zarnik_thread_storage.h"
#include "persona/emoji_catalog.h"
#include "support/temp_save_folder.h"
#include "swarm/swarm_records.h"
#include "swarm_vote_fixture.h"

namespace {

// Starts with a space because it is appended straight to the prompt, with no separator added.
const QString kReplyRule = QStringLiteral(
    " Reply in plain conversational English only \u2014 1 to 3 short sentences. No code, no error messages, no "
    "lists.");

// Sets just the id and the name and leaves the member's type at its default; either may be
// missing.
SwarmMember entityVoter(std::optional<QString> id, std::optional<QString> name) {
    SwarmMember member;
    member.entityId = std::move(id);
    member.entityName = std::move(name);
    return member;
}

class SwarmVoterPromptTest : public ::testing::Test {
protected:
    void SetUp() override { EmojiCatalog::resetForTesting(); }

    void writeThreadMeta(const QString& threadId, const QByteArray& meta) {
        TempSaveFolder::writeText(AIZarnikThreadStorage::threadFile(threadId), meta);
    }

    TempSaveFolder folder;
};

TEST_F(SwarmVoterPromptTest, ThePromptChainEndsWithTheReplyRule) {
    const EmojiPersonaList& personas = EmojiCatalog::load();
    ASSERT_GE(personas.size(), 3u);
    const EmojiPersona& nerd = *personas[2];
    // With an empty prompt the buddy thread case would expect nothing but the bare rule.
    ASSERT_FALSE(nerd.sysPrompt.isEmpty());
    writeThreadMeta(QStringLiteral("buddy_7"),
                    QStringLiteral(R"({"emoji_id":3,"emoji_name":"x","emoji_file":"%1"})").arg(nerd.file).toUtf8());
    // Neither this id nor this file is in the catalog, so the voter falls back to its own name.
    writeThreadMeta(QStringLiteral("buddy_8"), R"({"emoji_id":9999,"emoji_file":"no_such_face.png"})");

    struct Case {
        const char* what;
        SwarmMember voter;
        QString prompt;
    };
    // The buddy id "7" leads to the thread "buddy_7". The unsafe id names that same existing
    // thread through a path, and the fallback to "Pip" shows that it was not read.
    const std::vector<Case> cases = {
        {"persona's own prompt", swarmPersonaVoter(1, "Cat", "cat.png", "Be brief."), "Be brief."},
        {"persona without a prompt", swarmPersonaVoter(1, "Owl", "owl.png", ""), "You are Owl, a ZoziZadivo buddy."},
        {"persona without a name", SwarmMember{SwarmMemberType::emojiPersona}, "You are Persona, a ZoziZadivo buddy."},
        {"buddy thread's persona", entityVoter("7", "Pip"), nerd.sysPrompt},
        {"buddy thread without a known persona", entityVoter("8", "Rex"), "You are Rex, a ZoziZadivo buddy."},
        {"buddy without a thread or a name", entityVoter("9", std::nullopt), "You are Buddy, a ZoziZadivo buddy."},
        {"buddy without an id", entityVoter(std::nullopt, "Pip"), "You are Pip, a ZoziZadivo buddy."},
        {"unsafe buddy id reads no thread", entityVoter("../buddy_7", "Pip"), "You are Pip, a ZoziZadivo buddy."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(swarm_prompt::systemPrompt(c.voter), c.prompt + kReplyRule) << c.what;
    }
}

TEST(SwarmVotePrompt, QuotesTheQuestionAndAsksForOneWord) {
    // The runner test expects this same wording in its generate calls.
    EXPECT_EQ(swarm_prompt::votePrompt(QStringLiteral("Go tonight?")),
              QStringLiteral("\"Go tonight?\" \u2014 reply with ONE word only: yes, no, or maybe."));
}

}  // namespace
