#pragma once

#include <optional>

#include <QString>

#include "base/kessal_json_fwd.h"

struct AIChatState;

// A text relayed by a mesh peer, as a "relay" event gives it. Names are kept as text, cut to a name's length, and
// the text is cut to a relay's length (shown_text.h); the emoji file is kept only when it is one plain file name.
struct MeshRelay {
    QString role;
    QString text;    // trimmed
    QString device;  // "peer" when the event names none
    std::optional<QString> personaName;
    std::optional<QString> personaFile;
};

// The chat hub's side of the mesh link, as rules over the state and the engine's records.
namespace chat_mesh {

// Relayed answers since the user's own last message after which a peer's reply is no longer answered.
inline constexpr int kMaxRelayRounds = 3;

// {"emoji_name", "emoji_file", "lane", "thread_style" (only when a style is set)}.
KessalJson profile(const AIChatState& state);
// The notice of a "join" or "leave" event, its names cut to a name's length; none for any other event.
std::optional<QString> notice(const KessalJson& event);
MeshRelay relayOf(const KessalJson& event);
// The list with the relayed text: a peer's reply completes the peer's prompt when that is the last turn and has
// no reply yet; anything else is appended as a relayed turn. The list is taken by value, so a caller that moves its
// list in copies no turn.
KessalJson withRelay(KessalJson turns, const MeshRelay& relay);
// A peer's reply is answered with the local model only when the mesh status's "auto_relay" is JSON true, no
// reply or load runs, no relay is being answered, the model is loaded, and fewer than kMaxRelayRounds relays were
// answered since the user's own last message.
bool answersRelay(const AIChatState& state, const KessalJson& meshStatus);
// "[Zarnik Link · " + "name@device" (or the device alone without a name) + "]: " + text.
QString relayPrompt(const QString& device, const std::optional<QString>& personaName, const QString& text);

}  // namespace chat_mesh
