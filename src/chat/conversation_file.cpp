#include "chat/conversation_file.h"

#include <utility>

#include "base/kessal_json.h"
#include "chat/ai_chat_lookups.h"
#include "chat/ai_chat_state.h"
#include "chat/ai_project_storage.h"
#include "chat/ai_zarnik_thread_storage.h"

namespace conversation_file {

bool saved(const AIChatState& state) {
    return !state.readOnlyChatOpen() && !state.conversationReading() &&
           (state.libraryChatOpen() || (state.threadId() && state.threadStyle()));
}

std::function<void()> write(const AIChatState& state, chat_json_file::Dumped turns) {
    const KessalJson meta = state.emojiPersona ? state.emojiPersona->toMeta() : KessalJson::object();
    if (state.libraryChatOpen()) {
        return [chatId = *state.chatId(), projectId = *state.projectId(), repoId = state.repoId(),
                title = chat_lookups::titleForRepo(state.catalog, state.repoId()), turns = std::move(turns), meta] {
            AIProjectStorage::saveChat(chatId, projectId, repoId, title, turns, meta.empty() ? nullptr : &meta);
        };
    }
    ZarnikThreadCharacter character;
    if (const chat_session::Buddy buddy = state.buddy(); buddy.characterId) {
        character.characterId = buddy.characterId;
        character.characterName = buddy.characterName;
        character.characterBodyColor = buddy.characterBodyColor;
        character.voiceBubble = buddy.voiceBubble;
    }
    return [threadId = *state.threadId(), style = *state.threadStyle(), repoId = state.repoId(),
            title = chat_lookups::zarnikThreadTitle(state), turns = std::move(turns), meta, character] {
        AIZarnikThreadStorage::saveThread(threadId, style, repoId, title, turns, meta.empty() ? nullptr : &meta,
                                          character);
    };
}

}  // namespace conversation_file
