#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <QString>

#include "base/kessal_json.h"
#include "chat/ai_chat_records.h"
#include "chat/ai_chat_settings.h"
#include "chat/chat_session.h"
#include "chat/reply_phase.h"
#include "chat/sentence_reactions.h"
#include "models/ai_inference_backend.h"
#include "persona/emoji_catalog.h"

// The whole state of the chat hub. The open conversation and the records read from the engine are replaced whole
// on every change, so a view always sees a whole list.
struct AIChatState {
    KessalJson catalog = KessalJson::array();  // model catalog entries
    std::vector<AIProjectSummary> projects;
    std::vector<AIProjectChatSummary> projectChats;
    std::vector<AIZarnikThreadSummary> threads;
    std::map<QString, int> chatCounts;  // chat files per library id
    // Counts the list refreshes: the views of the lists rebuild their rows only when it moved.
    std::uint64_t listsRevision = 0;
    KessalJson turns = KessalJson::array();  // the open conversation
    KessalJson task = KessalJson::object();
    KessalJson status = KessalJson::object();
    KessalJson ragStatus = KessalJson::object();
    // The LAN links as the last poll in a chat read them (false elsewhere): this device is a multiplex client,
    // it is joined to or hosts a multiplex link, its mesh is connected.
    bool plexClientConnected = false;
    bool plexLinked = false;
    bool meshLinked = false;
    std::optional<KessalJson> metrics;         // of the last finished local reply
    KessalJson ragHits = KessalJson::array();  // of the last finished local reply
    // The turn that the last reply's metrics and hits belong to; they are never written onto another turn.
    std::optional<int> replyTurnIndex;
    // The turn the running reply streams into (the one its start appended); none between replies.
    std::optional<int> streamTurnIndex;
    // What is open: home, a library's folder view, a library chat or a thread. Changed only by the moves of
    // chat_session.
    chat_session::OpenSession open;
    EmojiPersonaRef emojiPersona;
    std::optional<QString> error;  // the last failed list refresh
    bool loading = true;
    AIInferenceBackend backendChoice = AIInferenceBackend::cpuTiled;
    ReplyPhase replyPhase = ReplyPhase::idle;
    AIChatSettings settings;
    std::optional<AIInferenceBackend> requestedBackend;
    std::int64_t lastStreamSeq = -1;
    std::string lastStreamPhase;
    std::string lastStreamDetail;
    std::int64_t meshLastSeq = 0;
    bool relaying = false;
    // Relayed replies answered since the user last sent a message; capped so two devices cannot answer each
    // other forever.
    int relayRounds = 0;
    SentenceStreamReactions streamSentences;
    KessalJson streamReactions = KessalJson::array();
    std::optional<QString> popEmojiFile;
    int popSeq = 0;
    std::set<int> expandedRagTurns;

    // ---- What is open, read from `open` (none where the open kind has no such field) ----
    // The open library: of its folder view or of its open chat.
    std::optional<QString> projectId() const;
    std::optional<QString> chatId() const;
    std::optional<QString> threadId() const;
    std::optional<QString> threadStyle() const;
    // The open chat's or thread's model.
    std::optional<QString> repoId() const;
    std::optional<QString> readOnlyReason() const;
    // The open thread's buddy character; none outside a thread.
    chat_session::Buddy buddy() const;

    // A chat or thread is open with a model: the conversation view shows.
    bool inChat() const { return (chatId() || threadId()) && repoId().has_value(); }
    // The thread lane.
    bool inZarnikChat() const { return threadId() && repoId(); }
    bool libraryChatOpen() const { return std::holds_alternative<chat_session::LibraryChat>(open); }
    // A library chat whose file could not be read is open: it shows, takes no message and is never saved.
    bool readOnlyChatOpen() const { return readOnlyReason().has_value(); }
    // The open library chat's or thread's file is still being read: the conversation shows empty, takes no message
    // and is never saved, so nothing is written over the history it will show.
    bool conversationReading() const;
    // A reply or a model load runs, or the open conversation is still being read.
    bool busy() const { return replyPhase != ReplyPhase::idle || conversationReading(); }
    // A reply runs until it is over (saved, or failed and said); its end writes into the open conversation.
    bool replyRunning() const { return streamTurnIndex.has_value() || reply_phase::replying(replyPhase); }
    // Forgets the last reply's metrics and hits together with the turn they belong to.
    void clearReplyResult() {
        metrics.reset();
        ragHits = KessalJson::array();
        replyTurnIndex.reset();
    }
};

inline std::optional<QString> AIChatState::projectId() const {
    if (const auto* library = std::get_if<chat_session::Library>(&open)) {
        return library->projectId;
    }
    if (const auto* chat = std::get_if<chat_session::LibraryChat>(&open)) {
        return chat->projectId;
    }
    return std::nullopt;
}

inline std::optional<QString> AIChatState::chatId() const {
    const auto* chat = std::get_if<chat_session::LibraryChat>(&open);
    return chat ? std::optional<QString>(chat->chatId) : std::nullopt;
}

inline std::optional<QString> AIChatState::threadId() const {
    const auto* thread = std::get_if<chat_session::Thread>(&open);
    return thread ? std::optional<QString>(thread->threadId) : std::nullopt;
}

inline std::optional<QString> AIChatState::threadStyle() const {
    const auto* thread = std::get_if<chat_session::Thread>(&open);
    return thread ? thread->style : std::nullopt;
}

inline std::optional<QString> AIChatState::repoId() const {
    if (const auto* chat = std::get_if<chat_session::LibraryChat>(&open)) {
        return chat->repoId;
    }
    if (const auto* thread = std::get_if<chat_session::Thread>(&open)) {
        return thread->repoId;
    }
    return std::nullopt;
}

inline std::optional<QString> AIChatState::readOnlyReason() const {
    const auto* chat = std::get_if<chat_session::LibraryChat>(&open);
    return chat ? chat->readOnlyReason : std::nullopt;
}

inline bool AIChatState::conversationReading() const {
    if (const auto* chat = std::get_if<chat_session::LibraryChat>(&open)) {
        return chat->reading;
    }
    const auto* thread = std::get_if<chat_session::Thread>(&open);
    return thread != nullptr && thread->reading;
}

inline chat_session::Buddy AIChatState::buddy() const {
    const auto* thread = std::get_if<chat_session::Thread>(&open);
    return thread ? thread->buddy : chat_session::Buddy{};
}
