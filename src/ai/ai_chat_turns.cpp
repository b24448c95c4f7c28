/*
 * Edits conversations by copying the list, changing the copy and returning it, so the caller's
 * list stays as it was. An index that names no turn gives the list back unchanged. mergeHistory
 * joins the turns shown on the page with the engine's history and reports where the last history
 * turn ended up.
 */
#include "ai/ai_chat_turns.h"

#include "engine/json_read.h"
#include "engine/kessal_json.h"

namespace chat_turns {

namespace {

bool holdsList(const KessalJson& turn, const char* key) {
    const auto found = turn.find(key);
    return found != turn.end() && found->is_array();
}

}  // namespace

QString text(const KessalJson& turn, const char* key) {
    return QString::fromStdString(json_read::stringAt(turn, key));
}

KessalJson userTurn(const QString& text) {
    return KessalJson{{"user", text.toStdString()}, {"assistant", ""}};
}

bool holds(const KessalJson& turns, std::optional<int> index) {
    // The order matters: the index must be set and not negative before the cast, and turns must be
    // an array before it is indexed. Callers rely on this to index the list without further
    // checks.
    return index && *index >= 0 && turns.is_array() && static_cast<std::size_t>(*index) < turns.size() &&
           turns[static_cast<std::size_t>(*index)].is_object();
}

KessalJson withValue(const KessalJson& turns, std::optional<int> index, const char* key, const KessalJson& value) {
    if (!holds(turns, index)) {
        return turns;
    }
    KessalJson list = turns;
    list[static_cast<std::size_t>(*index)][key] = value;
    return list;
}

KessalJson withoutEmptyReply(const KessalJson& turns, std::optional<int> index) {
    // An absent "assistant" reads as "" and so counts as empty. Erasing moves later turns down by
    // one, so indexes kept past this one no longer fit.
    if (!holds(turns, index) || !text(turns[static_cast<std::size_t>(*index)], "assistant").isEmpty()) {
        return turns;
    }
    KessalJson list = turns;
    list.erase(static_cast<std::size_t>(*index));
    return list;
}

KessalJson withReplyResult(const KessalJson& turns, std::optional<int> index, const KessalJson& ragHits,
                           const std::optional<KessalJson>& metrics) {
    const bool hasHits = ragHits.is_array() && !ragHits.empty();
    // holds has to come before the text lookup, which dereferences the index.
    if ((!hasHits && !metrics) || !holds(turns, index) ||
        text(turns[static_cast<std::size_t>(*index)], "assistant").isEmpty()) {
        return turns;
    }
    KessalJson list = turns;
    KessalJson& turn = list[static_cast<std::size_t>(*index)];
    if (hasHits) {
        turn["rag_hits"] = ragHits;
    }
    if (metrics) {
        turn["metrics"] = *metrics;
    }
    return list;
}

// Walks the page in order and pairs each turn that is not remote with the first unplaced history
// turn of equal "user" text. History turns skipped on the way are placed before the match, and
// unpaired page turns stay where they are. Page [A, remote R, C] with history [A, B, C] gives [A,
// R, B, C] and lastHistoryTurn 3.
MergedTurns mergeHistory(const KessalJson& pageTurns, const KessalJson& history, const KessalJson& streamReactions) {
    MergedTurns out{KessalJson::array(), std::nullopt};
    const std::size_t held = history.is_array() ? history.size() : 0;
    std::size_t next = 0;  // the first history turn not yet placed
    const auto place = [&](std::size_t at, const KessalJson* pageTurn) {
        KessalJson turn = history[at];
        if (pageTurn != nullptr && turn.is_object()) {
            // The page's lists replace the history's, whereas its metrics below only fill a gap.
            for (const char* key : {"rag_hits", "reactions"}) {
                if (holdsList(*pageTurn, key)) {
                    turn[key] = pageTurn->at(key);
                }
            }
            const auto metrics = pageTurn->find("metrics");
            if (metrics != pageTurn->end() && metrics->is_object() && !turn.contains("metrics")) {
                turn["metrics"] = *metrics;
            }
        }
        // Taken before the push, so the size is the index this turn is about to get. Page turns
        // may still follow it.
        if (at + 1 == held) {
            out.lastHistoryTurn = static_cast<int>(out.turns.size());
        }
        out.turns.push_back(std::move(turn));
    };
    const auto userOf = [](const KessalJson& turn) {
        return turn.is_object() ? json_read::stringAt(turn, "user") : std::string();
    };
    if (pageTurns.is_array()) {
        for (const KessalJson& pageTurn : pageTurns) {
            const bool relayed = pageTurn.is_object() && json_read::boolAt(pageTurn, "remote");
            // held is one past the last history index and stands for "no match".
            std::size_t match = held;
            if (!relayed && pageTurn.is_object()) {
                const std::string user = userOf(pageTurn);
                // Starting at next uses each history turn at most once, so two turns that both say
                // "hi" pair up in order.
                for (std::size_t at = next; at < held; ++at) {
                    if (history[at].is_object() && userOf(history[at]) == user) {
                        match = at;
                        break;
                    }
                }
            }
            if (match == held) {
                out.turns.push_back(pageTurn);
                continue;
            }
            for (; next < match; ++next) {
                place(next, nullptr);
            }
            place(match, &pageTurn);
            next = match + 1;
        }
    }
    // Places the history left after the last match, or all of it when the page has no list.
    for (; next < held; ++next) {
        place(next, nullptr);
    }
    if (out.lastHistoryTurn && streamReactions.is_array() && !streamReactions.empty()) {
        KessalJson& reply = out.turns[static_cast<std::size_t>(*out.lastHistoryTurn)];
        // Even an empty "reactions" list counts as present and keeps the stream's reactions out.
        if (reply.is_object() && !holdsList(reply, "reactions")) {
            reply["reactions"] = streamReactions;
        }
    }
    return out;
}

}  // namespace chat_turns
