/*
 * Works out the end of a local reply in one pass: the stream record gives the final shown text,
 * whose last sentences are turned into reactions, and the history record is then merged into the
 * conversation with the hits and metrics. Each stage that fails or has nothing to work on returns
 * the result as filled so far, so the later fields stay empty. Read errors are kept in the result
 * as exception pointers, apart for a bad record and a bad row.
 */
#include "chat/reply_finish.h"

#include <utility>

#include "base/json_member.h"
#include "chat/ai_chat_turns.h"
#include "chat/chat_turn.h"
#include "chat/qwen_thinking.h"
#include "engine/kessal_reply.h"

namespace {

// The history's turn records as a list (a row that is not a record throws KessalTypeError); a Qwen repo's
// split into thinking and answer.
KessalJson engineTurns(const KessalRows& rows, bool qwen) {
    KessalJson turns = KessalJson::array();
    for (const KessalJson& turn : rows) {
        turns.push_back(qwen ? QwenThinkingParser::applyToTurn(turn) : turn);
    }
    return turns;
}

// The reactions to the sentences the reply shows at its end, up to the reply's limit.
void reactToTheEnd(ReplyFinish& out, const QString& finalShown) {
    const auto full = [&out] { return out.reactions.size() >= static_cast<std::size_t>(kMaxReactionsPerReply); };
    QStringList sentences;
    // At the limit the text is not cut at all, and the sentence state stays as it came in.
    if (!full()) {
        // The drain must come first: flushTail takes the rest from the text that the drain has
        // just stored.
        sentences = out.sentences.drainNewSentences(finalShown);
        sentences += out.sentences.flushTail();
    }
    for (const QString& sentence : sentences) {
        // Checked before each sentence, so with 98 reactions and five new sentences the first two
        // are added.
        if (full()) {
            break;
        }
        out.reactions.push_back(
            {{"sentence", sentence.toStdString()}, {"emoji_file", pickEmojiForSentence(sentence).toStdString()}});
    }
}

}  // namespace

ReplyFinish finishReply(ReplyFinishInput input) {
    ReplyFinish out;
    // Moved before anything can fail, so the caller gets its conversation back with a failure too.
    out.pageTurns = std::move(input.turns);
    const bool qwen = isQwenRepo(input.repoId);
    QString finalShown;
    std::optional<KessalRows> rows;
    try {
        if (input.stream) {
            const std::string finalText =
                json_member::stringAt(kessal_reply::objectReplyOfBytes(input.stream), "text").value_or(std::string());
            finalShown = assistantDisplayForReply(QString::fromStdString(finalText), input.repoId, false);
        }
        rows = kessal_reply::historyOfBytes(input.history);
    } catch (...) {
        out.failure = std::current_exception();
        return out;
    }
    // Set only after both records were read; on a failure these two stay at their defaults.
    out.sentences = std::move(input.sentences);
    out.reactions = std::move(input.reactions);
    if (input.reacting) {
        reactToTheEnd(out, finalShown);
        if (!out.pageTurns.empty() && !out.reactions.empty()) {
            out.reactedTurns = chat_turns::withTurn(out.pageTurns, input.streamTurn,
                                                    [&out](ChatTurn& turn) { turn.setReactions(out.reactions); });
        }
    }
    // With no history the reactions still go back, and nothing is merged.
    if (!rows) {
        return out;
    }
    KessalJson history;
    try {
        history = engineTurns(*rows, qwen);
    } catch (...) {
        out.rowFailure = std::current_exception();
        return out;
    }
    chat_turns::MergedTurns merged = chat_turns::mergeHistory(out.reactedTurns ? *out.reactedTurns : out.pageTurns,
                                                              std::move(history), out.reactions);
    out.replyTurn = merged.lastHistoryTurn;
    KessalJson turns =
        chat_turns::withReplyResult(std::move(merged.turns), out.replyTurn, input.ragHits, input.metrics);
    if (qwen) {
        // The history's turns were split where they were parsed; the page's own are split here.
        for (const std::size_t at : merged.pageTurns) {
            // The split turn goes back to its own index, so the other positions, replyTurn among
            // them, still hold.
            turns[at] = QwenThinkingParser::applyToChatTurn(ChatTurn::fromJson(std::move(turns[at]))).toJson();
        }
    }
    // Dumped before the move below takes the turns away.
    if (input.dump) {
        out.dumped = chat_json_file::dumped(turns);
    }
    out.turns = std::move(turns);
    return out;
}
