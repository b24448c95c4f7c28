#pragma once

#include <optional>

#include <QString>

#include "engine/kessal_json_fwd.h"

// Edits of a conversation (a JSON array of turn records). Each returns a new list with changed copies; the list
// given is never edited in place.
namespace chat_turns {

// The turn's text under `key`; "" when absent or not a text.
QString text(const KessalJson& turn, const char* key);
// A turn of the send road: {"user": text, "assistant": ""}.
KessalJson userTurn(const QString& text);
// True when the index names a turn of the list.
bool holds(const KessalJson& turns, std::optional<int> index);
// The list with the turn at the index replaced by a copy whose `key` is `value`; unchanged when the index names
// no turn.
KessalJson withValue(const KessalJson& turns, std::optional<int> index, const char* key, const KessalJson& value);
// The list without the turn at the index when that turn's "assistant" is empty or absent.
KessalJson withoutEmptyReply(const KessalJson& turns, std::optional<int> index);
// The list with the reply's hits (when not empty) and metrics (when set) on the turn at the index, when that turn
// has reply text; unchanged otherwise.
KessalJson withReplyResult(const KessalJson& turns, std::optional<int> index, const KessalJson& ragHits,
                           const std::optional<KessalJson>& metrics);
// The engine's history as the new conversation: when both lists have the same length (not zero), the history's
// last turn keeps the page's last "rag_hits" and "reactions" lists (or, without reactions there, the running
// reply's reactions when there are any).
KessalJson historyWithCarryOver(const KessalJson& pageTurns, KessalJson history, const KessalJson& streamReactions);

}  // namespace chat_turns
