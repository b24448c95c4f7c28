#pragma once

#include <optional>

#include <QString>

#include "base/kessal_json_fwd.h"
#include "base/shown_text.h"

struct AIChatState;

// What one turn of the open conversation shows, top to bottom.
struct ConversationTurnView {
    // The user's text and the reply as the bubbles show them: the head of a text too long to lay out quickly,
    // with a cut mark (the whole is read from the turn on request, wholeReply).
    QString userText;
    QString replyText;
    // The reply's bubble shows only its head.
    bool replyCut = false;
    bool streaming = false;
    // The reply has no visible text yet: the generating row stands in for its bubble.
    bool generating = false;
    bool showReply = false;
    // Set for a turn relayed from a mesh peer.
    std::optional<QString> remoteLabel;
    QString remoteEmojiFile;
    bool hasHits = false;
    bool hitsExpanded = false;
    bool hasReactions = false;

    bool operator==(const ConversationTurnView&) const = default;
};

// The input row: whether a message can be sent and the field's hint.
struct ConversationInput {
    bool canSend = false;
    QString hint;
};

namespace conversation_rules {

// The task record's phase is "chat_generate".
bool replyGenerating(const AIChatState& state);
ConversationTurnView turnView(const AIChatState& state, int index);
// The whole text of the turn's reply whose head the bubble shows; "" for an index out of range.
QString wholeReply(const AIChatState& state, int index);
// The generating row's text: the task's detail, else the last stream detail, else the lane's default.
QString generatingLabel(const AIChatState& state);
// The hint of an empty chat, or none while the list shows (turns, or a reply awaited).
std::optional<QString> emptyHint(const AIChatState& state, bool plexClientConnected);
ConversationInput input(const AIChatState& state, bool plexClientConnected);

// The most UTF-16 units the message field takes: a long line laid out in the field stalls the window (about
// 10 µs a unit), and a relayed text keeps this many, so a message sent over the mesh arrives whole.
inline constexpr qsizetype kMaxMessageChars = shown_text::kMaxRelayChars;
// The notice of a paste that would have made the message `length` units long.
QString pasteRefusedNotice(qsizetype length);

}  // namespace conversation_rules
