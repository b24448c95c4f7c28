#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "base/kessal_json.h"
#include "chat/chat_turn.h"

// Edits of a conversation (a JSON array of turn records). Each returns the edited list; a list given as an rvalue is
// moved into it (a reply can be megabytes), any other is copied and left as it was.
namespace chat_turns {

// True when the index names a turn of the list.
bool holds(const KessalJson& turns, std::optional<int> index);
// The list with the turn at the index replaced by an edited copy; unchanged when the index names no turn.
KessalJson withTurn(KessalJson turns, std::optional<int> index, const std::function<void(ChatTurn&)>& edit);
// The list without the turn at the index when that turn's reply is empty or absent.
KessalJson withoutEmptyReply(KessalJson turns, std::optional<int> index);
// The list with the reply's hits (when not empty) and metrics (when set) on the turn at the index, when that turn
// has reply text; unchanged otherwise.
KessalJson withReplyResult(KessalJson turns, std::optional<int> index, const KessalJson& ragHits,
                           const std::optional<KessalJson>& metrics);
struct MergedTurns {
    KessalJson turns;
    // Where the history's last turn (the reply just ended) stands in the merged list; none for an empty history.
    std::optional<int> lastHistoryTurn;
    // Where the page's turns the history does not hold stand, in order.
    std::vector<std::size_t> pageTurns;
};

// The engine's history merged into the page's conversation. The history's turns are the record of what they hold:
// each page turn the history holds (the next history turn with the same user text) is replaced by the history's,
// which keeps the page turn's hit and reaction lists and its metrics when it has none. A relayed turn the history
// holds (the next relayed history turn from the same peer with the same prompt; it was sent as history when the
// chat opened) stays as the page has it, in place of the history's copy. Every page turn the history does not hold
// (relays since the opening, multiplex turns, turns the engine trimmed) stays where it was; history turns the page
// lacks join in the history's order. Each turn is thus kept once. The reply's turn takes the running reply's
// reactions when it has none.
MergedTurns mergeHistory(const KessalJson& pageTurns, KessalJson history, const KessalJson& streamReactions);

}  // namespace chat_turns
