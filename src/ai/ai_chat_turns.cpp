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

KessalJson historyWithCarryOver(const KessalJson& pageTurns, KessalJson history, const KessalJson& streamReactions) {
    if (history.empty() || pageTurns.size() != history.size() || !pageTurns.back().is_object() ||
        !history.back().is_object()) {
        return history;
    }
    const KessalJson& pageLast = pageTurns.back();
    KessalJson& last = history.back();
    if (holdsList(pageLast, "rag_hits")) {
        last["rag_hits"] = pageLast.at("rag_hits");
    }
    if (holdsList(pageLast, "reactions")) {
        last["reactions"] = pageLast.at("reactions");
    } else if (streamReactions.is_array() && !streamReactions.empty()) {
        last["reactions"] = streamReactions;
    }
    return history;
}

}  // namespace chat_turns
