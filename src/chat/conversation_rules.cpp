/*
 * Derives what the conversation view shows from the chat state: each turn's texts and flags, the
 * generating row, the empty hint and the input row. The functions keep no state and change none,
 * so the view can call them again after a change and compare the results. A turn is read in place
 * through ChatTurnRead, and its bubble converts just the head of a long text, while wholeReply()
 * converts the full reply when asked.
 */
#include "chat/conversation_rules.h"

#include <utility>

#include <QLocale>

#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "chat/ai_chat_state.h"
#include "chat/chat_turn.h"
#include "chat/qwen_thinking.h"

namespace conversation_rules {
namespace {

// The object check lets a task that is null or of another kind read as "", so callers need not
// test it first.
QString textOr(const KessalJson& object, const char* key) {
    return object.is_object() ? json_member::textAt(object, key).value_or(QString()) : QString();
}

bool modelLoaded(const AIChatState& state) {
    return json_member::boolAt(state.status, "loaded").value_or(false);
}

}  // namespace

bool replyGenerating(const AIChatState& state) {
    return textOr(state.task, "phase") == QLatin1String("chat_generate");
}

ConversationTurnView turnView(const AIChatState& state, int index) {
    // The index must be in range: at() throws otherwise, unlike wholeReply(), which returns "".
    // The reader refers to the record inside state.turns, so the view takes converted copies from
    // it.
    const ChatTurnRead turn(state.turns.at(static_cast<std::size_t>(index)));
    ConversationTurnView out;
    out.userText = shown_text::replyHeadOfUtf8(turn.userUtf8()).text;
    // Only the last turn can be streaming: of three turns that is index 2, and only while the task
    // generates.
    out.streaming = index + 1 == static_cast<int>(state.turns.size()) && replyGenerating(state);
    const QString repoId = state.repoId().value_or(QString());
    // Only the head of what the reply shows is converted.
    shown_text::ShownHead reply = isQwenRepo(repoId) ? qwenDisplayHeadOfUtf8(turn.rawReplyUtf8(), out.streaming)
                                                     : shown_text::replyHeadOfUtf8(turn.rawReplyUtf8());
    out.replyText = std::move(reply.text);
    out.replyCut = reply.cut;
    // A streaming reply without visible text yet, such as one still inside its thinking part,
    // gives the generating row and no bubble. Once text shows, the bubble replaces the row; a
    // finished reply without text gets neither.
    out.generating = out.streaming && out.replyText.isEmpty();
    out.showReply = !out.generating && (out.streaming || !out.replyText.isEmpty());
    // A reply that retrieved nothing (an empty list) has no hits to show.
    const KessalJson* hits = turn.ragHits();
    out.hasHits = hits != nullptr && !hits->empty();
    out.hitsExpanded = out.hasHits && state.expandedRagTurns.contains(index);
    out.hasReactions = turn.reactions() != nullptr;
    if (turn.remote()) {
        // The label is the peer's persona name, else its device, else "peer".
        QString label = turn.remotePersonaName();
        if (label.isEmpty()) {
            label = turn.remoteDevice();
        }
        out.remoteLabel = label.isEmpty() ? QStringLiteral("peer") : shown_text::name(label);
        out.remoteEmojiFile = turn.remotePersonaFile();
    }
    return out;
}

QString wholeReply(const AIChatState& state, int index) {
    // The range is checked here because the subscript below does not check it.
    if (!state.turns.is_array() || index < 0 || index >= static_cast<int>(state.turns.size())) {
        return {};
    }
    const ChatTurnRead turn(state.turns[static_cast<std::size_t>(index)]);
    const bool streaming = index + 1 == static_cast<int>(state.turns.size()) && replyGenerating(state);
    return assistantDisplayForReply(QString::fromUtf8(turn.rawReplyUtf8()), state.repoId().value_or(QString()),
                                    streaming);
}

QString generatingLabel(const AIChatState& state) {
    const QString detail = textOr(state.task, "detail");
    // "starting…" and "done" are passed over like an empty detail, so that the last stream detail
    // can show instead.
    if (!detail.isEmpty() && detail != QStringLiteral("starting…") && detail != QLatin1String("done")) {
        return shown_text::label(detail);
    }
    if (!state.lastStreamDetail.empty()) {
        return shown_text::label(QString::fromStdString(state.lastStreamDetail));
    }
    return state.inZarnikChat() ? QStringLiteral("dero2 pipeline…") : QStringLiteral("Streaming reply…");
}

std::optional<QString> emptyHint(const AIChatState& state, bool plexClientConnected) {
    if (!state.turns.empty() || state.busy()) {
        return std::nullopt;
    }
    // Tested before the model, so that a read-only chat gives its reason even with a model loaded.
    if (state.readOnlyChatOpen()) {
        return state.readOnlyReason();
    }
    if (modelLoaded(state) || plexClientConnected) {
        return QStringLiteral("Say something…");
    }
    return QStringLiteral("Tap Tiled, SIMD, or WebGPU to mount");
}

ConversationInput input(const AIChatState& state, bool plexClientConnected) {
    ConversationInput out;
    if (state.readOnlyChatOpen()) {
        out.hint = *state.readOnlyReason();
        return out;
    }
    // A connected plex client can send without a chosen or loaded model here; otherwise both are
    // needed. Being busy blocks either way.
    out.canSend = !state.busy() && (plexClientConnected || (state.repoId() && modelLoaded(state)));
    if (out.canSend) {
        out.hint = QStringLiteral("Message… · Enter sends, Shift+Enter adds a line");
    } else if (!state.repoId()) {
        out.hint = QStringLiteral("Pick a chat first");
    } else {
        out.hint = QStringLiteral("Loading…");
    }
    return out;
}

QString pasteRefusedNotice(qsizetype length) {
    // The fixed English locale groups the digits to match the English sentence whatever the
    // system's locale: 12345 reads "12,345".
    const QLocale english(QLocale::English);
    return QStringLiteral("Too long to paste: the message would hold ") + english.toString(length) +
           QStringLiteral(" characters, and a message holds at most ") + english.toString(kMaxMessageChars) +
           QStringLiteral(".");
}

}  // namespace conversation_rules
