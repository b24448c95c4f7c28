/*
 * Splits a model reply into its thinking part and its answer, working from the raw text a turn
 * stores. parse() does the split; applyToTurn() writes the parts back into a copy of the turn, and
 * assistantDisplayForTurn() picks what to show. Both take their text from rawReply(), so the raw
 * text wins over an answer already split off.
 */
#include "ai/qwen_thinking.h"

#include "engine/kessal_json.h"

namespace {

// The turn's "assistant_raw", else its "assistant", else "". An empty raw text counts as none, so it never hides
// the answer of a turn.
QString rawReply(const KessalJson& turn) {
    if (!turn.is_object()) {
        return {};
    }
    for (const char* key : {"assistant_raw", "assistant"}) {
        const auto found = turn.find(key);
        // The type test has to come before get_ref(), which throws when the value is not a string.
        if (found != turn.end() && found->is_string() && !found->get_ref<const std::string&>().empty()) {
            return QString::fromStdString(found->get<std::string>());
        }
    }
    return {};
}

}  // namespace

namespace QwenThinkingParser {

QwenThinkingParts parse(const QString& text) {
    QwenThinkingParts parts;
    if (text.isEmpty()) {
        return parts;
    }
    parts.assistantRaw = text;
    const qsizetype openAt = text.indexOf(open);
    if (openAt < 0) {
        // Text without an opening marker is the answer as it stands, untrimmed.
        parts.assistant = text;
        return parts;
    }
    const qsizetype thinkingAt = openAt + open.size();
    // Searching from behind the opening marker ignores a closing marker that comes earlier.
    // "<|think|>a<|/think|> b" gives thinking "a" and answer "b".
    const qsizetype closeAt = text.indexOf(close, thinkingAt);
    if (closeAt < 0) {
        parts.thinking = text.mid(thinkingAt).trimmed();
        parts.unclosed = true;
        return parts;
    }
    parts.thinking = text.mid(thinkingAt, closeAt - thinkingAt).trimmed();
    parts.assistant = text.mid(closeAt + close.size()).trimmed();
    return parts;
}

KessalJson applyToTurn(const KessalJson& turn) {
    if (!turn.is_object()) {
        return turn;
    }
    const QString raw = rawReply(turn);
    const QwenThinkingParts parts = parse(raw);
    KessalJson copy = turn;
    if (!parts.thinking.isEmpty()) {
        copy["thinking"] = parts.thinking.toStdString();
    } else {
        // Removes thinking left over from an earlier split of the same turn.
        copy.erase("thinking");
    }
    if (!parts.assistant.isEmpty()) {
        copy["assistant"] = parts.assistant.toStdString();
    } else if (!parts.unclosed) {
        // A closed thinking part with no answer after it stores the whole raw text; an unclosed
        // one leaves the turn's "assistant" as it was.
        copy["assistant"] = raw.toStdString();
    }
    if (!parts.assistantRaw.isEmpty()) {
        // Keeping the raw text lets a second call parse the same input and reach the same result.
        copy["assistant_raw"] = parts.assistantRaw.toStdString();
    }
    return copy;
}

}  // namespace QwenThinkingParser

bool isQwenRepo(const QString& repoId) {
    return repoId.toLower().contains(QStringLiteral("qwen"));
}

QString assistantDisplayForTurn(const KessalJson& turn, const QString& repoId, bool streaming) {
    const QString raw = rawReply(turn);
    if (!isQwenRepo(repoId)) {
        return raw;
    }
    const QwenThinkingParts parts = QwenThinkingParser::parse(raw);
    if (parts.hasContent()) {
        return parts.assistant;
    }
    if (parts.unclosed) {
        return !streaming && !parts.thinking.isEmpty() ? QStringLiteral("…") : QString();
    }
    // Reached when there is no text, or when a closed thinking part has no answer; the latter
    // shows the raw text, markers included.
    return raw;
}
