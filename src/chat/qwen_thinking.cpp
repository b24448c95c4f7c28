#include "chat/qwen_thinking.h"

#include "chat/chat_turn.h"
#include "engine/kessal_json.h"

namespace QwenThinkingParser {

QwenThinkingParts parse(const QString& text) {
    QwenThinkingParts parts;
    if (text.isEmpty()) {
        return parts;
    }
    parts.assistantRaw = text;
    const qsizetype openAt = text.indexOf(open);
    if (openAt < 0) {
        parts.assistant = text;
        return parts;
    }
    const qsizetype thinkingAt = openAt + open.size();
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
    return applyToChatTurn(ChatTurn::fromJson(turn)).toJson();
}

ChatTurn applyToChatTurn(ChatTurn turn) {
    if (!turn.isRecord()) {
        return turn;
    }
    const QString raw = turn.rawReply();
    const QwenThinkingParts parts = parse(raw);
    if (!parts.thinking.isEmpty()) {
        turn.setThinking(parts.thinking);
    } else {
        turn.clearThinking();
    }
    if (!parts.assistant.isEmpty()) {
        turn.setAssistant(parts.assistant);
    } else if (!parts.unclosed) {
        turn.setAssistant(raw);
    }
    if (!parts.assistantRaw.isEmpty()) {
        turn.setAssistantRaw(parts.assistantRaw);
    }
    return turn;
}

}  // namespace QwenThinkingParser

bool isQwenRepo(const QString& repoId) {
    return repoId.toLower().contains(QStringLiteral("qwen"));
}

QString assistantDisplayForTurn(const KessalJson& turn, const QString& repoId, bool streaming) {
    return assistantDisplayForReply(ChatTurn::fromJson(turn).rawReply(), repoId, streaming);
}

QString assistantDisplayForReply(const QString& raw, const QString& repoId, bool streaming) {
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
    return raw;
}
