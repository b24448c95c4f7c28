/*
 * Decides whether the open conversation has a file to save, and builds the save as a function to
 * run later. Ids, title, persona and character are read from the state when that function is built
 * and are held by it, so opening another chat before it runs does not redirect the write. The two
 * overloads share one writer and differ in when the turns are dumped: beforehand, or as the write
 * runs.
 */
#include "chat/conversation_file.h"

#include <utility>

#include "base/kessal_json.h"
#include "chat/ai_chat_lookups.h"
#include "chat/ai_chat_state.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"

namespace conversation_file {

// A thread counts as saved only with both its id and its style, because writer() dereferences both
// without a check.
bool saved(const AIChatState& state) {
    return !state.readOnlyChatOpen() && !state.conversationReading() &&
           (state.libraryChatOpen() || (state.threadId() && state.threadStyle()));
}

namespace {

// The write of the open conversation's file with its turns as dumped, as the state stands now.
std::function<void(const chat_json_file::Dumped& turns)> writer(const AIChatState& state) {
    const KessalJson meta = state.emojiPersona ? state.emojiPersona->toMeta() : KessalJson::object();
    if (state.libraryChatOpen()) {
        return [chatId = *state.chatId(), projectId = *state.projectId(), repoId = state.repoId(),
                title = chat_lookups::titleForRepo(state.catalog, state.repoId()),
                meta](const chat_json_file::Dumped& turns) {
            // An empty meta, as without a persona, is passed as nullptr; otherwise the pointer is
            // to the closure's own copy, which lasts through the call.
            AIProjectStorage::saveChat(chatId, projectId, repoId, title, turns, meta.empty() ? nullptr : &meta);
        };
    }
    // Without a character id the thread is saved with a default character, even if the buddy has
    // other fields set.
    ZarnikThreadCharacter character;
    if (const chat_session::Buddy buddy = state.buddy(); buddy.characterId) {
        character.characterId = buddy.characterId;
        character.characterName = buddy.characterName;
        character.characterBodyColor = buddy.characterBodyColor;
        character.voiceBubble = buddy.voiceBubble;
    }
    return [threadId = *state.threadId(), style = *state.threadStyle(), repoId = state.repoId(),
            title = chat_lookups::zarnikThreadTitle(state), meta, character](const chat_json_file::Dumped& turns) {
        AIZarnikThreadStorage::saveThread(threadId, style, repoId, title, turns, meta.empty() ? nullptr : &meta,
                                          character);
    };
}

}  // namespace

std::function<void()> write(const AIChatState& state, chat_json_file::Dumped turns) {
    return [write = writer(state), turns = std::move(turns)] { write(turns); };
}

std::function<void()> write(const AIChatState& state, KessalJson turns) {
    return [write = writer(state), turns = std::move(turns)] { write(chat_json_file::dumped(turns)); };
}

}  // namespace conversation_file
