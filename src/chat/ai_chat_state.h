#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "chat/ai_chat_records.h"
#include "chat/ai_chat_settings.h"
#include "chat/sentence_reactions.h"
#include "engine/kessal_json.h"
#include "models/ai_inference_backend.h"
#include "persona/emoji_catalog.h"

// What runs for the open conversation. The poll sets it from the engine's task at every tick; between ticks the
// send road moves it when it asks for a reply and when the reply ends.
enum class ReplyPhase {
    idle,          // nothing runs
    loadingModel,  // the engine loads a model
    generating,    // the engine generates a reply, or the send road has just asked it for one
    plexReply,     // the send road has asked the multiplex host for a reply (the engine's own task stays idle)
};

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
    // The turn the running reply streams into (the one the send road appended); none between replies.
    std::optional<int> streamTurnIndex;
    std::optional<QString> projectId;
    std::optional<QString> chatId;
    std::optional<QString> threadId;
    std::optional<QString> threadStyle;
    EmojiPersonaRef emojiPersona;
    std::optional<QString> repoId;
    std::optional<QString> error;  // the last failed list refresh
    // Why the open library chat is shown read-only: its file could not be read, so it is never written.
    std::optional<QString> readOnlyReason;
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
    std::optional<QString> characterId;
    std::optional<QString> characterName;
    std::optional<std::int64_t> characterBodyColor;
    int voiceBubble = 0;
    SentenceStreamReactions streamSentences;
    KessalJson streamReactions = KessalJson::array();
    std::optional<QString> popEmojiFile;
    int popSeq = 0;
    std::set<int> expandedRagTurns;

    // A chat or thread is open with a model: the conversation view shows.
    bool inChat() const { return (chatId || threadId) && repoId.has_value(); }
    // The thread lane.
    bool inZarnikChat() const { return threadId && repoId; }
    bool libraryChatOpen() const { return projectId && chatId; }
    // A library chat whose file could not be read is open: it shows, takes no message and is never saved.
    bool readOnlyChatOpen() const { return libraryChatOpen() && readOnlyReason.has_value(); }
    // A reply or a model load runs.
    bool busy() const { return replyPhase != ReplyPhase::idle; }
    // A reply is being generated or awaited; its end writes into the open conversation.
    bool replyRunning() const { return streamTurnIndex.has_value() || replyPhase == ReplyPhase::generating; }
    // Forgets the last reply's metrics and hits together with the turn they belong to.
    void clearReplyResult() {
        metrics.reset();
        ragHits = KessalJson::array();
        replyTurnIndex.reset();
    }
};
