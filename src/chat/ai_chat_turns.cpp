/*
 * Moves a conversation through by-value parameters, so a caller that gives its list away pays for
 * no copy. An index is checked with holds before a record is touched, and a miss hands the list
 * back as it came. To change a turn, its record is moved into a ChatTurn, altered and written back
 * to the same place. mergeHistory walks the page's turns and the history side by side, with one
 * position in the history that only moves forward, which keeps both orders.
 */
#include "chat/ai_chat_turns.h"

#include <string_view>
#include <utility>
#include <vector>

namespace chat_turns {

namespace {

// The reply of the turn at the index, read where it is held.
std::string_view replyText(const KessalJson& turns, int index) {
    // The view points into the list, so it must be used before the list is changed or moved. The
    // index is not checked here: callers test holds first.
    return ChatTurnRead(turns[static_cast<std::size_t>(index)]).assistantUtf8();
}

// The history turn is the page turn: a relayed turn by its peer and prompt, any other by its user text.
bool sameTurn(const ChatTurnRead& page, const ChatTurnRead& history) {
    if (page.remote() != history.remote()) {
        return false;
    }
    return page.userUtf8() == history.userUtf8() && (!page.remote() || page.remoteDevice() == history.remoteDevice());
}

}  // namespace

bool holds(const KessalJson& turns, std::optional<int> index) {
    // The element is looked up last, once the index is known to be set, not negative and inside an
    // array. In [{}, null] index 0 holds and index 1 does not.
    return index && *index >= 0 && turns.is_array() && static_cast<std::size_t>(*index) < turns.size() &&
           turns[static_cast<std::size_t>(*index)].is_object();
}

KessalJson withTurn(KessalJson turns, std::optional<int> index, const std::function<void(ChatTurn&)>& edit) {
    if (!holds(turns, index)) {
        return turns;
    }
    KessalJson& record = turns[static_cast<std::size_t>(*index)];
    ChatTurn turn = ChatTurn::fromJson(std::move(record));
    edit(turn);
    record = std::move(turn).toJson();
    return turns;
}

KessalJson withoutEmptyReply(KessalJson turns, std::optional<int> index) {
    if (!holds(turns, index) || !replyText(turns, *index).empty()) {
        return turns;
    }
    // Later turns move down one place: with three turns and index 1, the old turn 2 now stands at
    // 1, so an index kept from before the call may be stale.
    turns.erase(static_cast<std::size_t>(*index));
    return turns;
}

KessalJson withReplyResult(KessalJson turns, std::optional<int> index, const KessalJson& ragHits,
                           const std::optional<KessalJson>& metrics) {
    const bool hasHits = ragHits.is_array() && !ragHits.empty();
    if ((!hasHits && !metrics) || !holds(turns, index) || replyText(turns, *index).empty()) {
        return turns;
    }
    // Only what was given is set: metrics alone leave the turn's own hits in place.
    return withTurn(std::move(turns), index, [&](ChatTurn& turn) {
        if (hasHits) {
            turn.setRagHits(ragHits);
        }
        if (metrics) {
            turn.setMetrics(*metrics);
        }
    });
}

// Example: page [A, relay R, B] and history [A, B, C]. A takes history 0, R has no match and is
// copied, B takes history 1, and C is added after the loop. The result is [A, R, B, C] with
// pageTurns {1} and lastHistoryTurn 3.
MergedTurns mergeHistory(const KessalJson& pageTurns, KessalJson history, const KessalJson& streamReactions) {
    MergedTurns out{KessalJson::array(), std::nullopt, {}};
    const std::size_t held = history.is_array() ? history.size() : 0;
    std::vector<ChatTurn> historyTurns;
    historyTurns.reserve(held);
    for (std::size_t at = 0; at < held; ++at) {
        historyTurns.push_back(ChatTurn::fromJson(std::move(history[at])));
    }
    // Turns below this position have been moved from or passed over, so searches start here. Two
    // page turns with the same text thus match two different history turns.
    std::size_t next = 0;  // the first history turn not yet placed
    // Moves a history turn out, so it may be called once for each index. The page's hits and
    // reactions replace the history's, while its metrics only fill a gap.
    const auto place = [&](std::size_t at, const ChatTurnRead* pageTurn) {
        ChatTurn turn = std::move(historyTurns[at]);
        if (pageTurn != nullptr) {
            if (const KessalJson* hits = pageTurn->ragHits()) {
                turn.setRagHits(*hits);
            }
            if (const KessalJson* reactions = pageTurn->reactions()) {
                turn.setReactions(*reactions);
            }
            if (const KessalJson* metrics = pageTurn->metrics(); metrics != nullptr && !turn.hasMetrics()) {
                turn.setMetrics(*metrics);
            }
        }
        if (at + 1 == held) {
            out.lastHistoryTurn = static_cast<int>(out.turns.size());
        }
        out.turns.push_back(std::move(turn).toJson());
    };
    if (pageTurns.is_array()) {
        for (const KessalJson& record : pageTurns) {
            // The page's turns are read where they are held: the one the history replaces is not copied.
            const ChatTurnRead pageTurn(record);
            std::size_t match = held;
            if (record.is_object()) {
                for (std::size_t at = next; at < held; ++at) {
                    if (historyTurns[at].isRecord() && sameTurn(pageTurn, ChatTurnRead(historyTurns[at].toJson()))) {
                        match = at;
                        break;
                    }
                }
            }
            if (match == held || pageTurn.remote()) {
                // A relayed turn the history holds too (it was sent to the engine when the chat opened) is the
                // page's: the engine never writes relays, so the page's copy is the newer one.
                for (; match < held && next < match; ++next) {
                    place(next, nullptr);
                }
                if (match < held) {
                    next = match + 1;
                }
                // Taken before the push, when the size is the index the turn is about to get. A
                // relayed turn that matched is listed too, as it stands as the page's copy.
                out.pageTurns.push_back(out.turns.size());
                out.turns.push_back(record);
                continue;
            }
            for (; next < match; ++next) {
                place(next, nullptr);
            }
            place(match, &pageTurn);
            next = match + 1;
        }
    }
    for (; next < held; ++next) {
        place(next, nullptr);
    }
    // The page's reactions were already set by place, so the running reply's are used only when
    // neither side had a list.
    if (out.lastHistoryTurn && streamReactions.is_array() && !streamReactions.empty()) {
        KessalJson& reply = out.turns[static_cast<std::size_t>(*out.lastHistoryTurn)];
        if (reply.is_object() && ChatTurnRead(reply).reactions() == nullptr) {
            ChatTurn turn = ChatTurn::fromJson(std::move(reply));
            turn.setReactions(streamReactions);
            reply = std::move(turn).toJson();
        }
    }
    return out;
}

}  // namespace chat_turns
