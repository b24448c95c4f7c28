#include "chat/ai_chat_turns.h"

#include <utility>
#include <vector>

namespace chat_turns {

namespace {

ChatTurn turnAt(const KessalJson& turns, int index) {
    return ChatTurn::fromJson(turns[static_cast<std::size_t>(index)]);
}

}  // namespace

bool holds(const KessalJson& turns, std::optional<int> index) {
    return index && *index >= 0 && turns.is_array() && static_cast<std::size_t>(*index) < turns.size() &&
           turns[static_cast<std::size_t>(*index)].is_object();
}

KessalJson withTurn(const KessalJson& turns, std::optional<int> index, const std::function<void(ChatTurn&)>& edit) {
    if (!holds(turns, index)) {
        return turns;
    }
    KessalJson list = turns;
    ChatTurn turn = turnAt(list, *index);
    edit(turn);
    list[static_cast<std::size_t>(*index)] = std::move(turn).toJson();
    return list;
}

KessalJson withoutEmptyReply(const KessalJson& turns, std::optional<int> index) {
    if (!holds(turns, index) || !turnAt(turns, *index).assistant().isEmpty()) {
        return turns;
    }
    KessalJson list = turns;
    list.erase(static_cast<std::size_t>(*index));
    return list;
}

KessalJson withReplyResult(const KessalJson& turns, std::optional<int> index, const KessalJson& ragHits,
                           const std::optional<KessalJson>& metrics) {
    const bool hasHits = ragHits.is_array() && !ragHits.empty();
    if ((!hasHits && !metrics) || !holds(turns, index) || turnAt(turns, *index).assistant().isEmpty()) {
        return turns;
    }
    return withTurn(turns, index, [&](ChatTurn& turn) {
        if (hasHits) {
            turn.setRagHits(ragHits);
        }
        if (metrics) {
            turn.setMetrics(*metrics);
        }
    });
}

MergedTurns mergeHistory(const KessalJson& pageTurns, const KessalJson& history, const KessalJson& streamReactions) {
    MergedTurns out{KessalJson::array(), std::nullopt};
    const std::size_t held = history.is_array() ? history.size() : 0;
    std::vector<ChatTurn> historyTurns;
    historyTurns.reserve(held);
    for (std::size_t at = 0; at < held; ++at) {
        historyTurns.push_back(ChatTurn::fromJson(history[at]));
    }
    std::size_t next = 0;  // the first history turn not yet placed
    const auto place = [&](std::size_t at, const ChatTurn* pageTurn) {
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
            ChatTurn pageTurn = ChatTurn::fromJson(record);
            std::size_t match = held;
            if (!pageTurn.remote() && pageTurn.isRecord()) {
                const QString user = pageTurn.user();
                for (std::size_t at = next; at < held; ++at) {
                    if (historyTurns[at].isRecord() && historyTurns[at].user() == user) {
                        match = at;
                        break;
                    }
                }
            }
            if (match == held) {
                out.turns.push_back(std::move(pageTurn).toJson());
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
    if (out.lastHistoryTurn && streamReactions.is_array() && !streamReactions.empty()) {
        KessalJson& reply = out.turns[static_cast<std::size_t>(*out.lastHistoryTurn)];
        ChatTurn turn = ChatTurn::fromJson(reply);
        if (turn.isRecord() && turn.reactions() == nullptr) {
            turn.setReactions(streamReactions);
            reply = std::move(turn).toJson();
        }
    }
    return out;
}

}  // namespace chat_turns
