/*
 * Builds the profile announced to linked peers and turns the events they send into notices,
 * relayed turns and prompts. Incoming events pass through relayOf, which cuts names and text and
 * checks the file name before anything is stored or shown. withRelay then adds the result to the
 * conversation, while answersRelay decides whether the local model replies and relayPrompt words
 * what it is asked.
 */
#include "chat/ai_chat_mesh.h"

#include <utility>

#include "app/safe_file_name.h"
#include "base/json_member.h"
#include "base/kessal_json.h"
#include "base/shown_text.h"
#include "chat/ai_chat_state.h"
#include "chat/ai_chat_turns.h"
#include "chat/chat_turn.h"

namespace chat_mesh {

namespace {

using json_member::textAt;

// A name the peer gives, cut to a name's length; none when it is absent or empty.
std::optional<QString> nameAt(const KessalJson& event, const char* key) {
    std::optional<QString> text = textAt(event, key);
    return text && !text->isEmpty() ? std::optional(shown_text::name(*text)) : std::nullopt;
}

}  // namespace

KessalJson profile(const AIChatState& state) {
    const EmojiPersonaRef& persona = state.emojiPersona;
    // Without a persona both keys are present and null, whereas "thread_style" is left out
    // entirely when there is no style.
    KessalJson profile{{"emoji_name", persona ? KessalJson(persona->name.toStdString()) : KessalJson(nullptr)},
                       {"emoji_file", persona ? KessalJson(persona->file.toStdString()) : KessalJson(nullptr)},
                       {"lane", state.inZarnikChat() ? "zarnik" : "library"}};
    if (state.threadStyle()) {
        profile["thread_style"] = state.threadStyle()->toStdString();
    }
    return profile;
}

std::optional<QString> notice(const KessalJson& event) {
    const std::string type = json_member::stringAt(event, "type").value_or(std::string());
    // A join prefers the persona's name to the device's, while a leave uses just the device. Other
    // event types give no notice.
    if (type == "join") {
        const QString who =
            nameAt(event, "emoji_name").value_or(nameAt(event, "device").value_or(QStringLiteral("Someone")));
        return who + QStringLiteral(" joined Zarnik Link");
    }
    if (type == "leave") {
        return nameAt(event, "device").value_or(QStringLiteral("Peer")) + QStringLiteral(" left Zarnik Link");
    }
    return std::nullopt;
}

MeshRelay relayOf(const KessalJson& event) {
    MeshRelay relay;
    relay.role = textAt(event, "role").value_or(QString());
    relay.text = shown_text::relayText(textAt(event, "text").value_or(QString()).trimmed());
    relay.device = nameAt(event, "device").value_or(QStringLiteral("peer"));
    const std::optional<QString> personaName = textAt(event, "emoji_name");
    relay.personaName = personaName ? std::optional(shown_text::name(*personaName)) : std::nullopt;
    const std::optional<QString> file = textAt(event, "emoji_file");
    // The file name comes from a peer, so it is kept just when it passes the check; otherwise the
    // relay has no persona file.
    if (file && isSafeFileName(*file)) {
        relay.personaFile = file;
    }
    return relay;
}

KessalJson withRelay(KessalJson turns, const MeshRelay& relay) {
    if (relay.role == QStringLiteral("assistant") && !turns.empty()) {
        // The reply to a relayed prompt joins the prompt's turn, edited where it is held.
        const ChatTurnRead last(turns.back());
        // A prompt relayed from "tablet" with no reply yet receives this text as its answer, and
        // the list keeps its length. If the last turn is local or already answered, a new turn is
        // added below.
        if (last.remote() && last.assistantUtf8().empty()) {
            ChatTurn turn = ChatTurn::fromJson(std::move(turns.back()));
            turn.setAssistant(relay.text);
            turns.back() = std::move(turn).toJson();
            return turns;
        }
    }
    // Any role other than "user" is stored as a reply, including a missing one.
    const bool prompt = relay.role == QStringLiteral("user");
    KessalJson list = std::move(turns);
    list.push_back(ChatTurn::relayed(relay.device, relay.personaName, relay.personaFile, prompt, relay.text).toJson());
    return list;
}

// The round limit stops two peers that both relay automatically from answering each other without
// end. A missing "auto_relay" or "loaded" counts as false.
bool answersRelay(const AIChatState& state, const KessalJson& meshStatus) {
    return json_member::boolAt(meshStatus, "auto_relay").value_or(false) && !state.busy() && !state.relaying &&
           json_member::boolAt(state.status, "loaded").value_or(false) && state.relayRounds < kMaxRelayRounds;
}

QString relayPrompt(const QString& device, const std::optional<QString>& personaName, const QString& text) {
    // Persona Fox on device tablet saying "hi" gives "[Zarnik Link · Fox@tablet]: hi"; without a
    // persona name the sender is just "tablet".
    const QString sender =
        personaName && !personaName->isEmpty() ? *personaName + QStringLiteral("@") + device : device;
    return QStringLiteral("[Zarnik Link · ") + sender + QStringLiteral("]: ") + text;
}

}  // namespace chat_mesh
