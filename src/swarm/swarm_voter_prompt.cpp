/*
 * Builds the texts sent for one voter: the system prompt takes the first non-empty of three
 * sources, and the vote prompt wraps the question in its rule. Thread storage is read only when an
 * entity voter brings no persona text of its own.
 */
#include "swarm/swarm_voter_prompt.h"

#include "base/kessal_json.h"
#include "chat/ai_zarnik_thread_storage.h"
#include "persona/emoji_catalog.h"
#include "swarm/swarm_live_vote.h"
#include "swarm/swarm_records.h"

namespace swarm_prompt {
namespace {

// The system prompt of the persona that the buddy's own thread names; "" when there is none.
QString buddyThreadPrompt(const QString& entityId) {
    // The thread id is the entity id behind a prefix: entity "7" reads "buddy_7".
    const KessalJson meta = AIZarnikThreadStorage::loadMeta(QStringLiteral("buddy_") + entityId);
    const EmojiPersonaRef persona = emoji_persona::fromMeta(meta, EmojiCatalog::load());
    return persona ? persona->sysPrompt : QString();
}

}  // namespace

QString systemPrompt(const SwarmMember& voter) {
    // A missing prompt and an empty one are treated alike, so both fall through to the next
    // source.
    QString prompt = voter.personaSysPrompt.value_or(QString());
    if (prompt.isEmpty() && voter.type == SwarmMemberType::entity && voter.entityId) {
        prompt = buddyThreadPrompt(*voter.entityId);
    }
    if (prompt.isEmpty()) {
        prompt = QStringLiteral("You are ") + swarm_live::voterName(voter) + QStringLiteral(", a ZoziZadivo buddy.");
    }
    // Added whichever source won, so a persona's own prompt gets the same limits.
    return prompt + QStringLiteral(
                        " Reply in plain conversational English only \u2014 1 to 3 short sentences. No code, no error "
                        "messages, no lists.");
}

QString votePrompt(const QString& question) {
    return QStringLiteral("\"") + question + QStringLiteral("\" \u2014 reply with ONE word only: yes, no, or maybe.");
}

}  // namespace swarm_prompt
